// header_block_test.cpp -- The header block's lines, its recognition, and writing it into FILES.BBS and file databases.
#include "listing/header_block.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>

#include <csignal>
#include <string>
#include <vector>

#include "areas/area_record.h"
#include "console/screen.h"
#include "fs/text_reader.h"
#include "render/templates.h"
#include "list_layouts.h"
#include "test_support.h"
#include "util/bytes.h"
#include "util/config_record.h"

namespace tarvel {
namespace {

using Lines = std::vector<std::string>;

using testing::Chars;
// Builds a bar of 4 * n characters, n of each shade: n = 4 gives 16, running light to solid when
// up is true and solid to light otherwise. The expected strings are built here and not taken from
// the constants of header_block.cpp, so a slip in those constants shows up as a mismatch.
std::string Shades(size_t n, bool up) {
  const std::string chars = up ? "\xB0\xB1\xB2\xDB" : "\xDB\xB2\xB1\xB0";
  std::string out;
  for (char c : chars) out += Chars(n, c);
  return out;
}

// The three blocks as they must stand in the file, byte for byte.
const std::string kBlock1Top = " \xDA" + Chars(76, '\xC4') + "\xBF";
// The widths add up to 79: a blank, a corner, 18, a junction, 37, a junction, 19, a corner. This
// line has no fields, and recognition compares it whole, so changing a byte here or in kFirstLine
// would leave blocks already in users' lists unrecognised.
const std::string kBlock2Top = " \xD5" + Chars(18, '\xCD') + "\xD1" + Chars(37, '\xCD') + "\xD1" + Chars(19, '\xCD') + "\xB8";
const std::string kBlock3Top = " \xD5" + Chars(7, '\xCD') + "\xD1" + Chars(68, '\xCD') + "\xB8";

// centred_name must already be padded to 40 characters, since nothing here centres or cuts it: 3 +
// 16 + 1 + 40 + 1 + 16 + 2 = 79.
Lines Block1(const std::string& centred_name) {
  return {kBlock1Top, " \xB3 " + Shades(4, true) + " " + centred_name + " " + Shades(4, false) + " \xB3",
          " \xC0" + Chars(76, '\xC4') + "\xD9"};
}

// The name field is 37 wide here, three less than in block 1, so the same name needs different
// padding: 6 + 12 + 3 + 37 + 3 + 12 + 6 = 79.
Lines Block2(const std::string& centred_name) {
  return {kBlock2Top,
          " \xB3    " + Shades(3, true) + "  \xB3" + centred_name + "\xB3  " + Shades(3, false) + "     \xB3",
          " \xC6" + Chars(11, '\xCD') + "\xD1" + Chars(6, '\xCD') + "\xCF\xD1" + Chars(10, '\xCD') + "\xD1" + Chars(25, '\xCD') +
              "\xCF" + Chars(19, '\xCD') + "\xB5",
          " \xB3 File Name \xB3  Size \xB3  Date    \xB3  Description                                \xB3",
          " \xD4" + Chars(11, '\xCD') + "\xCF" + Chars(7, '\xCD') + "\xCF" + Chars(10, '\xCD') + "\xCF" + Chars(45, '\xCD') + "\xBE"};
}

Lines Block3(const std::string& number, const std::string& centred_name, const std::string& level,
             const std::string& centred_figures) {
  return {kBlock3Top,
          " \xB3 #" + number + "\xB3" + centred_name + "Access Level : " + level + "\xB3",
          " \xC3" + Chars(7, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC2" + Chars(30, '\xC4') + "\xC2" + Chars(22, '\xC4') + "\xB4",
          " \xB3 " + Shades(5, true) + " \xB3" + centred_figures + "\xB3 " + Shades(5, false) + " \xB3",
          " \xD4" + Chars(22, '\xCD') + "\xCF" + Chars(30, '\xCD') + "\xCF" + Chars(22, '\xCD') + "\xBE"};
}

// Compares whole lines, so padding, cutting and rounding are all fixed by the expected strings.
// Types 0 and 4 lie outside the range and must give no lines at all.
TEST(BuildHeaderBlockLines, EveryTypeByteForByte) {
  struct Case {
    uint8_t Type;
    uint16_t Number;
    std::string Name;
    uint16_t Level;
    double Bytes;
    int32_t Files;
    Lines Expected;
  };
  // Exactly 40 characters: it fills the field of block 1 with no blanks, is three too long for the
  // 37 of block 2, and leaves seven blanks in the 47 of block 3.
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  // An odd blank goes to the right: "Utilities" in 40 leaves 31, split 15 and 16. Cutting works
  // the same way: 40 characters in 37 lose one on the left and two on the right. The figures are
  // cut like a name: 4.0e12 bytes are 3906250000 KB, the text is 37 characters long, and losing 3
  // and 4 of them leaves "6250000 ... F".
  const Case cases[] = {
      {1, 1, "Utilities", 0, 0, 0, Block1(Chars(15) + "Utilities" + Chars(16))},
      {1, 1, forty, 0, 0, 0, Block1(forty)},
      // Bytes that would end a line or the file show as blanks.
      {1, 1, std::string("A\rB\nC\x1A" "D", 7) + std::string(1, '\0'), 0, 0, 0,
       Block1(Chars(16) + "A B C D " + Chars(16))},
      {2, 1, "Games", 0, 0, 0, Block2(Chars(16) + "Games" + Chars(16))},
      // A name longer than the field keeps its middle.
      {2, 1, forty, 0, 0, 0, Block2("BCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab")},
      // KB are truncated: 1536 KB and 1023 bytes.
      {3, 12, "Games", 100, 1536.0 * 1024 + 1023, 3, Block3("12   ", Chars(21) + "Games" + Chars(21), "100   ",
                                                            Chars(4) + "1536 KBytes in 3 Files" + Chars(4))},
      {3, 65535, forty, 65535, 0, 0, Block3("65535", Chars(3) + forty + Chars(4), "65535 ",
                                            Chars(5) + "0 KBytes in 0 Files" + Chars(6))},
      {3, 7, "Big", 5, 4.0e12, 2000000000,
       Block3("7    ", Chars(22) + "Big" + Chars(22), "5     ", "6250000 KBytes in 2000000000 F")},
      {0, 1, "None", 0, 0, 0, {}},
      {4, 1, "None", 0, 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + " " + c.Name);
    const Lines lines = BuildHeaderBlockLines(c.Type, c.Number, c.Name, c.Level, c.Bytes, c.Files);
    EXPECT_EQ(c.Expected, lines);
    // The in-place refresh finds line k by multiplying a fixed line length, so one line of another
    // width would shift all that follow it.
    for (const std::string& line : lines) EXPECT_EQ(79u, line.size());
  }
}

// One list fed line by line. Skipped holds the expected answer for each entry of Input, and
// Present is the HeaderBlockFound flag expected after the last one.
struct Skipping {
  bool AddHeader;
  uint8_t Type;
  Lines Input;
  std::vector<bool> Skipped;
  bool Present;
};

// Block 1 covers 3 lines and the other two cover 5. The empty line after a block is not part of it
// and must be reported as ordinary text, which is why the expected answers turn false there.
TEST(SkipHeaderBlockLine, SkipsOnlyTheConfiguredBlockFromLineOne) {
  const Skipping cases[] = {
      {true, 1, {kBlock1Top, "a", "b", "", "UTILS.ZIP  x"}, {true, true, true, false, false}, true},
      {true, 2, {kBlock2Top, "a", "b", "c", "d", "", "e"}, {true, true, true, true, true, false, false}, true},
      {true, 3, {kBlock3Top, "a", "b", "c", "d", ""}, {true, true, true, true, true, false}, true},
      // Another type's block is not this one: it is listed.
      {true, 3, {kBlock2Top, "a", "b"}, {false, false, false}, false},
      {true, 1, {kBlock3Top, "a"}, {false, false}, false},
      // Only line 1 opens a block, and only as a whole.
      {true, 1, {"text", kBlock1Top, "a", "b"}, {false, false, false, false}, false},
      {true, 1, {kBlock1Top + " ", "a"}, {false, false}, false},
      {true, 1, {kBlock1Top.substr(0, 78), "a"}, {false, false}, false},
      // Without ADDHEADER or a block type a block is plain text.
      {false, 1, {kBlock1Top, "a"}, {false, false}, false},
      {true, 0, {kBlock1Top, "a"}, {false, false}, false},
  };
  for (const Skipping& c : cases) {
    SCOPED_TRACE(c.Input[0] + " type " + std::to_string(c.Type));
    // Config is a global that the code under test reads directly, so each case starts from a
    // default record and no setting leaks in from the case before.
    Config = ConfigRecord{};
    Config.ADDHEADER = c.AddHeader;
    Config.TYPEOFAREAHEADER = c.Type;
    AreaState area;
    std::vector<bool> skipped;
    for (size_t k = 0; k < c.Input.size(); ++k) skipped.push_back(SkipHeaderBlockLine(area, uint32_t(k + 1), c.Input[k]));
    EXPECT_EQ(c.Skipped, skipped);
    EXPECT_EQ(c.Present, area.HeaderBlockFound);
  }
}

// Here the number is the record's position, not a line count, so several lines can carry the same
// one. Once the first line has matched, each line of a record up to the block's length is skipped,
// and the separating record behind it (4 for block 1, 6 for the others) is not.
TEST(SkipHeaderBlockCommentLine, SkipsTheCommentRecordsOfTheBlockFromItsFirstLine) {
  struct Line {
    uint32_t Position;
    std::string Text;
  };
  struct Case {
    uint8_t Type;
    uint8_t Wrap;
    std::vector<Line> Input;
    std::vector<bool> Skipped;
  };
  // In the first case the note comes before the match, while the flag is still unset, so it is
  // kept although it is in record 1. The last case passes a first line cut to 60 characters: it
  // fails the comparison, which is why callers must ask before they wrap the text.
  const Case cases[] = {
      // The text of record 1 spans the whole block; what stands before the
      // first line of the block is still a comment.
      {3, 79, {{1, "Sysop note"}, {1, kBlock3Top}, {1, "x"}, {2, "y"}, {5, "z"}, {6, ""}, {7, "w"}},
       {false, true, true, true, true, false, false}},
      {1, 79, {{1, kBlock1Top}, {2, "a"}, {3, "b"}, {4, ""}}, {true, true, true, false}},
      // The block is only looked for in record 1, and only the configured one.
      {1, 79, {{1, "note"}, {2, kBlock1Top}, {3, "b"}}, {false, false, false}},
      {2, 79, {{1, kBlock1Top}, {2, "b"}}, {false, false}},
      // The whole line is compared, whatever WRAP says.
      {2, 60, {{1, kBlock2Top}, {2, "a"}, {6, ""}}, {true, true, false}},
      {2, 60, {{1, kBlock2Top.substr(0, 60)}, {2, "a"}}, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Input[0].Text + " type " + std::to_string(c.Type));
    Config = ConfigRecord{};
    Config.ADDHEADER = true;
    Config.TYPEOFAREAHEADER = c.Type;
    Config.WRAP = c.Wrap;
    AreaState area;
    std::vector<bool> skipped;
    for (const Line& line : c.Input) skipped.push_back(SkipHeaderBlockCommentLine(area, line.Position, line.Text));
    EXPECT_EQ(c.Skipped, skipped);
  }
}

// ---- writing the block ------------------------------------------------------

// Line ends of every kind, a line longer than 255 characters, no line end
// at the end and a Ctrl-Z: the list keeps every byte of it.
const std::string kOriginalList = "UTILS.ZIP    Great tools\r\n +more\nOLD.ZIP      " + Chars(300, 'x') +
                                  "\r\rGONE.ZIP     gone\r\n\r\nlast line" + "\x1A";

// Sets up area 12, "Games", level 100, with its list in a scratch directory and log output
// captured in console_. ADDHEADER is on, but the block type is left for each test to choose. Tests
// that expect success also check that console_ stayed empty.
class HeaderBlockFile : public ::testing::Test {
 protected:
  void SetUp() override {
    SetupConsoleMode(ConsoleMode{.Colour = false}, &console_);
    Config = ConfigRecord{};
    Config.ADDHEADER = true;
    area_ = AreaState{};
    area_.Record.AreaNumber = 12;
    area_.Record.AccessLevel = 100;
    area_.Record.Name = "Games";
    area_.Record.ListPath = dir_ / "FILES.BBS";
  }

  /// Reads the list as the lister does: the lines that are not skipped.
  Lines ListedLines() {
    // The flag outlives a pass over the list. Left set from an earlier pass, it would make the
    // first 3 or 5 lines of a list without a block vanish from the result. After the call it tells
    // whether the list has a block, and MaintainFilesBbsHeaderBlock then chooses between inserting
    // and refreshing by it.
    area_.HeaderBlockFound = false;
    TextReader reader;
    EXPECT_EQ(0, reader.Open(area_.Record.ListPath));
    Lines listed;
    std::string line;
    for (uint32_t number = 1; reader.ReadLine(line); ++number) {
      if (!SkipHeaderBlockLine(area_, number, line)) listed.push_back(line);
    }
    return listed;
  }

  std::string List() { return testing::ReadFileBytes(area_.Record.ListPath); }

  AreaState area_;  // the area being listed
  testing::ConsoleCaptureReset console_reset_;
  std::string console_;
  testing::ScratchDir dir_;
};

// Block 3 with the name, number and level from SetUp, so just the figures vary. They must come
// centred in 30 characters.
Lines Block3Of(const std::string& figures) {
  return Block3("12   ", Chars(21) + "Games" + Chars(21), "100   ", figures);
}

// Runs two passes for each type: the first must insert, the second must recognise the result and
// change nothing. 2047 bytes show as 1 KB because the fraction is dropped.
TEST_F(HeaderBlockFile, InsertedOnceAboveTheUntouchedListAndSkippedLater) {
  dir_.Write("FILES.BBS", kOriginalList);
  const Lines original_lines = ListedLines();
  struct Case {
    uint8_t Type;
    Lines Block;
  };
  const Case cases[] = {
      {1, Block1(Chars(17) + "Games" + Chars(18))},
      {2, Block2(Chars(16) + "Games" + Chars(16))},
      {3, Block3Of(Chars(5) + "1 KBytes in 3 Files" + Chars(6))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    Config.TYPEOFAREAHEADER = c.Type;
    dir_.Write("FILES.BBS", kOriginalList);
    area_.Sums.Bytes = 2047;
    area_.Sums.Files = 3;
    // Besides comparing, this call leaves HeaderBlockFound false, which sends the next call down
    // the inserting path.
    ASSERT_EQ(original_lines, ListedLines());
    EXPECT_FALSE(area_.HeaderBlockFound);
    MaintainFilesBbsHeaderBlock(area_);
    const std::string with_block = testing::CrLf(c.Block) + "\r\n" + kOriginalList;
    EXPECT_EQ(with_block, List());
    EXPECT_FALSE(testing::PathExists(dir_ / "FILES.TVL"));

    // The next run skips the block and lists the empty line below it, and
    // adds no second block.
    Lines expected = {""};
    expected.insert(expected.end(), original_lines.begin(), original_lines.end());
    EXPECT_EQ(expected, ListedLines());
    EXPECT_TRUE(area_.HeaderBlockFound);
    // With the flag now set, types 1 and 2 return without opening the list. Type 3 opens it, finds
    // its four lines equal to the new ones and writes nothing.
    MaintainFilesBbsHeaderBlock(area_);
    EXPECT_EQ(with_block, List());
  }
  EXPECT_EQ("", console_);
}

// Insertion puts a newly created file in the list's place, so the old permissions survive only
// because they are copied over before the rename. Group write is the bit to watch: another program
// may need it to add to the list.
TEST_F(HeaderBlockFile, ReplacedListKeepsItsPermissions) {
  namespace fs = std::filesystem;
  Config.TYPEOFAREAHEADER = 1;
  dir_.Write("FILES.BBS", kOriginalList);
  fs::permissions(dir_ / "FILES.BBS", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::group_write);
  ListedLines();
  MaintainFilesBbsHeaderBlock(area_);
  // Without this check the test would pass on a list that was never replaced, since that one has
  // its permissions anyway.
  ASSERT_NE(kOriginalList, List());
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write,
            fs::status(dir_ / "FILES.BBS").permissions());
}

TEST_F(HeaderBlockFile, Block3GetsTheNewFiguresInPlace) {
  Config.TYPEOFAREAHEADER = 3;
  const Lines first_block = Block3Of(Chars(5) + "1 KBytes in 1 Files" + Chars(6));
  dir_.Write("FILES.BBS", testing::CrLf(first_block) + "\r\n" + kOriginalList);
  // Needed for its effect on HeaderBlockFound; without it the next call would put a second block
  // above the first.
  ListedLines();
  ASSERT_TRUE(area_.HeaderBlockFound);
  area_.Record.Name = "Games and more";
  area_.Record.AccessLevel = 5;
  area_.Sums.Bytes = 10.0 * 1024 * 1024;
  area_.Sums.Files = 12345;
  MaintainFilesBbsHeaderBlock(area_);
  // The new values take the same widths as the old: the 14 characters of the name get 16 and 17
  // blanks in 47, and the 27 of the figures get 1 and 2 in 30. The file therefore keeps its length
  // and the list below does not move.
  Lines block = Block3("12   ", Chars(16) + "Games and more" + Chars(17), "5     ", Chars(1) + "10240 KBytes in 12345 Files" + Chars(2));
  EXPECT_EQ(testing::CrLf(block) + "\r\n" + kOriginalList, List());
  // Blocks 1 and 2 carry no figures and are never rewritten.
  Config.TYPEOFAREAHEADER = 2;
  // The area is called "Games and more" by now, while this block still says "Games". A rewrite
  // would change the name, so equal bytes afterwards prove that none took place.
  const std::string block2 = testing::CrLf(Block2(Chars(16) + "Games" + Chars(16))) + "\r\n" + kOriginalList;
  dir_.Write("FILES.BBS", block2);
  ListedLines();
  ASSERT_TRUE(area_.HeaderBlockFound);
  MaintainFilesBbsHeaderBlock(area_);
  EXPECT_EQ(block2, List());
  EXPECT_EQ("", console_);
}

TEST_F(HeaderBlockFile, Block3NotInItsWrittenFormIsLeftAlone) {
  Config.TYPEOFAREAHEADER = 3;
  area_.Sums.Files = 1;
  const Lines block = Block3Of(Chars(5) + "1 KBytes in 1 Files" + Chars(6));
  const std::string variants[] = {
      // Line ends changed by an editor, a line edited, a short file.
      block[0] + "\n" + block[1] + "\n" + block[2] + "\n" + block[3] + "\n" + block[4] + "\n\nUTILS.ZIP  x\n",
      block[0] + "\r\n" + block[1] + "\r\n" + "edited by the sysop\r\n" + block[3] + "\r\n" + block[4] + "\r\n",
      block[0] + "\r\n" + block[1] + "\r\n",
  };
  for (const std::string& variant : variants) {
    dir_.Write("FILES.BBS", variant);
    console_.clear();
    // Set by hand, so that the refreshing path is taken whatever the first line of the variant
    // looks like.
    area_.HeaderBlockFound = true;
    MaintainFilesBbsHeaderBlock(area_);
    EXPECT_EQ(variant, List());
    EXPECT_EQ("Header block not written into " + area_.Record.ListPath + " (its block has been changed)\n", console_);
  }
}

// The steps share one directory and one area, and HeaderBlockFound stays false throughout, so each
// call tries a fresh insertion. Each step puts its own list in place first.
TEST_F(HeaderBlockFile, FailuresLeaveTheListAsItWas) {
  Config.TYPEOFAREAHEADER = 1;
  dir_.Write("FILES.BBS", kOriginalList);
  // A file of the working name is never overwritten, nor a link there
  // followed: the block goes through the next free name.
  dir_.Write("files.tvl", "the sysop's own file");
  dir_.Write("victim", "someone else's file");
  // Opening this name for writing in the ordinary way would follow the link and overwrite its
  // target, so the test looks at the contents of victim as well.
  std::filesystem::create_symlink(dir_ / "victim", dir_ / "FILES~1.TVL");
  MaintainFilesBbsHeaderBlock(area_);
  // The first line end closes the last block line and the second is the separating empty line;
  // from there on the list must be byte for byte what it was.
  EXPECT_TRUE(List().ends_with("\r\n\r\n" + kOriginalList)) << List();
  EXPECT_NE(kOriginalList, List());
  EXPECT_EQ("the sysop's own file", testing::ReadFileBytes(dir_ / "files.tvl"));
  EXPECT_EQ("someone else's file", testing::ReadFileBytes(dir_ / "victim"));
  EXPECT_FALSE(testing::PathExists(dir_ / "FILES~2.TVL"));
  EXPECT_EQ("", console_);
  for (const char* name : {"files.tvl", "FILES~1.TVL", "victim"}) std::filesystem::remove(dir_ / name);

  // A write that fails half-way (here: the file size limit) removes the
  // new file and keeps the list.
  console_.clear();
  // The new file would need 245 bytes for the block and its empty line plus over 4000 for the
  // list, so a limit of 2000 stops it part of the way. The list itself must be written before the
  // limit is lowered, as it exceeds it too.
  const std::string big_list = kOriginalList + Chars(4000, 'y');
  dir_.Write("FILES.BBS", big_list);
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  // By default this signal ends the process when a write passes the limit. Ignored, it lets the
  // write return an error, which is the path to be tested.
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = old_limit;
  // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one to
  // its old value afterwards.
  limit.rlim_cur = 2000;
  setrlimit(RLIMIT_FSIZE, &limit);
  MaintainFilesBbsHeaderBlock(area_);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(big_list, List());
  EXPECT_FALSE(testing::PathExists(dir_ / "FILES.TVL"));
  EXPECT_TRUE(console_.starts_with("Header block not written into " + area_.Record.ListPath + " (#")) << console_;

  // A list named like the temporary file, and a list that is gone.
  console_.clear();
  // The working name is the list's name with its extension exchanged for .TVL, which here gives
  // the list itself. Insertion must refuse before it creates anything.
  area_.Record.ListPath = dir_ / "AREA.TVL";
  dir_.Write("AREA.TVL", kOriginalList);
  MaintainFilesBbsHeaderBlock(area_);
  EXPECT_EQ(kOriginalList, List());
  EXPECT_EQ("Header block not written into " + area_.Record.ListPath + " (its own name ends in .TVL)\n", console_);
  console_.clear();
  // Opening for reading fails with error 2, no such file, and the attempt must not create the list
  // either.
  area_.Record.ListPath = dir_ / "GONE.BBS";
  MaintainFilesBbsHeaderBlock(area_);
  EXPECT_FALSE(testing::PathExists(dir_ / "GONE.BBS"));
  EXPECT_EQ("Header block not written into " + area_.Record.ListPath + " (#2)\n", console_);
}

// The list has no block and the flag is unset, so any setting taken as valid would insert one and
// show up at once. Type 4 is tried because the range ends at 3.
TEST_F(HeaderBlockFile, NothingHappensWithoutAddheaderOrABlockType) {
  dir_.Write("FILES.BBS", kOriginalList);
  for (auto [add, type] : {std::pair{false, 3}, std::pair{true, 0}, std::pair{true, 4}}) {
    Config.ADDHEADER = add;
    Config.TYPEOFAREAHEADER = uint8_t(type);
    MaintainFilesBbsHeaderBlock(area_);
    EXPECT_EQ(kOriginalList, List());
  }
  EXPECT_EQ("", console_);
}

// ---- the file database --------------------------------------------------------

std::string Record(std::string_view name, uint32_t text_position) {
  // A file record of 194 bytes with its text position at offset 170. An empty name makes the first
  // byte zero, which is what marks a comment record. The filler bytes are not zero, so a record
  // moved or overwritten by mistake shows in the comparison.
  std::string record;
  AppendPascal(record, name, 12);
  record.append(170 - record.size(), '\x11');  // fields the block never reads
  AppendLong(record, text_position);
  record.append(194 - record.size(), '\x22');
  return record;
}

// A comment record as insertion must write it: zero throughout except for the position, 170 + 4 +
// 20 = 194 bytes. The zero first byte stands for the empty name.
std::string CommentRecord(uint32_t text_position) {
  std::string record(170, '\0');
  AppendLong(record, text_position);
  return record + Chars(20, '\0');
}

// Adds a small file database to the list fixture: a header file with one comment record and one
// file record, and a text file holding their two texts. They lie in different directories, so the
// working file for the header is expected under HDR.
class HeaderBlockDatabase : public HeaderBlockFile {
 protected:
  void SetUp() override {
    HeaderBlockFile::SetUp();
    dir_.MakeDir("HDR");
    dir_.MakeDir("TXT");
    header_ = dir_ / "HDR/FDB12.HDR";
    text_ = dir_ / "TXT/FDB12.TXT";
    // The second record points at 13 because "Comment text" takes 12 bytes and its zero one more.
    // The length 27 is given below because the literal contains that zero and would otherwise end
    // there.
    original_header_ = Record("", 0) + Record("UTILS.ZIP", 13);
    // The last text ends with the file, without its zero byte.
    original_text_ = std::string("Comment text\0Tools\r\nfor all", 27);
    dir_.Write("HDR/FDB12.HDR", original_header_);
    dir_.Write("TXT/FDB12.TXT", original_text_);
  }
  std::string Header() { return testing::ReadFileBytes(header_); }
  std::string Text() { return testing::ReadFileBytes(text_); }

  std::string header_, text_, original_header_, original_text_;
};

// The old text has 27 bytes and gets a zero, so the block starts at 28. Its lines take 80 bytes
// each with the CR: records 1 to 5 point at 28, 108, 188, 268 and 348, and the separating comment
// at 428.
TEST_F(HeaderBlockDatabase, InsertedAsCommentRecordsAndRefreshedInPlace) {
  Config.TYPEOFAREAHEADER = 3;
  area_.Sums.Bytes = 5000;
  area_.Sums.Files = 1;
  MaintainFileDatabaseHeaderBlock(area_, header_, text_);
  const Lines block = Block3Of(Chars(5) + "4 KBytes in 1 Files" + Chars(6));
  // A zero first ends the last text; then one text per line with its CR,
  // and the empty comment's zero.
  std::string texts = original_text_ + std::string(1, '\0');
  std::string records;
  // Each position is taken before its line is appended, so it is the offset at which that text
  // begins.
  for (const std::string& line : block) {
    records += CommentRecord(uint32_t(texts.size()));
    texts += line + "\r";
  }
  records += CommentRecord(uint32_t(texts.size()));
  texts.push_back('\0');
  // The old records follow unchanged: their positions stay valid because the text file was only
  // added to at its end.
  EXPECT_EQ(records + original_header_, Header());
  EXPECT_EQ(texts, Text());
  EXPECT_FALSE(testing::PathExists(dir_ / "HDR/FDB12.TVL"));

  // Later runs: the same figures change nothing, new ones only the texts
  // of records 2 and 4.
  area_.HeaderBlockFound = true;
  MaintainFileDatabaseHeaderBlock(area_, header_, text_);
  EXPECT_EQ(texts, Text());
  area_.Sums.Bytes = 2048 * 1024;
  area_.Sums.Files = 20;
  area_.Record.AreaNumber = 3;
  MaintainFileDatabaseHeaderBlock(area_, header_, text_);
  const Lines fresh = Block3("3    ", Chars(21) + "Games" + Chars(21), "100   ", Chars(3) + "2048 KBytes in 20 Files" + Chars(4));
  const size_t first = original_text_.size() + 1;
  // Text 2 starts 80 bytes after the first, at 108, and text 4 starts 240 after it, at 268.
  // Replacing 79 bytes leaves the CR behind each one alone.
  texts.replace(first + 80, 79, fresh[1]);
  texts.replace(first + 240, 79, fresh[3]);
  EXPECT_EQ(texts, Text());
  EXPECT_EQ(records + original_header_, Header());
  EXPECT_EQ("", console_);
}

// The old text already ends in a zero, so the block starts right at its end, 28. The three lines
// are followed by a fourth record for the separating comment, at 28 + 240 = 268.
TEST_F(HeaderBlockDatabase, TextEndingInItsZeroGetsNoOtherAndBlock1HasThreeRecords) {
  Config.TYPEOFAREAHEADER = 1;
  original_text_.push_back('\0');
  dir_.Write("TXT/FDB12.TXT", original_text_);
  MaintainFileDatabaseHeaderBlock(area_, header_, text_);
  const Lines block = Block1(Chars(17) + "Games" + Chars(18));
  const uint32_t at = uint32_t(original_text_.size());
  EXPECT_EQ(CommentRecord(at) + CommentRecord(at + 80) + CommentRecord(at + 160) + CommentRecord(at + 240) +
                original_header_,
            Header());
  EXPECT_EQ(original_text_ + block[0] + "\r" + block[1] + "\r" + block[2] + "\r" + std::string(1, '\0'), Text());
}

TEST_F(HeaderBlockDatabase, FailuresLeaveBothFilesAsTheyWere) {
  Config.TYPEOFAREAHEADER = 3;
  // A file of the working name is never written: the block goes through
  // the next free name.
  dir_.Write("HDR/FDB12.TVL", "kept");
  MaintainFileDatabaseHeaderBlock(area_, header_, text_);
  EXPECT_NE(original_header_, Header());
  EXPECT_TRUE(Header().ends_with(original_header_));
  EXPECT_EQ("kept", testing::ReadFileBytes(dir_ / "HDR/FDB12.TVL"));
  EXPECT_FALSE(testing::PathExists(dir_ / "HDR/FDB12~1.TVL"));
  EXPECT_EQ("", console_);
  // The insertion above changed both files, so both are put back before the next step.
  dir_.Write("HDR/FDB12.HDR", original_header_);
  dir_.Write("TXT/FDB12.TXT", original_text_);

  // A refresh over records that are not the block's own writes nothing.
  console_.clear();
  // Forces a refresh of a database that has no block. Its header holds 2 * 194 = 388 bytes where
  // four records, 776 bytes, are to be read, so the refresh gives up before it opens the text
  // file.
  area_.HeaderBlockFound = true;
  MaintainFileDatabaseHeaderBlock(area_, header_, text_);
  EXPECT_EQ(original_header_, Header());
  EXPECT_EQ(original_text_, Text());
  EXPECT_EQ("Header block not written into " + header_ + " (its block has been changed)\n", console_);
}

}  // namespace
}  // namespace tarvel
