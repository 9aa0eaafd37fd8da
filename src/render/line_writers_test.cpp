// line_writers_test.cpp -- Tests of the list and area line writers and the area part files.
#include "render/line_writers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "areas/area_record.h"
#include "config/config_record.h"
#include "driver/exit_procedure.h"
#include "render/templates.h"
#include "util/datetime.h"
#include "util/text.h"
#include "test_support.h"

namespace tarvel {
namespace {

using testing::CrLf;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::ScratchDir;

// Checks how lines reach the ALL and NEW lists, both directly and through the part files that hold
// one area's lines until FinishAreaInList moves them across. Each test works on global state
// (Config, Derived, Flags, Area, AreaSums, Lists), which SetUp resets and fills for an area
// "Games", number 3. The clock is pinned through TARVEL_NOW because part files are named after the
// current timestamp. Tests open the lists, create the parts, write, finish the area and then
// compare bytes on disk.
class LineWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ResetRunGlobals();
    setenv("TARVEL_NOW", "1995-01-09 14:05:09", 1);
    Derived.AllListWanted = Derived.NewListWanted = true;
    dir.MakeDir("tmp");
    Config.TEMPPATH = dir / "tmp/";
    Area.AreaNumber = 3;
    Area.Name = "Games";
  }
  void TearDown() override {
    DiscardAreaPartFiles();
    // Lists outlives the fixture, so files a test left open are dropped here, before `dir` goes
    // and the next test starts.
    Lists = ListOutputs{};
    unsetenv("TARVEL_NOW");
  }
  void OpenLists() {
    ASSERT_EQ(0, Lists.AllList.Open(dir / "all.lst", OpenMode::Create));
    ASSERT_EQ(0, Lists.NewList.Open(dir / "new.lst", OpenMode::Create));
  }
  // Closes the file before reading it back, so a test calls this only after its last write to that
  // file.
  std::string Bytes(OutputFile& file) {
    std::string name = file.Name();
    file.Close();
    return ReadFileBytes(name);
  }
  // Mirrors the expected naming: the number in hex plus ".ALL" or ".NEW", inside the TEMPPATH that
  // SetUp chose.
  std::string PartName(uint32_t number, const char* extension) { return dir / ("tmp/" + HexLong(number) + extension); }
  ScratchDir dir;
};

TEST_F(LineWriterTest, WritersHonourWantedListsAndExcludedAreas) {
  struct Case {
    bool all_wanted, new_wanted, excluded;
    std::string all_list, new_list, all_part, new_part;
  } cases[] = {
      {true, true, false, "L\r\n", "L\r\n", "A\r\n", "A\r\n"},
      {true, false, false, "L\r\n", "", "A\r\n", ""},
      {false, true, false, "", "L\r\n", "", "A\r\n"},
      // An excluded area reaches no part file; the list lines still go in.
      {true, true, true, "L\r\n", "L\r\n", "", ""},
  };
  for (const Case& c : cases) {
    // gtest runs SetUp once per test, so each further case calls it again to start from fresh
    // globals; Bytes has closed the previous case's files by then.
    SetUp();
    OpenLists();
    ASSERT_EQ(0, Lists.AllPart.Open(dir / "all.part", OpenMode::Create));
    ASSERT_EQ(0, Lists.NewPart.Open(dir / "new.part", OpenMode::Create));
    Derived.AllListWanted = c.all_wanted;
    Derived.NewListWanted = c.new_wanted;
    Flags.ExcludedFromLists = c.excluded;
    // "L" goes to the list and "A" to the part, so a line landing in the wrong file shows up in
    // the comparison.
    for (ListKind list : {ListKind::All, ListKind::New}) {
      WriteListLine(list, "L");
      WriteAreaLine(list, "A");
    }
    EXPECT_EQ(c.all_list, Bytes(Lists.AllList));
    EXPECT_EQ(c.new_list, Bytes(Lists.NewList));
    EXPECT_EQ(c.all_part, Bytes(Lists.AllPart));
    EXPECT_EQ(c.new_part, Bytes(Lists.NewPart));
  }
}

TEST_F(LineWriterTest, LongLinesKeepTheirLineEnd) {
  OpenLists();
  const std::string line255(255, 'x');
  // The three lengths sit just below, at and above the limit: 254 and 255 stay whole, 257 loses
  // its last two characters.
  WriteListLine(ListKind::All, std::string(254, 'y'));
  WriteListLine(ListKind::All, line255);
  WriteListLine(ListKind::All, line255 + "zz");  // cut to 255
  EXPECT_EQ(CrLf({std::string(254, 'y'), line255, line255}), Bytes(Lists.AllList));
}

TEST_F(LineWriterTest, PartFilesAreCreatedExclusivelyUnderFreshNames) {
  const uint32_t now = uint32_t(NowTimestamp());
  // Another user's file and a planted link take the first names.
  dir.Write("tmp/" + HexLong(now) + ".ALL", "someone else's");
  dir.Write("victim", "keep me");
  // The link points at an existing file: creation that followed it would overwrite "keep me",
  // which is checked below.
  std::filesystem::create_symlink(dir / "victim", PartName(now, ".NEW"));
  ASSERT_EQ(0, CreateAreaPartFiles());
  // Both names for `now` are taken, so the pair moves on to the next number, with the two
  // extensions still sharing it.
  EXPECT_EQ(PartName(now + 1, ".ALL"), AreaPartName(ListKind::All));
  EXPECT_EQ(PartName(now + 1, ".NEW"), AreaPartName(ListKind::New));
  WriteAreaLine(ListKind::All, "entry");
  WriteAreaLine(ListKind::New, "entry");
  Lists.AllPart.Close();
  Lists.NewPart.Close();
  EXPECT_EQ("someone else's", ReadFileBytes(PartName(now, ".ALL")));
  EXPECT_EQ("keep me", ReadFileBytes(dir / "victim"));
  EXPECT_EQ("entry\r\n", ReadFileBytes(PartName(now + 1, ".NEW")));
}

TEST_F(LineWriterTest, PartFilesOnlyForEnabledListsOfListedAreas) {
  const uint32_t now = uint32_t(NowTimestamp());
  Derived.NewListWanted = false;
  ASSERT_EQ(0, CreateAreaPartFiles());
  EXPECT_TRUE(PathExists(PartName(now, ".ALL")));
  EXPECT_FALSE(PathExists(PartName(now, ".NEW")));
  // The first part must go before the excluded case, which expects an empty tmp directory.
  DiscardAreaPartFiles();
  EXPECT_FALSE(PathExists(PartName(now, ".ALL")));

  Derived.NewListWanted = true;
  Flags.ExcludedFromLists = true;
  // Creating nothing for an excluded area still counts as success.
  ASSERT_EQ(0, CreateAreaPartFiles());
  EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));

  Flags.ExcludedFromLists = false;
  Config.TEMPPATH = dir / "no-such-dir/";
  EXPECT_NE(0, CreateAreaPartFiles());
}

TEST_F(LineWriterTest, PartFilesGoToTheCurrentDirectoryWithoutTempPath) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  Config.TEMPPATH.clear();
  int error = CreateAreaPartFiles();
  // The name is relative here, and is read while the part still exists. Checks wait until the old
  // working directory is back.
  std::string name = AreaPartName(ListKind::All);
  bool exists = PathExists(dir / name);
  DiscardAreaPartFiles();
  std::filesystem::current_path(before);
  EXPECT_EQ(0, error);
  EXPECT_EQ(HexLong(uint32_t(NowTimestamp())) + ".ALL", name);
  EXPECT_TRUE(exists);
}

TEST_F(LineWriterTest, FinishAreaPutsHeaderThenPartIntoTheList) {
  OpenLists();
  Config.TYPEOFAREAHEADER = 0;
  Config.EXCLDEFAULTAREAHDR = false;
  dir.Write("hdr.tpl", "== @NAME: @AREAFILE files ==\r\n");
  Config.ALLAREA = dir / "hdr.tpl";
  Config.NEWAREA = dir / "hdr.tpl";
  ASSERT_EQ(0, CreateAreaPartFiles());
  // The names are saved now because AreaPartName returns an empty string once the area is
  // finished.
  const std::string all_part = AreaPartName(ListKind::All), new_part = AreaPartName(ListKind::New);
  // A part larger than the copy block travels whole.
  const std::string entry(99, 'e');
  // 1000 lines of 99 characters plus CR LF make 101,000 bytes.
  for (int i = 0; i < 1000; ++i) WriteAreaLine(ListKind::All, entry);
  WriteAreaLine(ListKind::New, "new entry");
  AreaSums.Files = 1000;
  FinishAreaInList(ListKind::All);
  // The NEW part does hold a line, but HasNewFiles was not set: the list stays empty and the part
  // is removed all the same.
  FinishAreaInList(ListKind::New);  // no new files in this area
  std::string expected = CrLf({"== Games: 1000 files =="});
  for (int i = 0; i < 1000; ++i) expected += entry + "\r\n";
  // A blank line closes the area in the list.
  expected += "\r\n";
  EXPECT_EQ(expected, Bytes(Lists.AllList));
  EXPECT_EQ("", Bytes(Lists.NewList));
  EXPECT_FALSE(PathExists(all_part));
  EXPECT_FALSE(PathExists(new_part));
  EXPECT_EQ("", AreaPartName(ListKind::All));
}

TEST_F(LineWriterTest, FinishAreaGivesTheNewfilesListAreasWithNewFiles) {
  OpenLists();
  Config.TYPEOFAREAHEADER = 4;  // no area headers at all
  ASSERT_EQ(0, CreateAreaPartFiles());
  WriteAreaLine(ListKind::New, "new entry");
  // This flag, not the content of the part, lets the area into the NEW list.
  AreaSums.HasNewFiles = true;
  FinishAreaInList(ListKind::New);
  EXPECT_EQ(CrLf({"new entry", ""}), Bytes(Lists.NewList));
}

TEST_F(LineWriterTest, FinishAreaLeavesExcludedAreasAlone) {
  OpenLists();
  Flags.ExcludedFromLists = true;
  ASSERT_EQ(0, CreateAreaPartFiles());
  FinishAreaInList(ListKind::All);
  EXPECT_EQ("", Bytes(Lists.AllList));
}

TEST_F(LineWriterTest, FailedPartWriteEndsWith101) {
  OpenLists();
  // On Linux /dev/full opens normally but fails writes with "no space left", so the error arises
  // after a successful open.
  ASSERT_EQ(0, Lists.AllPart.Open("/dev/full", OpenMode::Create));
  WriteAreaLine(ListKind::All, "entry");
  // Stays 0 if no RunEnded is thrown, which fails the check below.
  int code = 0;
  try {
    FinishAreaInList(ListKind::All);
  } catch (const RunEnded& ended) {
    code = ended.Code;
  }
  EXPECT_EQ(101, code);
}

}  // namespace
}  // namespace tarvel
