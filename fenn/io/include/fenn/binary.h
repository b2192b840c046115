#pragma once
// Big-endian binary files with a running CRC-32: Fenn::BinaryReader and
// Fenn::BinaryWriter. Every node holds the same object and makes the same
// calls; only the primary node opens the file.
//
// Collective (every node, same order): open, close, the destructor,
// is_open, fail, eof, getChecksum, flush, and every read except
// readArrayPrimaryNode. A read returns the primary node's value on every
// node. Primary only (the other nodes return at once): readArrayPrimaryNode
// and every write.
//
// On file every multi-byte item is big-endian; long and unsigned long take
// 4 bytes. The checksum covers exactly the bytes on file, in file order.
// A read that runs past the end of the file sets the fail state (fail() is
// then true on every node) and hands back zeros for every byte it could not
// read, never what the buffer held before.

#include "fenn/io_scalar_types.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

namespace Fenn {

class BinaryReader {
public:
  BinaryReader() = default;
  explicit BinaryReader(const std::string& name);
  ~BinaryReader();
  BinaryReader(const BinaryReader&) = delete;
  BinaryReader& operator=(const BinaryReader&) = delete;

  // A file that cannot be opened ends the job on every node.
  void open(const std::string& name);
  void close();
  bool is_open();
  bool fail();
  // True when the primary node's stream has met the end of the file.
  bool eof();
  std::uint32_t getChecksum();

  // Reads nitems items of size bytes (1, 2, 4 or 8) into data, adds them to
  // the checksum and brings each to host order. Other nodes' data untouched.
  void readArrayPrimaryNode(char* data, std::size_t size, std::size_t nitems);
  // The same, then the bytes are broadcast.
  void readArray(char* data, std::size_t size, std::size_t nitems);

  // One line of at most maxBytes - 1 characters; the newline is consumed and
  // not stored. A longer line leaves the rest in the file and sets the fail
  // state. The checksum counts the text and one newline byte.
  void read(std::string& result, std::size_t maxBytes);

  void read(bool& x);
  void read(char& x);
  void read(short& x);
  void read(unsigned short& x);
  void read(int& x);
  void read(unsigned int& x);
  void read(long& x);
  void read(unsigned long& x);
  void read(float& x);
  void read(double& x);

  // The primary node's stream (not open elsewhere).
  std::istream& getIstream() { return f; }

private:
  template <class T>
  void readPrimitive(T& x);

  std::uint32_t checksum = 0;
  std::ifstream f;
};

class BinaryWriter {
public:
  BinaryWriter() = default;
  explicit BinaryWriter(const std::string& name);
  ~BinaryWriter();
  BinaryWriter(const BinaryWriter&) = delete;
  BinaryWriter& operator=(const BinaryWriter&) = delete;

  // Truncates the file; a file that cannot be opened ends the job.
  void open(const std::string& name);
  void close();
  void flush();
  bool is_open();
  bool fail();
  std::uint32_t getChecksum();

  // Writes nitems items of size bytes big-endian; data is left as it was.
  void writeArray(const char* data, std::size_t size, std::size_t nitems);

  // The characters, then one newline byte.
  void write(const std::string& s);
  void write(const char* s);
  void write(const bool& x);
  void write(const char& x);
  void write(const short& x);
  void write(const unsigned short& x);
  void write(const int& x);
  void write(const unsigned int& x);
  // A long outside the 4-byte range cannot be stored and ends the job.
  void write(const long& x);
  void write(const unsigned long& x);
  void write(const float& x);
  void write(const double& x);

  std::ostream& getOstream() { return f; }

private:
  template <class T>
  void writePrimitive(const T& x);

  std::uint32_t checksum = 0;
  std::ofstream f;
};

void read(BinaryReader& bin, std::string& result, std::size_t maxBytes);

#define FENN_BINARY_PRIMITIVE(T)                                                                                       \
  void read(BinaryReader& bin, T& x);                                                                                  \
  BinaryReader& operator>>(BinaryReader& bin, T& x);                                                                   \
  void write(BinaryWriter& bin, T x);
FENN_BINARY_PRIMITIVE(char)
FENN_IO_SCALAR_TYPES(FENN_BINARY_PRIMITIVE)
#undef FENN_BINARY_PRIMITIVE

// Every type but char has a stream operator on the writer.
#define FENN_BINARY_STREAM_OUT(T) BinaryWriter& operator<<(BinaryWriter& bin, T x);
FENN_IO_SCALAR_TYPES(FENN_BINARY_STREAM_OUT)
#undef FENN_BINARY_STREAM_OUT

void write(BinaryWriter& bin, const std::string& s);
void write(BinaryWriter& bin, const char* s);
BinaryWriter& operator<<(BinaryWriter& bin, const std::string& s);
BinaryWriter& operator<<(BinaryWriter& bin, const char* s);

namespace Internal {
// Ends the job after the primary node has printed the message and a line end
// on the error console. Every node calls it with the same verdict.
[[noreturn]] void ioFatal(const std::string& message);
} // namespace Internal

} // namespace Fenn
