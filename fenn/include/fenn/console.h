#pragma once
// The console streams FennIO::cout, FennIO::cerr and FennIO::cin.
//
// Output is written by the primary node only and needs no coordination.
// Input is collective: the primary node reads, then the value is broadcast,
// so every node must make the same reads in the same order. fail() is
// collective on both kinds of stream: every node returns the primary's state.
// Doubles are written with 15 significant digits and floats with 7; the
// stream's precision is restored after each number.

#include <istream>
#include <ostream>
#include <string>
#include <type_traits>

namespace Fenn {

class StandardOutputStream {
public:
  StandardOutputStream() = default;
  StandardOutputStream(const StandardOutputStream&) = delete;
  StandardOutputStream& operator=(const StandardOutputStream&) = delete;

  // Connects the stream; until then output is dropped.
  void init(std::ostream* os);

  StandardOutputStream& operator<<(const char* s);
  StandardOutputStream& operator<<(const std::string& s);
  StandardOutputStream& operator<<(std::ostream& (*manip)(std::ostream&));
  StandardOutputStream& operator<<(std::ios_base& (*manip)(std::ios_base&));

  StandardOutputStream& operator<<(char x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(short x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(unsigned short x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(int x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(unsigned int x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(long x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(unsigned long x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(long long x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(unsigned long long x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(long double x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(bool x) { return writePrimitive(x); }
  StandardOutputStream& operator<<(double x);
  StandardOutputStream& operator<<(float x);

  // Stream manipulators with arguments (std::setw, std::setprecision, ...).
  template <class T>
    requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<const T&, std::string> &&
             requires(std::ostream& o, const T& v) { o << v; })
  StandardOutputStream& operator<<(const T& x) {
    if (active()) {
      *os_ << x;
    }
    return *this;
  }

  void flush();
  bool fail();

  // The connected standard stream (null until init).
  std::ostream* getOstream() { return os_; }

private:
  bool active() const;
  template <class T>
  StandardOutputStream& writePrimitive(T x) {
    if (active()) {
      *os_ << x;
    }
    return *this;
  }
  StandardOutputStream& writeFloating(double x, int precision);

  std::ostream* os_ = nullptr;
  bool open_ = false;
};

class StandardInputStream {
public:
  StandardInputStream() = default;
  StandardInputStream(const StandardInputStream&) = delete;
  StandardInputStream& operator=(const StandardInputStream&) = delete;

  void init(std::istream* is);

  // One blank-delimited word.
  StandardInputStream& operator>>(std::string& s);
  StandardInputStream& operator>>(char& x);
  StandardInputStream& operator>>(short& x);
  StandardInputStream& operator>>(unsigned short& x);
  StandardInputStream& operator>>(int& x);
  StandardInputStream& operator>>(unsigned int& x);
  StandardInputStream& operator>>(long& x);
  StandardInputStream& operator>>(unsigned long& x);
  StandardInputStream& operator>>(long long& x);
  StandardInputStream& operator>>(unsigned long long& x);
  StandardInputStream& operator>>(float& x);
  StandardInputStream& operator>>(double& x);
  StandardInputStream& operator>>(long double& x);
  StandardInputStream& operator>>(bool& x);

  bool fail();

  std::istream* getIstream() { return is_; }

private:
  template <class T>
  StandardInputStream& readPrimitive(T& x);

  std::istream* is_ = nullptr;
  bool open_ = false;
};

namespace FennIO {
extern StandardInputStream cin;
extern StandardOutputStream cout;
extern StandardOutputStream cerr;
} // namespace FennIO

} // namespace Fenn

namespace FennIO = Fenn::FennIO;
