#pragma once
// Scratch files and byte buffers for the container tests and the tests of
// the record layer above it (target harl_lime_test_files).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace lime_test {

using Bytes = std::vector<unsigned char>;

// A record to write: its message-begin and message-end flags, type and data.
struct Rec {
  int mb;
  int me;
  std::string type;
  std::string data;
};

// A file path unique to this process and test, removed on destruction.
class ScratchFile {
public:
  explicit ScratchFile(const std::string& tag)
  {
    static int counter = 0;
    path_ = (std::filesystem::temp_directory_path() /
             ("harl_lime_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_" + tag))
                .string();
  }
  ~ScratchFile() { std::filesystem::remove(path_); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const char* c_str() const { return path_.c_str(); }

  void write(const Bytes& b) const
  {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  Bytes read() const
  {
    std::ifstream in(path_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

private:
  std::string path_;
};

inline void put(Bytes& b, std::initializer_list<unsigned> v)
{
  for (unsigned x : v) b.push_back(static_cast<unsigned char>(x));
}

inline void put_text(Bytes& b, const std::string& s)
{
  b.insert(b.end(), s.begin(), s.end());
}

inline void put_zeros(Bytes& b, size_t n)
{
  b.insert(b.end(), n, 0);
}

// A header spelled out field by field, independently of the writer.
inline void put_header(Bytes& b, unsigned flags, uint64_t length, const std::string& type,
                       unsigned version = 1, uint32_t magic = 0x456789ABu)
{
  put(b, {magic >> 24 & 0xff, magic >> 16 & 0xff, magic >> 8 & 0xff, magic & 0xff});
  put(b, {version >> 8 & 0xff, version & 0xff, flags, 0});
  for (int shift = 56; shift >= 0; shift -= 8) b.push_back(static_cast<unsigned char>(length >> shift));
  const size_t n = type.size() < 128 ? type.size() : 128;
  b.insert(b.end(), type.begin(), type.begin() + static_cast<std::ptrdiff_t>(n));
  put_zeros(b, 128 - n);
}

} // namespace lime_test
