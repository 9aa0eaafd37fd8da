// text.h -- Text and number helpers shared by the whole program.
//
// Texts are CP437 byte strings of at most 255 characters; a result that
// would be longer is cut at 255. None of these routines fails.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel {

constexpr size_t kTextCapacity = 255;

/// The first `capacity` bytes of s.
std::string CutText(std::string_view s, size_t capacity);

/// `to` holds the bytes of `from` afterwards; `from` must not lie in `to`.
/// For the strings reused from line to line: an append to the emptied
/// string is one check and one copy, where assign() also handles overlap.
inline void CopyInto(std::string& to, std::string_view from) {
  to.clear();
  to.append(from);
}

std::string PadLeft(std::string_view s, size_t n);
std::string PadRight(std::string_view s, size_t n);
std::string FitRight(std::string_view s, char c, size_t n);
std::string FitLeft(std::string_view s, char c, size_t n);
std::string Centre(std::string_view s, size_t n, char c = ' ');
/// Centre added to the end of `out`.
void AppendCentred(std::string& out, std::string_view s, size_t n, char c = ' ');
/// mode 'L' leading, 'R' trailing, 'B' both, 'A' all occurrences (either case).
std::string Strip(std::string_view s, char c, char mode);

std::string UpperCase(std::string_view s);
/// Upper-cases the ASCII letters of `s` where it stands (other bytes, CP437
/// letters among them, stay as they are), eight bytes at a time.
void UpperCaseInPlace(std::string& s);
/// The same for eight bytes held in a word.
uint64_t UpperCaseWord(uint64_t word);
std::string LowerCase(std::string_view s);
std::string NameCase(std::string_view s);
char UpperChar(char c);

std::string AddBackslash(std::string_view path);
/// 1-based position of the last c in s, 0 when none.
size_t LastPos(char c, std::string_view s);
std::string TextFromZeroTerminated(std::string_view bytes);

std::string IntToText(int64_t n);
/// An operating-system error number as the messages show it: "#2".
std::string ErrorNumberText(int error);
std::string RealToText(double x, int decimals);
uint16_t TextToSmall(std::string_view s);
int32_t TextToLong(std::string_view s);
std::string HexByte(uint8_t b);
std::string HexWord(uint16_t w);
std::string HexLong(uint32_t v);
inline bool TestBit(uint32_t v, unsigned k) { return k < 32 && ((v >> k) & 1u); }

std::string ExpandEnvRefs(std::string_view s);
/// The version text of the start-up line: "OS/2 v" and the version for the
/// real OS/2; on this host the host's name and version.
std::string OsVersionText();

/// A copy of bytes from BBS data made harmless for a terminal or log: control
/// characters (0-31, 127) become '?'. The lists keep the bytes as they are.
std::string SafeForDisplay(std::string_view s);

}  // namespace tarvel
