// bytes_test.cpp -- Tests of the little-endian field readers and writers.
#include "util/bytes.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvel {
namespace {

TEST(LittleEndianFields, WriteAndReadBack) {
  std::string out;
  AppendByte(out, 0xFE);
  AppendWord(out, 0x1234);
  AppendLong(out, 0xDEADBEEF);
  EXPECT_EQ(std::string("\xFE\x34\x12\xEF\xBE\xAD\xDE", 7), out);
  EXPECT_EQ(0xFEu, ReadLittleByte(out, 0));
  EXPECT_EQ(0x1234u, ReadLittleWord(out, 1));
  EXPECT_EQ(0xDEADBEEFu, ReadLittleLong(out, 3));
  // Bytes beyond the data read as 0, never outside the buffer.
  EXPECT_EQ(0x00DEu, ReadLittleWord(out, 6));
  EXPECT_EQ(0u, ReadLittleLong(out, 7));
  EXPECT_EQ(0u, ReadLittleByte(out, size_t(-1)));
}

TEST(TextFields, FixedPascalAndZeroTerminated) {
  std::string out;
  AppendFixed(out, "ABCDEF", 4);
  AppendFixed(out, "XY", 4);
  EXPECT_EQ(std::string("ABCDXY\0\0", 8), out);

  std::string pascal;
  AppendPascal(pascal, "HELLO", 3);
  EXPECT_EQ(std::string("\x03HEL", 4), pascal);
  EXPECT_EQ("HEL", ReadPascal(pascal, 0, 3));

  struct Case {
    std::string Data;
    size_t At, Capacity;
    std::string Expected;
  } pascal_cases[] = {
      {std::string("\x09" "ABCDE", 6), 0, 3, "ABC"},  // length beyond the capacity
      {std::string("\x09" "ABC", 4), 0, 20, "ABC"},   // length beyond the data
      {std::string("\x02" "AB", 3), 3, 5, ""},        // offset at the end
      {std::string("\x02" "AB", 3), 99, 5, ""},
      {std::string("\x00" "AB", 3), 0, 5, ""},
  };
  for (const Case& c : pascal_cases) EXPECT_EQ(c.Expected, ReadPascal(c.Data, c.At, c.Capacity));

  Case zero_cases[] = {
      {std::string("AB\0CD", 5), 0, 5, "AB"},
      {std::string("ABCDEF", 6), 1, 3, "BCD"},  // no NUL within the field
      {std::string("ABC", 3), 1, 10, "BC"},      // field runs past the data
      {std::string("ABC", 3), 3, 10, ""},
      {std::string(300, 'x'), 0, 300, std::string(255, 'x')},
  };
  for (const Case& c : zero_cases) EXPECT_EQ(c.Expected, ReadZeroTerminated(c.Data, c.At, c.Capacity));
}

}  // namespace
}  // namespace tarvel
