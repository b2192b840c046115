/*
 * Gives a parallel job a single console. Output reaches the stream on the primary node alone and
 * is dropped elsewhere, so it needs no partner. Input is extracted on the primary node and then
 * broadcast, which leaves the nodes with equal values. Reads and both fail() calls are therefore
 * collective: every node must make them, in the same order, or the broadcasts no longer match. A
 * stream has to be attached with init before text can pass.
 */
#include "fenn/console.h"

#include "fenn/broadcast.h"
#include "fenn/init.h"
#include "fenn/layout.h"

#include <sorv.h>

#include <cstring>
#include <vector>

namespace Fenn {

namespace FennIO {
StandardInputStream cin;
StandardOutputStream cout;
StandardOutputStream cerr;
} // namespace FennIO

namespace Internal {

void broadcastBytes(void* buffer, std::size_t n) {
  if (Sorv_broadcast(buffer, n) != 0) {
    // MPI reports a failed broadcast alike on every node.
    Fenn_error_exit("broadcast of %zu bytes from the primary node failed", n);
  }
}

// The length travels first because the other nodes cannot size their buffers without it.
void broadcast_str(std::string& s) {
  int n = 0;
  if (Layout::primaryNode()) {
    // The extra byte carries the terminating zero: "abc" sends 4 bytes and an empty string sends
    // 1.
    n = static_cast<int>(s.size()) + 1;
  }
  broadcast(n);
  std::vector<char> buf;
  try {
    buf.resize(static_cast<std::size_t>(n));
  } catch (std::bad_alloc&) {
    Fenn_error_exit("Unable to allocate dd_tmp\n");
  }
  if (Layout::primaryNode()) {
    std::memcpy(buf.data(), s.c_str(), static_cast<std::size_t>(n));
  }
  broadcastBytes(buf.data(), static_cast<std::size_t>(n));
  // Assigning from a C string ends the text at the first zero byte, on the primary node too.
  s.assign(buf.data());
}

} // namespace Internal

// Only the pointer is stored, so the stream must outlive its use here.
void StandardOutputStream::init(std::ostream* os) {
  os_ = os;
  open_ = true;
}

bool StandardOutputStream::active() const { return os_ != nullptr && Layout::primaryNode(); }

StandardOutputStream& StandardOutputStream::operator<<(const char* s) {
  if (active()) {
    *os_ << s;
  }
  return *this;
}

StandardOutputStream& StandardOutputStream::operator<<(const std::string& s) {
  if (active()) {
    *os_ << s;
  }
  return *this;
}

StandardOutputStream& StandardOutputStream::operator<<(std::ostream& (*manip)(std::ostream&)) {
  if (active()) {
    *os_ << manip;
  }
  return *this;
}

// Takes manipulators such as std::hex, whose signature differs from that of std::endl.
StandardOutputStream& StandardOutputStream::operator<<(std::ios_base& (*manip)(std::ios_base&)) {
  if (active()) {
    *os_ << manip;
  }
  return *this;
}

// Restores the old precision, so the setting does not leak into later output. With 7 digits the
// float 0.1f prints as 0.1; with the 15 used for doubles it would print as 0.100000001490116.
StandardOutputStream& StandardOutputStream::writeFloating(double x, int precision) {
  if (active()) {
    const std::streamsize old = os_->precision(precision);
    *os_ << x;
    os_->precision(old);
  }
  return *this;
}

StandardOutputStream& StandardOutputStream::operator<<(double x) { return writeFloating(x, 15); }

// A float reaches the stream as a double in any case.
StandardOutputStream& StandardOutputStream::operator<<(float x) { return writeFloating(x, 7); }

void StandardOutputStream::flush() {
  if (open_ && active()) {
    os_->flush();
  }
}

// A primary node without a stream counts as failed, and its verdict is what every node returns.
bool StandardOutputStream::fail() {
  bool f = false;
  if (Layout::primaryNode()) {
    f = os_ == nullptr || os_->fail();
  }
  Internal::broadcast(f);
  return f;
}

void StandardInputStream::init(std::istream* is) {
  is_ = is;
  open_ = true;
}

// The broadcast runs even when extraction fails or no stream is set, which keeps the nodes in
// step. Callers learn of the failure only through fail().
template <class T>
StandardInputStream& StandardInputStream::readPrimitive(T& x) {
  if (Layout::primaryNode() && is_ != nullptr) {
    *is_ >> x;
  }
  Internal::broadcast(x);
  return *this;
}

// Reads one word up to the next white space, not a whole line.
StandardInputStream& StandardInputStream::operator>>(std::string& s) {
  if (Layout::primaryNode() && is_ != nullptr) {
    *is_ >> s;
  }
  Internal::broadcast_str(s);
  return *this;
}

StandardInputStream& StandardInputStream::operator>>(char& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(short& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(unsigned short& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(int& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(unsigned int& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(long& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(unsigned long& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(long long& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(unsigned long long& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(float& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(double& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(long double& x) { return readPrimitive(x); }
StandardInputStream& StandardInputStream::operator>>(bool& x) { return readPrimitive(x); }

bool StandardInputStream::fail() {
  bool f = false;
  if (Layout::primaryNode()) {
    f = is_ == nullptr || is_->fail();
  }
  Internal::broadcast(f);
  return f;
}

} // namespace Fenn
