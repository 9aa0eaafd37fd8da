// text_reader_test.cpp -- Line ends, the Ctrl-Z end mark, cut lines and the reading position.
#include "fs/text_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace tarvel {
namespace {

using testing::ScratchDir;

struct Line {
  std::string Text;
  int64_t PositionAfter;
};

std::vector<Line> ReadAll(const std::string& path, size_t max_line = 255) {
  TextReader reader;
  EXPECT_EQ(0, reader.Open(path));
  EXPECT_EQ(0, reader.Position());
  std::vector<Line> lines;
  std::string line;
  // A read error would end the run: the reading must get through.
  EXPECT_NO_THROW({
    while (reader.ReadLine(line, max_line)) lines.push_back({line, reader.Position()});
  });
  EXPECT_TRUE(reader.AtEnd());
  return lines;
}

TEST(TextReader, LineEndsCtrlZAndPositions) {
  ScratchDir dir;
  struct Case {
    std::string content;
    std::vector<Line> expected;
  } cases[] = {
      {"0123456789\r\nsecond\r\n", {{"0123456789", 12}, {"second", 20}}},
      {"unix\nlines\n", {{"unix", 5}, {"lines", 11}}},
      {"mac\rlines\r", {{"mac", 4}, {"lines", 10}}},
      {"a\r\r\nb\n\nc", {{"a", 2}, {"", 4}, {"b", 6}, {"", 7}, {"c", 8}}},
      {"last line without end", {{"last line without end", 21}}},
      {"one\r\ntwo\x1A\r\nhidden\r\n", {{"one", 5}, {"two", 8}}},
      {"\x1A" "after", {}},
      {"one\r\n\x1A", {{"one", 5}}},
      {"", {}},
      {"\r\n", {{"", 2}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    std::string name = "case" + std::to_string(n++) + ".txt";
    dir.Write(name, c.content);
    std::vector<Line> lines = ReadAll(dir / name);
    ASSERT_EQ(c.expected.size(), lines.size()) << name;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(c.expected[i].Text, lines[i].Text) << name << " line " << i;
      EXPECT_EQ(c.expected[i].PositionAfter, lines[i].PositionAfter) << name << " line " << i;
    }
  }
}

TEST(TextReader, LongLinesAreCutAndTheRestSkipped) {
  ScratchDir dir;
  std::string long_line(300, 'x');
  long_line[254] = 'E';
  dir.Write("long.txt", long_line + "\r\nnext\r\n");
  std::vector<Line> lines = ReadAll(dir / "long.txt");
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ(long_line.substr(0, 255), lines[0].Text);
  EXPECT_EQ(302, lines[0].PositionAfter);
  EXPECT_EQ("next", lines[1].Text);
  lines = ReadAll(dir / "long.txt", 10);
  EXPECT_EQ(std::string(10, 'x'), lines[0].Text);
}

TEST(TextReader, LinesAcrossBufferBoundaries) {
  ScratchDir dir;
  // A CR at the last byte of the first 64 KiB buffer with its LF in the
  // next one, then a long line that spans the second boundary.
  std::string first(65535, 'a');
  std::string content = first + "\r\n" + std::string(70000, 'b') + "\r\nend";
  dir.Write("big.txt", content);
  std::vector<Line> lines = ReadAll(dir / "big.txt", 100000);
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ(first, lines[0].Text);
  EXPECT_EQ(65537, lines[0].PositionAfter);
  EXPECT_EQ(std::string(70000, 'b'), lines[1].Text);
  EXPECT_EQ(65537 + 70002, lines[1].PositionAfter);
  EXPECT_EQ("end", lines[2].Text);
}

TEST(TextReader, SeekToAPositionGivenEarlier) {
  ScratchDir dir;
  dir.Write("f.txt", "one\r\ntwo\r\nthree\r\n");
  TextReader reader;
  ASSERT_EQ(0, reader.Open(dir / "F.TXT"));
  EXPECT_EQ(17, reader.Size());
  std::string line;
  ASSERT_TRUE(reader.ReadLine(line));
  int64_t mark = reader.Position();
  ASSERT_TRUE(reader.ReadLine(line));
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_FALSE(reader.ReadLine(line));
  ASSERT_EQ(0, reader.SeekTo(mark));
  EXPECT_EQ(mark, reader.Position());
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ("two", line);
  reader.Close();
  EXPECT_FALSE(reader.IsOpen());
  EXPECT_EQ(kErrFileNotFound, reader.Open(dir / "none.txt"));
}

}  // namespace
}  // namespace tarvel

namespace tarvel {
namespace {

// Only the three bytes of a UTF-8 mark at the very start are passed over.
TEST(TextReader, SkipsAByteOrderMarkAtTheStartOnly) {
  testing::ScratchDir dir;
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"\xEF\xBB\xBF" "first\r\nsecond\r\n", {"first", "second"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF" "x\r\n", {"\xEF\xBB\xBF" "x"}},
      {"\xEF\xBB" "x\r\n", {"\xEF\xBB" "x"}},
      {"plain\r\n\xEF\xBB\xBF" "kept\r\n", {"plain", "\xEF\xBB\xBF" "kept"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    dir.Write("t.txt", c.content);
    TextReader reader;
    ASSERT_EQ(0, reader.Open(dir / "t.txt"));
    reader.SkipByteOrderMark();
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(c.lines, lines);
    EXPECT_EQ(int64_t(c.content.size()), reader.Position());
  }
}

}  // namespace
}  // namespace tarvel
