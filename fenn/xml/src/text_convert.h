#pragma once
// Text to value by standard stream extraction, shared by the element reader
// and the list reader. Leading and trailing whitespace are allowed; any other
// text left over is rejected.

#include <cctype>
#include <istream>
#include <sstream>
#include <string>
#include <type_traits>

namespace Fenn::XmlText {

enum class Outcome { ok, not_converted, text_left_over };

// True when a non-whitespace character is left in the stream.
inline bool nonWhitespaceLeft(std::istream& is) {
  for (;;) {
    if (is.eof()) {
      return false;
    }
    int c = is.get();
    if (c == std::char_traits<char>::eof()) {
      return false;
    }
    if (!std::isspace(static_cast<unsigned char>(c))) {
      return true;
    }
  }
}

// alpha_bool: a bool is spelled true or false; otherwise only 0 or 1.
// The result is assigned only when the outcome is ok.
template <typename T>
Outcome convert(const std::string& text, T& result, bool alpha_bool) {
  std::istringstream is(text);
  if (alpha_bool) {
    is >> std::boolalpha;
  }
  if constexpr (std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
    // Extraction into an unsigned type wraps a negative number around to a
    // huge positive one; that is never what the input meant.
    is >> std::ws;
    if (is.peek() == '-') {
      return Outcome::not_converted;
    }
  }
  T value{};
  is >> value;
  if (is.fail()) {
    return Outcome::not_converted;
  }
  if (nonWhitespaceLeft(is)) {
    return Outcome::text_left_over;
  }
  result = value;
  return Outcome::ok;
}

} // namespace Fenn::XmlText
