/*
 * Binary file streams in which the primary node alone touches the file and every value on file is
 * big-endian. A read fills the buffer on the primary node, adds the raw file bytes to a running
 * CRC, swaps them to native order and then broadcasts, so a call to readArray or a typed read has
 * to be made on all nodes. A write is done by the primary node while the others return, with the
 * CRC taken after the swap, so reader and writer checksum the same bytes. The typed overloads
 * reduce to readArray and writeArray, and the free functions and stream operators forward to the
 * members.
 */
#include "fenn/binary.h"

#include "fenn/broadcast.h"
#include "fenn/byteorder.h"
#include "fenn/console.h"
#include "fenn/crc32.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "primary_stream.h"
#include "io_buffer.h"

#include <sorv.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <limits>
#include <new>
#include <vector>

namespace Fenn {

namespace Internal {

void ioFatal(const std::string& message) {
  FennIO::cerr << message << std::endl;
  FennIO::cerr.flush();
  // Every node is here; the barrier keeps the others from ending the job
  // before the primary node's reason is out.
  Sorv_barrier();
  Fenn_abort(1);
}

} // namespace Internal

using Internal::primary;

// ---- BinaryReader ----------------------------------------------------------

BinaryReader::BinaryReader(const std::string& name) { open(name); }

BinaryReader::~BinaryReader() { close(); }

void BinaryReader::open(const std::string& name) {
  // A directory opens as a stream on this system and only fails on the
  // first read, with a message about the data instead of the name.
  std::error_code ec;
  // The && keeps the file system query on the primary node. The error_code overload returns false
  // for a missing path instead of throwing, so that case goes on to primaryOpen and its message.
  if (Internal::primaryFlag(Internal::primary() && std::filesystem::is_directory(name, ec))) {
    Fenn_error_exit("BinaryReader: error opening file %s: it is a directory", name.c_str());
  }
  if (!Internal::primaryOpen(f, name, std::ios_base::in | std::ios_base::binary)) {
    Fenn_error_exit("BinaryReader: error opening file %s", name.c_str());
  }
}

void BinaryReader::close() { Internal::primaryClose(f); }

bool BinaryReader::is_open() { return Internal::primaryIsOpen(f); }

bool BinaryReader::fail() { return Internal::primaryFail(f); }

// True only after a read has tried to pass the end: with an 8-byte file, reading one double leaves
// this false and the next read makes it true.
bool BinaryReader::eof() { return Internal::primaryFlag(primary() && f.eof()); }

std::uint32_t BinaryReader::getChecksum() {
  // Reads update the member on the primary node only, so its value is broadcast through a copy and
  // the other nodes' members stay as they were.
  std::uint32_t c = checksum;
  Internal::broadcast(c);
  return c;
}

// Fills data on the primary node only; elsewhere the buffer is left untouched. With size 4, nitems
// 3 and 10 bytes left on file, got is 10, the last 2 bytes become zero, and the third word is
// built from two file bytes and two zeros.
void BinaryReader::readArrayPrimaryNode(char* data, std::size_t size, std::size_t nitems) {
  if (!primary()) {
    return;
  }
  const std::size_t n = size * nitems;
  std::size_t got = 0;
  if (f.good()) {
    f.read(data, static_cast<std::streamsize>(n));
    got = static_cast<std::size_t>(f.gcount());
  } else {
    // got stays 0 here, so the memset below clears the entire buffer.
    f.setstate(std::ios_base::failbit);
  }
  // Taken before the swap and over the bytes really read, so the sum does not depend on the host's
  // byte order or on the zero fill.
  checksum = FennUtil::crc32(checksum, data, got);
  if (got < n) {
    // What was not on file reads as zero, never as the buffer's old bytes.
    std::memset(data + got, 0, n - got);
  }
  if (!FennUtil::big_endian()) {
    FennUtil::byte_swap(data, size, nitems);
  }
}

void BinaryReader::readArray(char* data, std::size_t size, std::size_t nitems) {
  readArrayPrimaryNode(data, size, nitems);
  Internal::broadcastBytes(data, size * nitems);
}

void BinaryReader::read(std::string& result, std::size_t maxBytes) {
  std::vector<char> buf = Internal::allocBuffer(std::max<std::size_t>(maxBytes, 1), "Couldnt new str in fenn_io");
  std::uint32_t count = 0;
  if (primary()) {
    if (f.good()) {
      // getline keeps one place for the terminator: a buffer of 80 takes a line of up to 79
      // characters. A longer line sets the fail state and its rest stays in the stream.
      f.getline(buf.data(), static_cast<std::streamsize>(buf.size()));
    } else {
      f.setstate(std::ios_base::failbit);
    }
    const std::size_t n = std::strlen(buf.data());
    checksum = FennUtil::crc32(checksum, buf.data(), n);
    const char newline = '\n';
    checksum = FennUtil::crc32(checksum, &newline, 1);
    // The count includes the terminating zero, which the assign on the receiving nodes relies on
    // to find the end of the text.
    count = static_cast<std::uint32_t>(n + 1);
  }
  Internal::broadcast(count);
  Internal::broadcastBytes(buf.data(), count);
  result.assign(buf.data());
}

// The in-memory size of T is the size on file, which is why bool and the long types go through a
// fixed-width variable instead.
template <class T>
void BinaryReader::readPrimitive(T& x) {
  readArray(reinterpret_cast<char*>(&x), sizeof(T), 1);
}

void BinaryReader::read(bool& x) {
  // The byte is read as a number first, because a bool may not hold a bit pattern other than 0 or
  // 1; a nonzero byte gives true.
  unsigned char b = 0;
  readPrimitive(b);
  x = (b != 0);
}
void BinaryReader::read(char& x) { readPrimitive(x); }
void BinaryReader::read(short& x) { readPrimitive(x); }
void BinaryReader::read(unsigned short& x) { readPrimitive(x); }
void BinaryReader::read(int& x) { readPrimitive(x); }
void BinaryReader::read(unsigned int& x) { readPrimitive(x); }
// A long takes 4 bytes on file whatever its size in memory, and the sign is kept: FF FF FF FE
// reads as -2, while the unsigned form below gives 4294967294.
void BinaryReader::read(long& x) {
  std::int32_t v = 0;
  readPrimitive(v);
  x = v;
}
void BinaryReader::read(unsigned long& x) {
  std::uint32_t v = 0;
  readPrimitive(v);
  x = v;
}
void BinaryReader::read(float& x) { readPrimitive(x); }
void BinaryReader::read(double& x) { readPrimitive(x); }

// ---- BinaryWriter ----------------------------------------------------------

BinaryWriter::BinaryWriter(const std::string& name) { open(name); }

BinaryWriter::~BinaryWriter() { close(); }

// An existing file is emptied as soon as it opens, before the first write.
void BinaryWriter::open(const std::string& name) {
  if (!Internal::primaryOpen(f, name, std::ios_base::out | std::ios_base::binary | std::ios_base::trunc)) {
    Fenn_error_exit("BinaryWriter: error opening file %s", name.c_str());
  }
}

void BinaryWriter::close() { Internal::primaryClose(f); }

void BinaryWriter::flush() { Internal::primaryFlush(f); }

bool BinaryWriter::is_open() { return Internal::primaryIsOpen(f); }

bool BinaryWriter::fail() { return Internal::primaryFail(f); }

std::uint32_t BinaryWriter::getChecksum() {
  std::uint32_t c = checksum;
  Internal::broadcast(c);
  return c;
}

void BinaryWriter::writeArray(const char* data, std::size_t size, std::size_t nitems) {
  if (!primary()) {
    return;
  }
  // Single bytes have no order to swap, and on a big-endian host the data are already in file
  // order, so both go out without a copy.
  if (FennUtil::big_endian() || size == 1) {
    checksum = FennUtil::crc32(checksum, data, size * nitems);
    f.write(data, static_cast<std::streamsize>(size * nitems));
    return;
  }
  // Converted through a scratch block, so the caller's data never change.
  const std::size_t chunk_items = std::max<std::size_t>(1, (std::size_t{1} << 16) / size);
  // Items of 8 bytes give chunks of 8192, so 20000 of them go out as 8192, 8192 and 3616. The
  // lower bound of 1 keeps the loop advancing for items above 64 KiB, and the smaller of the two
  // counts keeps a single value's scratch at its own size.
  std::vector<char> scratch(std::min(nitems, chunk_items) * size);
  for (std::size_t done = 0; done < nitems;) {
    const std::size_t k = std::min(chunk_items, nitems - done);
    std::memcpy(scratch.data(), data + done * size, k * size);
    FennUtil::byte_swap(scratch.data(), size, k);
    checksum = FennUtil::crc32(checksum, scratch.data(), k * size);
    f.write(scratch.data(), static_cast<std::streamsize>(k * size));
    done += k;
  }
}

template <class T>
void BinaryWriter::writePrimitive(const T& x) {
  writeArray(reinterpret_cast<const char*>(&x), sizeof(T), 1);
}

// No length is stored; the newline marks the end for the reader's getline, so a string that itself
// contains a newline comes back as two reads.
void BinaryWriter::write(const std::string& s) {
  writeArray(s.data(), 1, s.size());
  write('\n');
}
void BinaryWriter::write(const char* s) { write(std::string(s)); }
void BinaryWriter::write(const bool& x) {
  const unsigned char b = x ? 1 : 0;
  writePrimitive(b);
}
void BinaryWriter::write(const char& x) { writePrimitive(x); }
void BinaryWriter::write(const short& x) { writePrimitive(x); }
void BinaryWriter::write(const unsigned short& x) { writePrimitive(x); }
void BinaryWriter::write(const int& x) { writePrimitive(x); }
void BinaryWriter::write(const unsigned int& x) { writePrimitive(x); }
void BinaryWriter::write(const long& x) {
  if (!primary()) {
    return;
  }
  // The range is tested before the cast, which would otherwise change the value silently:
  // 2147483647 is written, 2147483648 ends in the error exit. Only the primary node gets this far.
  if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) {
    Fenn_error_exit("BinaryWriter: long value %ld does not fit in the 4 bytes it takes on file", x);
  }
  writePrimitive(static_cast<std::int32_t>(x));
}
void BinaryWriter::write(const unsigned long& x) {
  if (!primary()) {
    return;
  }
  // An unsigned value needs the upper bound alone; 4294967295 is the largest that passes.
  if (x > std::numeric_limits<std::uint32_t>::max()) {
    Fenn_error_exit("BinaryWriter: unsigned long value %lu does not fit in the 4 bytes it takes on file", x);
  }
  writePrimitive(static_cast<std::uint32_t>(x));
}
void BinaryWriter::write(const float& x) { writePrimitive(x); }
void BinaryWriter::write(const double& x) { writePrimitive(x); }

// ---- free forms --------------------------------------------------------------

void read(BinaryReader& bin, std::string& result, std::size_t maxBytes) { bin.read(result, maxBytes); }

#define FENN_BINARY_PRIMITIVE(T)                                                                                       \
  void read(BinaryReader& bin, T& x) { bin.read(x); }                                                                  \
  BinaryReader& operator>>(BinaryReader& bin, T& x) {                                                                  \
    bin.read(x);                                                                                                       \
    return bin;                                                                                                        \
  }                                                                                                                    \
  void write(BinaryWriter& bin, T x) { bin.write(x); }
// char is absent from the list macro, so it is expanded by itself; the output operator macro below
// is not expanded for it.
FENN_BINARY_PRIMITIVE(char)
FENN_IO_SCALAR_TYPES(FENN_BINARY_PRIMITIVE)
#undef FENN_BINARY_PRIMITIVE

#define FENN_BINARY_STREAM_OUT(T)                                                                                      \
  BinaryWriter& operator<<(BinaryWriter& bin, T x) {                                                                   \
    bin.write(x);                                                                                                      \
    return bin;                                                                                                        \
  }
FENN_IO_SCALAR_TYPES(FENN_BINARY_STREAM_OUT)
#undef FENN_BINARY_STREAM_OUT

void write(BinaryWriter& bin, const std::string& s) { bin.write(s); }
// Without this overload, and the matching operator below, a string literal would pick the bool
// form, since pointer to bool is a built-in conversion and std::string needs a constructor.
void write(BinaryWriter& bin, const char* s) { bin.write(s); }
BinaryWriter& operator<<(BinaryWriter& bin, const std::string& s) {
  bin.write(s);
  return bin;
}
BinaryWriter& operator<<(BinaryWriter& bin, const char* s) {
  bin.write(s);
  return bin;
}

} // namespace Fenn
