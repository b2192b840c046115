// Plain sequential file access that the record-file benchmarks compare
// with: stdio in 256 KB calls, two ways.
//  - through a cache-resident buffer: one 256 KB buffer written from and
//    read into again and again, so the bytes never leave the cache;
//  - from and into memory: a buffer of the whole size, so the bytes are
//    read from memory when written and land in memory when read, as a
//    field's bytes must when it is written or read.
// Buffers are page-aligned: on some machines the kernel's copy into a
// buffer whose offset within its page trails the file's by less than a
// cache line runs several times slower, and a heap buffer's offset is luck.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace PlainFileIO {

struct Seconds {
  double write_cached = 1e30;
  double read_cached = 1e30;
  double write_memory = 1e30;
  double read_memory = 1e30;

  void keepBest(const Seconds& s)
  {
    write_cached = std::min(write_cached, s.write_cached);
    read_cached = std::min(read_cached, s.read_cached);
    write_memory = std::min(write_memory, s.write_memory);
    read_memory = std::min(read_memory, s.read_memory);
  }
};

struct FreeDeleter {
  void operator()(char* p) const { std::free(p); }
};
using Buffer = std::unique_ptr<char, FreeDeleter>;

inline Buffer pageAligned(std::size_t nbytes, char fill)
{
  constexpr std::size_t page = 4096;
  const std::size_t rounded = (std::max<std::size_t>(nbytes, 1) + page - 1) / page * page;
  Buffer b(static_cast<char*>(std::aligned_alloc(page, rounded)));
  if (b) std::memset(b.get(), fill, rounded);
  return b;
}

// One write and one read of nbytes at path, the buffer stepping by step
// bytes per call (0: the same 256 KB again); false when a call failed.
inline bool writeFile(const std::string& path, const char* buf, std::size_t nbytes, std::size_t step)
{
  constexpr std::size_t call = 262144;
  FILE* fp = std::fopen(path.c_str(), "wb");
  bool ok = fp != nullptr;
  for (std::size_t done = 0; ok && done < nbytes; done += call) {
    const std::size_t n = std::min(call, nbytes - done);
    ok = std::fwrite(buf + (step == 0 ? 0 : done), 1, n, fp) == n;
  }
  if (fp != nullptr) ok = std::fclose(fp) == 0 && ok;
  return ok;
}

inline bool readFile(const std::string& path, char* buf, std::size_t nbytes, std::size_t step)
{
  constexpr std::size_t call = 262144;
  FILE* fp = std::fopen(path.c_str(), "rb");
  bool ok = fp != nullptr;
  for (std::size_t done = 0; ok && done < nbytes; done += call) {
    const std::size_t n = std::min(call, nbytes - done);
    ok = std::fread(buf + (step == 0 ? 0 : done), 1, n, fp) == n;
  }
  if (fp != nullptr) std::fclose(fp);
  return ok;
}

// Both kinds of access of nbytes by this node (nbytes 0: nothing, but the
// timer still runs, so that collective timers stay matched). timed(f) runs
// f and returns the seconds to report (e.g. the slowest node's).
template <class Timed> Seconds round(const std::string& path, std::size_t nbytes, Timed&& timed, bool* ok)
{
  Seconds s;
  Buffer cached = pageAligned(262144, 'x');
  Buffer memory = pageAligned(nbytes, 'y');
  bool good = cached && memory;
  auto run = [&](auto&& f) { return timed([&] { if (nbytes > 0 && good) good = f() && good; }); };
  s.write_cached = run([&] { return writeFile(path, cached.get(), nbytes, 0); });
  s.read_cached = run([&] { return readFile(path, cached.get(), nbytes, 0); });
  std::remove(path.c_str());
  s.write_memory = run([&] { return writeFile(path, memory.get(), nbytes, 1); });
  s.read_memory = run([&] { return readFile(path, memory.get(), nbytes, 1); });
  std::remove(path.c_str());
  if (ok != nullptr) *ok = good;
  return s;
}

} // namespace PlainFileIO
