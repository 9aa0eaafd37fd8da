// area_parts_test.cpp -- Tests of the list and area line writers and the area parts.
#include "listing/area_parts.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "areas/area_record.h"
#include "driver/exit_procedure.h"
#include "fs/replacing_file.h"
#include "render/templates.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {
namespace {

using testing::CrLf;
using testing::PathExists;
using testing::ReadFileBytes;
using testing::ScratchDir;

// Checks how lines travel from an area's parts into the two finished lists, including lists
// switched off, excluded areas, overlong lines, outgrown parts and a failing disk. One fixture
// holds the area, its parts and the lists, and SetUp puts the shared Config and Derived globals
// into a known state. The full path is OpenLists, CreateAreaPartFiles, WriteAreaLine and then
// FinishAreaInList, after which the Bytes helpers fetch the exact bytes, line ends included, for
// comparison.
class LineWriterTest : public ::testing::Test {
 protected:
  // Runs before each test, and two tests call it again at the start of every loop round. It resets
  // the globals and the area but leaves parts_ and lists_ as they are, so those rounds reopen them
  // themselves.
  void SetUp() override {
    testing::ResetRunGlobals();
    area_ = AreaState{};
    setenv("TARVEL_NOW", "1995-01-09 14:05:09", 1);
    Derived.AllListWanted = Derived.NewListWanted = true;
    dir.MakeDir("tmp");
    Config.TEMPPATH = dir / "tmp/";
    area_.Record.AreaNumber = 3;
    area_.Record.Name = "Games";
  }
  // Lets go of the parts and lists while the scratch directory still exists.
  void TearDown() override {
    DiscardAreaPartFiles(parts_);
    lists_ = ListFiles{};
    unsetenv("TARVEL_NOW");
  }
  // A failed ASSERT leaves only this helper, so the calling test would still run on.
  void OpenLists() {
    ASSERT_EQ(0, static_cast<OutputFile&>(lists_.AllList).Open(dir / "all.lst", OpenMode::Create));
    ASSERT_EQ(0, static_cast<OutputFile&>(lists_.NewList).Open(dir / "new.lst", OpenMode::Create));
  }
  // The name is copied first and the file closed before it is read back, so the comparison sees
  // the finished file. The list takes no more lines afterwards.
  std::string Bytes(OutputFile& file) {
    std::string name = file.Name();
    file.Close();
    return ReadFileBytes(name);
  }
  std::string Bytes(AreaPart& part) { return part.Contents(); }
  AreaState area_;  // the area being listed
  AreaPartFiles parts_;  // the area's parts of the two lists
  ListFiles lists_;  // the allfiles and newfiles lists
  // Declared last and therefore destroyed first, which is why TearDown has to reset lists_ before
  // the members go.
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
    SetUp();
    OpenLists();
    // Both parts are started whatever the case says, so an empty part shows that WriteAreaLine
    // held the line back, not that there was nowhere to put it.
    parts_.All.Start(Config.TEMPPATH);
    parts_.New.Start(Config.TEMPPATH);
    // These settings must follow SetUp, which turns both lists on and replaces area_.
    Derived.AllListWanted = c.all_wanted;
    Derived.NewListWanted = c.new_wanted;
    area_.Flags.ExcludedFromLists = c.excluded;
    for (ListKind list : {ListKind::All, ListKind::New}) {
      WriteListLine(lists_, list, "L");
      WriteAreaLine(parts_, area_, list, "A");
    }
    EXPECT_EQ(c.all_list, Bytes(lists_.AllList));
    EXPECT_EQ(c.new_list, Bytes(lists_.NewList));
    EXPECT_EQ(c.all_part, Bytes(parts_.All));
    EXPECT_EQ(c.new_part, Bytes(parts_.New));
  }
}

TEST_F(LineWriterTest, LongLinesKeepTheirLineEnd) {
  OpenLists();
  // The three lines have 254, 255 and 257 characters: below, at and above the limit. The line end
  // is not counted in the limit, so the longest line takes 257 bytes in the file.
  const std::string line255(255, 'x');
  WriteListLine(lists_, ListKind::All, std::string(254, 'y'));
  WriteListLine(lists_, ListKind::All, line255);
  WriteListLine(lists_, ListKind::All, line255 + "zz");  // cut to 255
  EXPECT_EQ(CrLf({std::string(254, 'y'), line255, line255}), Bytes(lists_.AllList));
}

TEST_F(LineWriterTest, PartsStayInMemoryAndLeaveTempPathAlone) {
  // Whatever another user left in a shared directory stays as it was.
  dir.Write("tmp/" + HexLong(uint32_t(NowTimestamp())) + ".ALL", "someone else's");
  // Writing through the link would change this file, so its untouched text at the end shows that
  // the link was not followed.
  dir.Write("victim", "keep me");
  std::filesystem::create_symlink(dir / "victim", dir / "tmp/link.NEW");
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  EXPECT_TRUE(parts_.All.IsOpen());
  EXPECT_TRUE(parts_.New.IsOpen());
  WriteAreaLine(parts_, area_, ListKind::All, "entry");
  WriteAreaLine(parts_, area_, ListKind::New, "new entry");
  EXPECT_EQ("entry\r\n", Bytes(parts_.All));
  EXPECT_EQ("new entry\r\n", Bytes(parts_.New));
  EXPECT_FALSE(parts_.All.Spilled());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "tmp")) names.push_back(entry.path().filename());
  // A directory iterator promises no order, so the names are sorted before they are compared.
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{HexLong(uint32_t(NowTimestamp())) + ".ALL", "link.NEW"}), names);
  EXPECT_EQ("keep me", ReadFileBytes(dir / "victim"));
}

TEST_F(LineWriterTest, PartsOnlyForEnabledListsOfListedAreas) {
  Derived.NewListWanted = false;
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  EXPECT_TRUE(parts_.All.IsOpen());
  EXPECT_FALSE(parts_.New.IsOpen());
  // Closes the part of the first half, so that the checks below can only see what the second
  // creation opens.
  DiscardAreaPartFiles(parts_);
  EXPECT_FALSE(parts_.All.IsOpen());

  // With both lists wanted again, the exclusion alone accounts for the missing parts.
  Derived.NewListWanted = true;
  area_.Flags.ExcludedFromLists = true;
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  EXPECT_FALSE(parts_.All.IsOpen());
  EXPECT_FALSE(parts_.New.IsOpen());
}

// A part beyond its bound moves into a file nobody can see, in TEMPPATH (or
// the working directory without one), and comes back whole behind the header.
TEST_F(LineWriterTest, OutgrownPartSpillsIntoAnUnnamedFileAndComesBackWhole) {
  // The working directory belongs to the whole process, so it is kept here and put back before the
  // directory made for the second round is removed.
  const std::filesystem::path before = std::filesystem::current_path();
  for (bool with_temp_path : {true, false}) {
    SetUp();
    OpenLists();
    Config.TYPEOFAREAHEADER = 4;  // no area headers: the list holds the part alone
    if (!with_temp_path) {
      dir.MakeDir("cwd");
      std::filesystem::current_path(dir / "cwd");
      Config.TEMPPATH.clear();
    }
    ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
    // The lines take 49 to 51 bytes with their ends. The first twenty make 990 bytes, so the line
    // for i = 20 brings the total to 1040 and passes the bound; all 500 make 25390.
    parts_.All.SetSpillBound(1000);
    std::string expected;
    for (int i = 0; i < 500; ++i) {
      const std::string line = "entry " + std::to_string(i) + std::string(40, 'e');
      WriteAreaLine(parts_, area_, ListKind::All, line);
      expected += line + "\r\n";
    }
    // FinishAreaInList ends the area with an empty line.
    expected += "\r\n";
    EXPECT_TRUE(parts_.All.Spilled());
    // The part has spilled by now, yet the directory shows no entry for it.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    if (!with_temp_path) {
      EXPECT_TRUE(std::filesystem::is_empty(dir / "cwd"));
    }
    FinishAreaInList(lists_, parts_, area_, ListKind::All);
    std::filesystem::current_path(before);
    EXPECT_EQ(expected, Bytes(lists_.AllList)) << with_temp_path;
    EXPECT_FALSE(parts_.All.Spilled());
    // In the first round there is no such directory, which remove_all accepts without an error.
    // The next SetUp makes tmp afresh.
    std::filesystem::remove_all(dir / "cwd");
    std::filesystem::remove_all(dir / "tmp");
  }
}

TEST_F(LineWriterTest, FinishAreaPutsHeaderThenPartIntoTheList) {
  OpenLists();
  Config.TYPEOFAREAHEADER = 0;
  Config.EXCLDEFAULTAREAHDR = false;
  dir.Write("hdr.tpl", "== @NAME: @AREAFILE files ==\r\n");
  Config.ALLAREA = dir / "hdr.tpl";
  Config.NEWAREA = dir / "hdr.tpl";
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  // A part larger than the copy block travels whole.
  const std::string entry(99, 'e');
  // 1000 lines of 101 bytes make 101000 bytes.
  for (int i = 0; i < 1000; ++i) WriteAreaLine(parts_, area_, ListKind::All, entry);
  WriteAreaLine(parts_, area_, ListKind::New, "new entry");
  // The number the header shows for @AREAFILE. It is set after the parts are created, so the
  // header has to be filled in when the area is finished.
  area_.Sums.Files = 1000;
  FinishAreaInList(lists_, parts_, area_, ListKind::All);
  // The new part does hold a line, but HasNewFiles was not set, so neither header nor line reaches
  // the list. The part is closed all the same.
  FinishAreaInList(lists_, parts_, area_, ListKind::New);  // no new files in this area
  std::string expected = CrLf({"== Games: 1000 files =="});
  for (int i = 0; i < 1000; ++i) expected += entry + "\r\n";
  expected += "\r\n";
  EXPECT_EQ(expected, Bytes(lists_.AllList));
  EXPECT_EQ("", Bytes(lists_.NewList));
  EXPECT_FALSE(parts_.All.IsOpen());
  EXPECT_FALSE(parts_.New.IsOpen());
}

TEST_F(LineWriterTest, FinishAreaGivesTheNewfilesListAreasWithNewFiles) {
  OpenLists();
  Config.TYPEOFAREAHEADER = 4;  // no area headers at all
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  WriteAreaLine(parts_, area_, ListKind::New, "new entry");
  // This flag lets the part through; the test above writes the same line without it and gets an
  // empty list.
  area_.Sums.HasNewFiles = true;
  FinishAreaInList(lists_, parts_, area_, ListKind::New);
  EXPECT_EQ(CrLf({"new entry", ""}), Bytes(lists_.NewList));
}

TEST_F(LineWriterTest, FinishAreaLeavesExcludedAreasAlone) {
  OpenLists();
  area_.Flags.ExcludedFromLists = true;
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  // No part was opened for the area, and finishing it adds nothing, not even the closing empty
  // line.
  FinishAreaInList(lists_, parts_, area_, ListKind::All);
  EXPECT_EQ("", Bytes(lists_.AllList));
}

TEST_F(LineWriterTest, FailedSpillEndsWith101) {
  OpenLists();
  ASSERT_EQ(0, CreateAreaPartFiles(parts_, area_));
  HostFile full;
  // On Linux every write to /dev/full fails as if the disk had no space left, while opening it
  // succeeds.
  ASSERT_EQ(0, OpenHostFile("/dev/full", OpenMode::Create, full));
  // The part takes over the open file, and must have it before a line outgrows the bound.
  parts_.All.SpillInto(std::move(full));
  parts_.All.SetSpillBound(10);
  // 28 characters and the line end pass the bound of 10. The call stands outside the try block, so
  // the failure is expected to surface only when the area is finished.
  WriteAreaLine(parts_, area_, ListKind::All, "entry of more than ten bytes");
  // Stays 0 if nothing is thrown, which then fails the check for 101.
  int code = 0;
  try {
    FinishAreaInList(lists_, parts_, area_, ListKind::All);
  } catch (const RunEnded& ended) {
    code = ended.Code;
  }
  EXPECT_EQ(101, code);
  // The log's line after the message says where it could not be written.
  EXPECT_TRUE(OutputFailureText().starts_with("Could not write a temporary file in /")) << OutputFailureText();
}

}  // namespace
}  // namespace tarvel
