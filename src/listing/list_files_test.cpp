// list_files_test.cpp -- Tests of the list files: names, heading, closing and the final move.
#include "listing/list_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "areas/area_record.h"
#include "areas/area_source.h"
#include "config/config_reader.h"
#include "driver/exit_procedure.h"
#include "render/templates.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/run_state.h"

namespace tarvel {
namespace {

using testing::CrLf;
using testing::PathExists;
using testing::FileSizeLimit;
using testing::ReadFileBytes;
using testing::ScratchDir;

using testing::CodeOf;

// Drive C is a scratch directory holding C:\BBS; the clock is fixed.
class ListFilesTest : public ::testing::Test {
 protected:
  // Also called in the middle of a test that needs fresh globals for a second run, so it has to
  // work when BBS is already there.
  void SetUp() override {
    testing::ResetRunGlobals();
    setenv("TARVEL_NOW", "1995-01-09 14:05:09", 1);
    setenv("TARVEL_DRIVE_C", dir.Path().c_str(), 1);
    dir.MakeDir("BBS");
  }
  // Lists a test left open are let go while drive C still points at the scratch directory.
  void TearDown() override {
    lists_ = ListFiles{};
    unsetenv("TARVEL_NOW");
    unsetenv("TARVEL_DRIVE_C");
  }
  // Names and wanted flags are set together because these tests do not read a configuration;
  // setting one without the other would give a list that is wanted but has no name, or the
  // reverse.
  void WantLists(bool all, bool fresh) {
    Config.ALLFILE = all ? "C:\\BBS\\ALLFILES.LST" : "";
    Config.NEWFILE = fresh ? "C:\\BBS\\NEWFILES.LST" : "";
    Derived.AllListWanted = all;
    Derived.NewListWanted = fresh;
  }
  // Declared before the lists, so it is destroyed after them.
  ScratchDir dir;
  ListFiles lists_;  // the allfiles and newfiles lists
};

// The title must come already centred to 77 columns. The second line fills the same width: 11
// blanks, 11 characters of "Created by ", 44 of version and time, then 11 blanks, of which 10
// belong to the text and one comes from padding it to 55.
std::string Heading(const std::string& title) {
  return CrLf({
      "\xD5" + std::string(77, '\xCD') + "\xB8",
      "\xB3" + title + "\xB3",
      "\xB3" + std::string(11, ' ') + "Created by Tarvel/2 2.00b8 on Mon 09 Jan 95 at 14:05:09" + std::string(11, ' ') +
          "\xB3",
      "\xD4" + std::string(77, '\xCD') + "\xBE",
      "",
  });
}

TEST_F(ListFilesTest, ListsAreWrittenUnderTemporaryNamesWithTheirHeading) {
  WantLists(true, true);
  // The detour through SUB must be gone from both the final and the temporary name, although no
  // such directory is made.
  Config.NEWFILE = "C:\\BBS\\SUB\\..\\NEWFILES.LST";
  Config.BBSNAME = "The Thirty-Five Character BBS Name!";  // full 35 characters
  ASSERT_EQ(35u, Config.BBSNAME.size());
  OpenListFiles(lists_);
  EXPECT_EQ("C:\\BBS\\ALLFILES.LST", ListFileName(ListKind::All));
  EXPECT_EQ("C:\\BBS\\NEWFILES.LST", ListFileName(ListKind::New));
  EXPECT_EQ("C:\\BBS\\ALLFILES.A$$", TemporaryListName(ListKind::All));
  EXPECT_EQ("C:\\BBS\\NEWFILES.N$$", TemporaryListName(ListKind::New));
  CloseListFile(lists_, ListKind::All);
  CloseListFile(lists_, ListKind::New);
  // Title and name take 21 + 35 = 56 of the 77 columns. Of the 21 blanks left, the odd one goes to
  // the right: 10 before, 11 after.
  EXPECT_EQ(Heading(std::string(10, ' ') + "Allfiles listing for " + Config.BBSNAME + std::string(11, ' ')),
            ReadFileBytes(dir / "BBS/ALLFILES.A$$"));
  EXPECT_EQ(Heading(std::string(10, ' ') + "Newfiles listing for " + Config.BBSNAME + std::string(11, ' ')),
            ReadFileBytes(dir / "BBS/NEWFILES.N$$"));
  // Closing finishes the bytes but leaves the temporary name; the final one appears with
  // MoveListsToFinalNames.
  EXPECT_FALSE(PathExists(dir / "BBS/ALLFILES.LST"));
}

TEST_F(ListFilesTest, ConfiguredNameGivesFinalAndTemporaryNames) {
  // The configuration as a sysop writes it: lower case, another extension.
  dir.Write("BBS/FILECFG.DAT", "");
  dir.Write("TARVEL.CTL", "BBS QUICKBBS276\r\nBBSPATH c:\\bbs\r\nALLFILE c:\\bbs\\allfiles.txt\r\n");
  std::string config_name = dir / "TARVEL.CTL";
  ResetAreaSource();
  ReadConfiguration(config_name);
  OpenListFiles(lists_);
  CloseListFile(lists_, ListKind::All);
  ResetAreaSource();
  // The name typed as c:\bbs\allfiles.txt is held in capitals with the extension LST, and the
  // temporary name follows from that.
  EXPECT_EQ("C:\\BBS\\ALLFILES.LST", Config.ALLFILE);
  EXPECT_EQ("C:\\BBS\\ALLFILES.A$$", TemporaryListName(ListKind::All));
  EXPECT_TRUE(PathExists(dir / "BBS/ALLFILES.A$$"));
  // The control file has no NEWFILE line, so only the allfiles list is wanted.
  EXPECT_FALSE(Derived.NewListWanted);
}

TEST_F(ListFilesTest, OnlyWantedListsAreCreated) {
  WantLists(false, true);
  OpenListFiles(lists_);
  // This list was never opened, so it has nothing pending and closing it returns at once.
  CloseListFile(lists_, ListKind::All);
  CloseListFile(lists_, ListKind::New);
  MoveListsToFinalNames(lists_);
  EXPECT_TRUE(PathExists(dir / "BBS/NEWFILES.LST"));
  EXPECT_FALSE(PathExists(dir / "BBS/ALLFILES.A$$"));
  EXPECT_FALSE(PathExists(dir / "BBS/ALLFILES.LST"));
}

TEST_F(ListFilesTest, LongExpandedNamesAreKeptWhole) {
  // These directories alone come to 75 characters, so the full name passes 60 whatever the scratch
  // directory is called.
  std::string deep = "a-rather-long-directory-name/another-long-directory-name/and-one-more-level";
  dir.MakeDir(deep);
  Config.ALLFILE = dir / (deep + "/ALLFILES.LST");
  Derived.AllListWanted = true;
  ASSERT_GT(Config.ALLFILE.size(), 60u);
  const std::string expected = Config.ALLFILE;
  OpenListFiles(lists_);
  CloseListFile(lists_, ListKind::All);
  MoveListsToFinalNames(lists_);
  // Opening and moving must not write a shortened name back into the configuration.
  EXPECT_EQ(expected, Config.ALLFILE);
  EXPECT_TRUE(PathExists(dir / (deep + "/ALLFILES.LST")));
}

TEST_F(ListFilesTest, ListThatCannotBeCreatedEnds600Or601) {
  // The directory MISSING is never made, so the working file beside the final name cannot be
  // created.
  Config.ALLFILE = "C:\\MISSING\\ALLFILES.LST";
  Derived.AllListWanted = true;
  EXPECT_EQ(600, CodeOf([this] { OpenListFiles(lists_); }));
  // Clears the name and flag of the first half; otherwise the allfiles list would fail again with
  // 600 before the newfiles list is tried.
  SetUp();
  WantLists(true, false);
  Config.NEWFILE = "C:\\MISSING\\NEWFILES.LST";
  Derived.NewListWanted = true;
  EXPECT_EQ(601, CodeOf([this] { OpenListFiles(lists_); }));
  // OpenListFiles does not undo the lists it has already created when a later one fails; removing
  // them is left to DiscardListFiles.
  EXPECT_TRUE(PathExists(dir / "BBS/ALLFILES.A$$"));  // the allfiles list came first
}

TEST_F(ListFilesTest, ARunWithoutAreasLeavesAFinishedListInPlaceOfTheOld) {
  WantLists(true, false);
  dir.Write("BBS/ALLFILES.LST", "old list");
  dir.Write("head.tpl", "Header line\r\n");
  Config.ALLHEAD = dir / "head.tpl";
  OpenListFiles(lists_);
  // Header and end follow each other with no area between them, so the totals come from an empty
  // AreaState and read zero.
  WriteListHeader(lists_, ListKind::All);
  WriteListEnd(lists_, AreaState{}, ListKind::All);
  CloseListFile(lists_, ListKind::All);
  EXPECT_EQ("old list", ReadFileBytes(dir / "BBS/ALLFILES.LST"));  // untouched until the move
  MoveListsToFinalNames(lists_);
  // The board name here is the one in force after the globals are reset. 21 + 22 = 43 characters
  // leave 34 blanks, 17 on each side.
  const std::string title = std::string(17, ' ') + "Allfiles listing for Quillmark Development!" + std::string(17, ' ');
  EXPECT_EQ(Heading(title) + CrLf({"Header line", "", "0 Files, 0.0 MegaBytes"}),
            ReadFileBytes(dir / "BBS/ALLFILES.LST"));
  EXPECT_FALSE(PathExists(dir / "BBS/ALLFILES.A$$"));
}

TEST_F(ListFilesTest, RunEndingWithAnErrorLeavesTheOldList) {
  WantLists(true, false);
  dir.Write("BBS/ALLFILES.LST", "old list");
  // This template is never written, so the run ends while the list's end is being made, before any
  // close or move.
  Config.ALLTAIL = dir / "vanished.tpl";
  OpenListFiles(lists_);
  EXPECT_EQ(616, CodeOf([this] { WriteListEnd(lists_, AreaState{}, ListKind::All); }));
  EXPECT_EQ("old list", ReadFileBytes(dir / "BBS/ALLFILES.LST"));
  // The unfinished list stays under its temporary name, as ending the run this way does not
  // discard it here.
  EXPECT_TRUE(PathExists(dir / "BBS/ALLFILES.A$$"));
}

TEST_F(ListFilesTest, MissingTemporaryListKeepsTheOldListAndFails) {
  WantLists(true, true);
  dir.Write("BBS/ALLFILES.LST", "old list");
  OpenListFiles(lists_);
  CloseListFile(lists_, ListKind::All);
  CloseListFile(lists_, ListKind::New);
  // Takes the closed list away behind the program's back, so the rename has no source and fails
  // with system error 2.
  std::filesystem::remove(dir / "BBS/ALLFILES.A$$");
  // The first error is kept while the loop goes on to the newfiles list, and being below 255 it
  // becomes the exit code itself.
  EXPECT_EQ(2, CodeOf([this] { MoveListsToFinalNames(lists_); }));
  EXPECT_EQ("old list", ReadFileBytes(dir / "BBS/ALLFILES.LST"));
  EXPECT_TRUE(PathExists(dir / "BBS/NEWFILES.LST"));  // the other list still moved
}

TEST_F(ListFilesTest, FailedListWriteEndsWith101) {
  WantLists(true, false);
  dir.Write("BBS/ALLFILES.LST", "old list");
  OpenListFiles(lists_);
  {
    // The file system takes no more than a few bytes from here on.
    FileSizeLimit limit(64);
    // Written outside CodeOf, since a failed write is not expected to end the run here; it comes
    // to light when the list is closed.
    WriteListLine(lists_, ListKind::All, std::string(200, 'x'));
    EXPECT_EQ(101, CodeOf([this] { CloseListFile(lists_, ListKind::All); }));
  }
  EXPECT_EQ("old list", ReadFileBytes(dir / "BBS/ALLFILES.LST"));
  // CloseListFile aborts the working file before it ends the run, so no cut-off list is left
  // behind.
  EXPECT_FALSE(PathExists(dir / "BBS/ALLFILES.A$$"));
}

TEST_F(ListFilesTest, DiscardRemovesTheTemporaryLists) {
  WantLists(true, true);
  dir.Write("BBS/ALLFILES.LST", "old list");
  OpenListFiles(lists_);
  // Both lists are still open here: discarding needs no close first, and it never touches the
  // final names.
  DiscardListFiles(lists_);
  EXPECT_FALSE(PathExists(dir / "BBS/ALLFILES.A$$"));
  EXPECT_FALSE(PathExists(dir / "BBS/NEWFILES.N$$"));
  EXPECT_EQ("old list", ReadFileBytes(dir / "BBS/ALLFILES.LST"));
}

}  // namespace
}  // namespace tarvel
