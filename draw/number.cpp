#include "draw/number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace draw {

namespace {

// The text as single-byte characters, as far as a number could reach: full-width forms read
// as ASCII, the ideographic space as a blank. Any other character of two or four bytes can be
// neither white space nor part of a number, so the text is cut at its lead byte (the digits
// inside a four-byte GB18030 form are never read); a lead byte with nothing after it, or a
// NUL, ends the text.
std::string normalise(std::string_view gbk) {
  std::string out;
  out.reserve(gbk.size());
  for (std::size_t i = 0; i < gbk.size(); ++i) {
    const auto c = static_cast<unsigned char>(gbk[i]);
    if (c == 0)
      break;
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (i + 1 == gbk.size())
      break;
    const auto trail = static_cast<unsigned char>(gbk[i + 1]);
    if (c == 0xA3 && trail >= 0xA1 && trail <= 0xFE)
      out += static_cast<char>(trail & 0x7F);
    else if (c == 0xA1 && trail == 0xA1)
      out += ' ';
    else
      break;
    ++i;
  }
  return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The longest prefix of the normalised text that forms a number, spelt the way strtod
// reads it ("d" exponents as "e"); empty when there is none.
std::string numberPrefix(const std::string &text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i]))
    ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    number += text[i++];
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    number += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && isDigit(text[i])) {
      number += text[i++];
      ++digits;
    }
  }
  if (digits == 0)
    return {};
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E' || text[i] == 'd' || text[i] == 'D')) {
    std::size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      exponent += text[j++];
    const std::size_t firstDigit = j;
    while (j < text.size() && isDigit(text[j]))
      exponent += text[j++];
    if (j > firstDigit)
      number += exponent;
  }
  return number;
}

// Whether a number that a double cannot hold lies above its range rather than below: the
// place of its first significant digit, moved by the exponent, is above the point.
bool beyondLargest(std::string_view digits) {
  const std::size_t e = digits.find_first_of("eE");
  const std::string_view mantissa = digits.substr(0, e);
  const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos)
    return false;
  long long place = first < point ? static_cast<long long>(point - first) : -static_cast<long long>(first - point - 1);
  if (e != std::string_view::npos) {
    std::string_view exponent = digits.substr(e + 1);
    const bool down = !exponent.empty() && exponent[0] == '-';
    if (!exponent.empty() && (exponent[0] == '-' || exponent[0] == '+'))
      exponent.remove_prefix(1);
    long long value = 0;
    for (const char c : exponent) // far beyond any double's reach is as good as any larger
      value = std::min(value * 10 + (c - '0'), 1000000000LL);
    place += down ? -value : value;
  }
  return place > 0;
}

// The number's value, correctly rounded, and the same whatever locale the process has set:
// the decimal point of the edit box is always ".". Beyond a double's range the value is an
// infinity above it and zero below it, as the C library's reading gives.
double toDouble(const std::string &number) {
  std::string_view digits = number;
  const bool negative = digits[0] == '-';
  if (digits[0] == '-' || digits[0] == '+')
    digits.remove_prefix(1);
  double value = 0;
  if (std::from_chars(digits.data(), digits.data() + digits.size(), value).ec != std::errc())
    value = beyondLargest(digits) ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

} // namespace

double textToNumber(std::string_view gbk) {
  const std::string number = numberPrefix(normalise(gbk));
  if (number.empty())
    return 0;
  return toDouble(number);
}

std::int32_t truncateToInteger(double x) {
  // -2^63 and 2^63 are exact doubles; every double in between has its integral part in
  // range. NaN fails both comparisons.
  constexpr double lowest = -9223372036854775808.0;
  constexpr double limit = 9223372036854775808.0;
  std::int64_t n = INT64_MIN;
  if (x >= lowest && x < limit)
    n = static_cast<std::int64_t>(x);
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(n)));
}

} // namespace draw
