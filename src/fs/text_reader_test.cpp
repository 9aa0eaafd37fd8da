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

// Every line end, control byte and CP437 byte read through buffers of many
// small sizes: a line, its CR LF or a control byte split by a buffer's end
// reads as it does in one buffer.
TEST(TextReader, ControlBytesAndLinesSplitByTheBuffer) {
  ScratchDir dir;
  struct Case {
    std::string content;
    size_t max_line;
    std::vector<Line> expected;
  } cases[] = {
      {"tab\there\r\nnext", 255, {{"tab\there", 10}, {"next", 14}}},
      {std::string("nul\0bel\x07" "esc\x1B" "us\x1F" "del\x7F" "\r\n", 21), 255,
       {{std::string("nul\0bel\x07" "esc\x1B" "us\x1F" "del\x7F", 19), 21}}},
      {"\xC9\xCD\xBB \x80\xFF\xE0\xB0\x9A\r\n\xDB\xDB\n", 255,
       {{"\xC9\xCD\xBB \x80\xFF\xE0\xB0\x9A", 11}, {"\xDB\xDB", 14}}},
      {"\x20\x1F\x20\x1A" "gone", 255, {{"\x20\x1F\x20", 3}}},
      {"0123456\r0123456\n01234567\r\n", 255, {{"0123456", 8}, {"0123456", 16}, {"01234567", 26}}},
      {"\r\r\n\n\r", 255, {{"", 1}, {"", 3}, {"", 4}, {"", 5}}},
      {"a very long line cut short\r\nok\r\n", 6, {{"a very", 28}, {"ok", 32}}},
      {"cut\x1A", 2, {{"cu", 3}}},
      {"\t\t\t\t\t\t\t\t\t\t\x1A", 255, {{"\t\t\t\t\t\t\t\t\t\t", 10}}},
  };
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // A line end at every offset of the first blocks of sixteen bytes.
  for (size_t length = 0; length < 40; ++length) {
    std::string text;
    for (size_t i = 0; i < length; ++i) text += char(i % 2 ? '\xB1' : ' ' + char(i));
    Case c{text + "\r\n" + text + "\n" + text + "\x1A" "x\r\n", 255,
           {{text, int64_t(length + 2)}, {text, int64_t(2 * length + 3)}}};
    // Nothing before the Ctrl-Z is no line.
    if (length != 0) c.expected.push_back({text, int64_t(3 * length + 3)});
    all.push_back(c);
  }
  int n = 0;
  for (const Case& c : all) {
    std::string name = "split" + std::to_string(n++) + ".txt";
    dir.Write(name, c.content);
    // Both forms of the line: a string of the caller's, and a view.
    for (const bool view : {false, true})
    for (size_t buffer_size : {1, 2, 3, 5, 7, 8, 9, 16, 0}) {
      SCOPED_TRACE(name + " buffer " + std::to_string(buffer_size) + (view ? " view" : ""));
      std::vector<char> buffer(buffer_size);
      TextReader reader;
      ASSERT_EQ(0, reader.Open(dir / name, buffer));
      std::vector<Line> lines;
      std::string line;
      std::string_view piece;
      while (view ? reader.ReadLine(piece, c.max_line) : reader.ReadLine(line, c.max_line))
        lines.push_back({view ? std::string(piece) : line, reader.Position()});
      EXPECT_TRUE(reader.AtEnd());
      ASSERT_EQ(c.expected.size(), lines.size());
      for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(c.expected[i].Text, lines[i].Text) << "line " << i;
        EXPECT_EQ(c.expected[i].PositionAfter, lines[i].PositionAfter) << "line " << i;
      }
    }
  }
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
