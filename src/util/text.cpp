// text.cpp -- Alignment, case, number and environment-reference texts.
#include "util/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host.h"

namespace tarvel {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

/// A width is at most a whole text.
size_t CapWidth(size_t n) { return n > kTextCapacity ? kTextCapacity : n; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

/// Reads an optional sign, then either decimal digits or "$" and hexadecimal
/// digits, all of s. The magnitude is kept exactly up to 64 bits; `overflow`
/// says it went beyond. False when s is not entirely a number.
bool ReadNumber(std::string_view s, bool& negative, uint64_t& magnitude, bool& hex, bool& overflow) {
  negative = false;
  magnitude = 0;
  hex = false;
  overflow = false;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  if (i < s.size() && s[i] == '$') {
    hex = true;
    ++i;
  }
  if (i >= s.size()) return false;
  const uint64_t base = hex ? 16 : 10;
  for (; i < s.size(); ++i) {
    int digit = hex ? HexDigitValue(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (digit < 0) return false;
    if (magnitude > (UINT64_MAX - uint64_t(digit)) / base) overflow = true;
    magnitude = magnitude * base + uint64_t(digit);  // wraps; only the low bits matter then
  }
  return true;
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

std::string CutText(std::string_view s, size_t capacity) {
  return std::string(s.substr(0, capacity < s.size() ? capacity : s.size()));
}

std::string PadLeft(std::string_view s, size_t n) {
  n = CapWidth(n);
  std::string out;
  if (s.size() < n) out.assign(n - s.size(), ' ');
  out.append(s);
  return CutText(out, kTextCapacity);
}

std::string PadRight(std::string_view s, size_t n) {
  n = CapWidth(n);
  std::string out(s);
  if (out.size() < n) out.append(n - out.size(), ' ');
  return CutText(out, kTextCapacity);
}

std::string FitRight(std::string_view s, char c, size_t n) {
  n = CapWidth(n);
  if (s.size() >= n) return std::string(s.substr(0, n));
  std::string out(n - s.size(), c);
  out.append(s);
  return out;
}

std::string FitLeft(std::string_view s, char c, size_t n) {
  n = CapWidth(n);
  if (s.size() >= n) return std::string(s.substr(0, n));
  std::string out(s);
  out.append(n - s.size(), c);
  return out;
}

void AppendCentred(std::string& out, std::string_view s, size_t n, char c) {
  n = CapWidth(n);
  if (s.size() >= n) {
    out.append(s.substr((s.size() - n) / 2, n));
    return;
  }
  const size_t before = (n - s.size()) / 2;
  out.append(before, c);
  out.append(s);
  out.append(n - s.size() - before, c);
}

std::string Centre(std::string_view s, size_t n, char c) {
  std::string out;
  AppendCentred(out, s, n, c);
  return out;
}

std::string Strip(std::string_view s, char c, char mode) {
  mode = UpperChar(mode);
  if (mode != 'L' && mode != 'R' && mode != 'B' && mode != 'A') return CutText(s, kTextCapacity);
  if (mode == 'A') {
    std::string out;
    for (char ch : s)
      if (ch != c) out.push_back(ch);
    return CutText(out, kTextCapacity);
  }
  if (mode == 'L' || mode == 'B')
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
  if (mode == 'R' || mode == 'B')
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
  return CutText(s, kTextCapacity);
}

char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view s) {
  std::string out = CutText(s, kTextCapacity);
  for (char& c : out) c = UpperChar(c);
  return out;
}

// For each byte below 0x80 the two sums set its top bit when it is at
// least 'a' and when it is above 'z'; what is between gets its 0x20 bit
// cleared.
uint64_t UpperCaseWord(uint64_t word) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu, kTop = 0x8080808080808080u;
  const uint64_t low7 = word & kLow7;
  const uint64_t at_least_a = low7 + 0x1F1F1F1F1F1F1F1Fu;  // 0x80 - 'a'
  const uint64_t above_z = low7 + 0x0505050505050505u;     // 0x80 - 'z' - 1
  const uint64_t lower = at_least_a & ~above_z & ~word & kTop;
  return word ^ (lower >> 2);
}

void UpperCaseInPlace(std::string& s) {
  size_t at = 0;
  for (uint64_t word; at + 8 <= s.size(); at += 8) {
    std::memcpy(&word, s.data() + at, 8);
    word = UpperCaseWord(word);
    std::memcpy(s.data() + at, &word, 8);
  }
  // The rest in a piece of four (a DOS name's extension) and single bytes,
  // each copied by a fixed size.
  if (at + 4 <= s.size()) {
    uint32_t piece;
    std::memcpy(&piece, s.data() + at, 4);
    piece = uint32_t(UpperCaseWord(piece));
    std::memcpy(s.data() + at, &piece, 4);
    at += 4;
  }
  for (; at < s.size(); ++at) s[at] = UpperChar(s[at]);
}

std::string LowerCase(std::string_view s) {
  std::string out = CutText(s, kTextCapacity);
  for (char& c : out) c = LowerChar(c);
  return out;
}

std::string NameCase(std::string_view s) {
  std::string out = CutText(s, kTextCapacity);
  bool word_start = true;
  for (char& c : out) {
    if (!IsAsciiLetter(c)) {
      word_start = true;
    } else if (word_start) {
      c = UpperChar(c);
      word_start = false;
    } else {
      c = LowerChar(c);
    }
  }
  // Dutch surname particles stay in lower case; only the first occurrence of
  // each, and only where it stands as a word of its own.
  struct Particle {
    const char* Text;
    size_t LowerAt[2];  // offsets within Text of the letters to lower; 0 = none
  };
  static constexpr Particle kParticles[] = {
      {" Van ", {1, 0}}, {" Der ", {1, 0}}, {" Den ", {1, 0}}, {" De ", {1, 0}}, {" V/D ", {1, 3}},
  };
  for (const Particle& p : kParticles) {
    size_t at = out.find(p.Text);
    if (at == std::string::npos) continue;
    for (size_t offset : p.LowerAt)
      if (offset != 0) out[at + offset] = LowerChar(out[at + offset]);
  }
  return out;
}

std::string AddBackslash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != '\\') out.push_back('\\');
  return CutText(out, kTextCapacity);
}

size_t LastPos(char c, std::string_view s) {
  size_t at = s.rfind(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string TextFromZeroTerminated(std::string_view bytes) {
  size_t nul = bytes.find('\0');
  if (nul != std::string_view::npos) bytes = bytes.substr(0, nul);
  return CutText(bytes, kTextCapacity);
}

std::string IntToText(int64_t n) { return std::to_string(n); }

std::string ErrorNumberText(int error) {
  std::string text = "#";
  text += IntToText(error);
  return text;
}

namespace {

/// The common case without the C library's long printing: a value whose
/// scaled magnitude (times 10^decimals) is below 2^40 has an error of at
/// most 2^-13 from the multiplication, so unless it lies that close to a
/// halfway point, the rounding of the computed product is the rounding of
/// the exact value (near an integer both round to that integer). False
/// when the exact way has to decide.
bool QuickRealToText(double x, int decimals, std::string& text) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const double scaled = std::fabs(x) * kPowers[decimals];
  if (!(scaled < 1099511627776.0)) return false;  // 2^40; also not-a-number
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1.0 / 1024) return false;
  const uint64_t rounded = uint64_t(whole) + (fraction > 0.5 ? 1 : 0);
  // The digits with zeros in front, so that there is one before the point.
  char digits[40];
  const size_t least = size_t(decimals) + 1;
  char* end = std::to_chars(digits + least, digits + sizeof digits, rounded).ptr;
  size_t length = size_t(end - (digits + least));
  char* first = digits + least;
  while (length < least) {
    *--first = '0';
    ++length;
  }
  text.clear();
  // A value that rounds to zero is shown without a sign.
  if (x < 0 && rounded != 0) text += '-';
  text.append(first, length - size_t(decimals));
  if (decimals > 0) {
    text += '.';
    text.append(first + length - size_t(decimals), size_t(decimals));
  }
  return true;
}

}  // namespace

std::string RealToText(double x, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > 15) decimals = 15;
  std::string quick;
  if (QuickRealToText(x, decimals, quick)) return quick;
  // Rounded half away from zero on the exact binary value. Forty further
  // digits are printed first: no double that is not exactly halfway lies
  // within 10^-40 of a halfway point at these precisions, so the digit after
  // the last kept one decides the rounding alone.
  // The longest finite value needs 1 + 309 + 1 + 55 characters.
  char buffer[400];
  int len = std::snprintf(buffer, sizeof buffer, "%.*f", decimals + 40, x);
  if (len <= 0 || size_t(len) >= sizeof buffer) return "0";
  std::string digits(buffer, size_t(len));
  // Infinity and not-a-number keep the C library's words.
  if (digits.find_first_not_of("-0123456789.") != std::string::npos) return digits;
  bool negative = !digits.empty() && digits[0] == '-';
  if (negative) digits.erase(0, 1);
  size_t point = digits.find('.');
  // Keep the integer part and `decimals` digits after the point.
  size_t keep = point + (decimals > 0 ? size_t(decimals) + 1 : 0);
  bool round_up = digits[point + size_t(decimals) + 1] >= '5';
  digits.resize(keep);
  if (round_up) {
    size_t i = digits.size();
    while (i > 0) {
      --i;
      if (digits[i] == '.') continue;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) digits.insert(digits.begin(), '1');
    }
  }
  // A value that rounds to zero is shown without a sign.
  if (negative && digits.find_first_not_of("0.") != std::string::npos) digits.insert(digits.begin(), '-');
  return CutText(digits, kTextCapacity);
}

uint16_t TextToSmall(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  bool negative, hex, overflow;
  uint64_t magnitude;
  if (!ReadNumber(s, negative, magnitude, hex, overflow)) return 0;
  // Only the low 16 bits are kept, so wrapping beyond 64 bits changes nothing.
  uint16_t low = uint16_t(magnitude & 0xFFFF);
  return negative ? uint16_t(0u - low) : low;
}

int32_t TextToLong(std::string_view s) {
  std::string packed = Strip(s, ' ', 'A');
  bool negative, hex, overflow;
  uint64_t magnitude;
  if (!ReadNumber(packed, negative, magnitude, hex, overflow) || overflow) return 0;
  if (hex) {
    // A hexadecimal number gives its 32-bit pattern ("$FFFFFFFF" is -1).
    if (magnitude > 0xFFFFFFFFull) return 0;
    uint32_t bits = uint32_t(magnitude);
    if (negative) bits = 0u - bits;
    return int32_t(bits);
  }
  if (negative) {
    if (magnitude > 2147483648ull) return 0;
    return int32_t(-int64_t(magnitude));
  }
  if (magnitude > 2147483647ull) return 0;
  return int32_t(magnitude);
}

std::string HexByte(uint8_t b) {
  std::string out(2, '0');
  out[0] = kHexDigits[b >> 4];
  out[1] = kHexDigits[b & 0xF];
  return out;
}

std::string HexWord(uint16_t w) { return HexByte(uint8_t(w >> 8)) + HexByte(uint8_t(w & 0xFF)); }

std::string HexLong(uint32_t v) { return HexWord(uint16_t(v >> 16)) + HexWord(uint16_t(v & 0xFFFF)); }

std::string ExpandEnvRefs(std::string_view s) {
  constexpr size_t kNameCapacity = 50;
  constexpr size_t kValueCapacity = 50;
  // A value may itself hold references, which are expanded in turn. A
  // variable that refers to itself (directly or round a circle) would never
  // finish, so after this many substitutions further references expand to
  // nothing; that still removes every "$[", and ordinary nesting stays far
  // below the limit.
  constexpr int kMaxSubstitutions = 100;
  std::string text = CutText(s, kTextCapacity);
  int substitutions = 0;
  size_t at;
  while ((at = text.find("$[")) != std::string::npos) {
    text.erase(at, 2);
    size_t close = text.find(']', at);
    if (close == std::string::npos) continue;
    std::string name = UpperCase(std::string_view(text).substr(at, close - at).substr(0, kNameCapacity));
    text.erase(at, close - at + 1);
    if (name.empty()) continue;
    if (substitutions >= kMaxSubstitutions) continue;
    ++substitutions;
    std::string value = CutText(EnvironmentValue(name), kValueCapacity);
    text.insert(at, value);
    if (text.size() > kTextCapacity) text.resize(kTextCapacity);
  }
  return text;
}

std::string OsVersionText() {
  static const std::string version = CutText(HostVersionText(), kTextCapacity);
  return version;
}

std::string SafeForDisplay(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
  }
  return out;
}

}  // namespace tarvel
