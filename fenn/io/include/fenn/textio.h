#pragma once
// Formatted text files through the primary node: Fenn::TextReader and
// Fenn::TextWriter. Every node holds the same object and makes the same
// calls; only the primary node opens the file.
//
// Collective (every node, same order): open, close, the destructor,
// is_open, fail, flush and every read; a read returns the primary node's
// value on every node. Primary only: every write (the other nodes return at
// once). Values use the stream's default formatting (6 significant digits
// for floating point, bool as 1 or 0) and no separator is added.

#include "fenn/io_scalar_types.h"
#include "fenn/named_types.h"

#include <fstream>
#include <string>

namespace Fenn {

class TextReader {
public:
  TextReader() = default;
  explicit TextReader(const std::string& name);
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  // A file that cannot be opened ends the job on every node.
  void open(const std::string& name);
  void close();
  bool is_open();
  bool fail();

  // One white-space delimited word.
  void read(std::string& x);
  void read(char& x);
  void read(int& x);
  void read(unsigned int& x);
  void read(short& x);
  void read(unsigned short& x);
  void read(long& x);
  void read(unsigned long& x);
  void read(float& x);
  void read(double& x);
  void read(bool& x);

  std::istream& getIstream() { return f; }

private:
  template <class T>
  void readPrimitive(T& x);

  std::ifstream f;
};

class TextWriter {
public:
  TextWriter() = default;
  explicit TextWriter(const std::string& name);
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  // Truncates the file; a file that cannot be opened ends the job.
  void open(const std::string& name);
  void close();
  void flush();
  bool is_open();
  bool fail();

  void write(const std::string& x);
  void write(const char* x);
  void write(const char& x);
  void write(const int& x);
  void write(const unsigned int& x);
  void write(const short& x);
  void write(const unsigned short& x);
  void write(const long& x);
  void write(const unsigned long& x);
  void write(const float& x);
  void write(const double& x);
  void write(const bool& x);

  std::ostream& getOstream() { return f; }

private:
  template <class T>
  void writePrimitive(const T& x);

  std::ofstream f;
};

#define FENN_TEXT_IN(T) TextReader& operator>>(TextReader& txt, T& x);
FENN_TEXT_IN(std::string)
FENN_TEXT_IN(char)
FENN_IO_SCALAR_TYPES(FENN_TEXT_IN)
#undef FENN_TEXT_IN
// The double of a lattice-wide real.
TextReader& operator>>(TextReader& txt, Real& x);

// Every type but char has a stream operator on the writer.
#define FENN_TEXT_OUT(T) TextWriter& operator<<(TextWriter& txt, T x);
FENN_TEXT_OUT(const std::string&)
FENN_TEXT_OUT(const char*)
FENN_IO_SCALAR_TYPES(FENN_TEXT_OUT)
#undef FENN_TEXT_OUT

} // namespace Fenn
