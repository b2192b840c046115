/*
 * Formatted text files for a parallel job, where the stream is touched on the primary node alone.
 * A read extracts there and broadcasts the result, so all nodes return with the same value; a
 * write formats there and sends nothing. Opening, closing, flushing and asking for the state go
 * through the shared primary-node helpers, which broadcast a flag, so all nodes have to make these
 * calls, and the reads, in the same order. The operators forward to the read and write overloads
 * and return the stream for chaining.
 */
#include "fenn/textio.h"

#include "fenn/broadcast.h"
#include "fenn/init.h"
#include "fenn/layout.h"
#include "primary_stream.h"
#include "io_buffer.h"

#include <cstring>
#include <new>
#include <vector>

namespace Fenn {

using Internal::primary;

// ---- TextReader ------------------------------------------------------------

TextReader::TextReader(const std::string& name) { open(name); }

// Collective while the library is initialized, so all nodes must destroy the reader at the same
// point. Without initialization the open test returns false before it broadcasts, and close does
// nothing.
TextReader::~TextReader() { close(); }

void TextReader::open(const std::string& name) {
  // The result is broadcast, so a failed open takes every node into the error exit, not just the
  // primary one.
  if (!Internal::primaryOpen(f, name, std::ios_base::in)) {
    Fenn_error_exit("failed to open file %s", name.c_str());
  }
}

void TextReader::close() { Internal::primaryClose(f); }

bool TextReader::is_open() { return Internal::primaryIsOpen(f); }

// The reads do not report a bad extraction themselves; a caller learns of it here.
bool TextReader::fail() { return Internal::primaryFail(f); }

template <class T>
void TextReader::readPrimitive(T& x) {
  // At end of file the extraction leaves x as it was on the primary node, and the broadcast then
  // spreads that old value to the others.
  if (primary()) {
    f >> x;
  }
  Internal::broadcast(x);
}

void TextReader::read(std::string& x) {
  std::string word;
  int count = 0;
  if (primary()) {
    f >> word;
    // The extra one is for the terminating null: "su3" gives a count of 4. A failed extraction
    // leaves the word empty and gives 1, so the buffer is never empty.
    count = static_cast<int>(word.size()) + 1;
  }
  // The length has to travel first, because the other nodes still hold 0 and must size their
  // buffers before the bytes arrive.
  Internal::broadcast(count);
  std::vector<char> buf = Internal::allocBuffer(static_cast<std::size_t>(count), "Unable to allocate dd_tmp in fenn_io");
  if (primary()) {
    std::memcpy(buf.data(), word.c_str(), static_cast<std::size_t>(count));
  }
  Internal::broadcastBytes(buf.data(), static_cast<std::size_t>(count));
  // Relies on the null sent with the characters to find the end of the word.
  x.assign(buf.data());
}
void TextReader::read(char& x) { readPrimitive(x); }
void TextReader::read(int& x) { readPrimitive(x); }
void TextReader::read(unsigned int& x) { readPrimitive(x); }
void TextReader::read(short& x) { readPrimitive(x); }
void TextReader::read(unsigned short& x) { readPrimitive(x); }
void TextReader::read(long& x) { readPrimitive(x); }
void TextReader::read(unsigned long& x) { readPrimitive(x); }
void TextReader::read(float& x) { readPrimitive(x); }
void TextReader::read(double& x) { readPrimitive(x); }
void TextReader::read(bool& x) { readPrimitive(x); }

// ---- TextWriter ------------------------------------------------------------

TextWriter::TextWriter(const std::string& name) { open(name); }

TextWriter::~TextWriter() { close(); }

void TextWriter::open(const std::string& name) {
  // Truncation discards what an existing file of that name held.
  if (!Internal::primaryOpen(f, name, std::ios_base::out | std::ios_base::trunc)) {
    Fenn_error_exit("failed to open file %s", name.c_str());
  }
}

void TextWriter::close() { Internal::primaryClose(f); }

void TextWriter::flush() { Internal::primaryFlush(f); }

bool TextWriter::is_open() { return Internal::primaryIsOpen(f); }

bool TextWriter::fail() { return Internal::primaryFail(f); }

template <class T>
void TextWriter::writePrimitive(const T& x) {
  // No separator is added: writing 12 and then 34 leaves 1234, which reads back as one number.
  if (primary()) {
    f << x;
  }
}

void TextWriter::write(const std::string& x) { writePrimitive(x); }
void TextWriter::write(const char* x) { writePrimitive(x); }
void TextWriter::write(const char& x) { writePrimitive(x); }
void TextWriter::write(const int& x) { writePrimitive(x); }
void TextWriter::write(const unsigned int& x) { writePrimitive(x); }
void TextWriter::write(const short& x) { writePrimitive(x); }
void TextWriter::write(const unsigned short& x) { writePrimitive(x); }
void TextWriter::write(const long& x) { writePrimitive(x); }
void TextWriter::write(const unsigned long& x) { writePrimitive(x); }
void TextWriter::write(const float& x) { writePrimitive(x); }
void TextWriter::write(const double& x) { writePrimitive(x); }
void TextWriter::write(const bool& x) { writePrimitive(x); }

// ---- stream operators ------------------------------------------------------

#define FENN_TEXT_IN(T)                                                                                                \
  TextReader& operator>>(TextReader& txt, T& x) {                                                                      \
    txt.read(x);                                                                                                       \
    return txt;                                                                                                        \
  }
FENN_TEXT_IN(std::string)
FENN_TEXT_IN(char)
FENN_IO_SCALAR_TYPES(FENN_TEXT_IN)
#undef FENN_TEXT_IN

TextReader& operator>>(TextReader& txt, Real& x) {
  // Each elem() peels off one level of the nested type, down to the machine number whose type
  // selects the read overload.
  txt.read(x.elem().elem().elem().elem());
  return txt;
}

#define FENN_TEXT_OUT(T)                                                                                               \
  TextWriter& operator<<(TextWriter& txt, T x) {                                                                       \
    txt.write(x);                                                                                                      \
    return txt;                                                                                                        \
  }
FENN_TEXT_OUT(const std::string&)
FENN_TEXT_OUT(const char*)
FENN_IO_SCALAR_TYPES(FENN_TEXT_OUT)
#undef FENN_TEXT_OUT

} // namespace Fenn
