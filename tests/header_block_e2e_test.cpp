// header_block_e2e_test.cpp -- The real binary keeping the header block in FILES.BBS lists and file databases.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "areas/area_test_writers.h"
#include "listing/file_database_test_writers.h"
#include "listing/header_block.h"
#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

using Lines = std::vector<std::string>;

std::string Joined(const Lines& lines, std::string_view end) {
  std::string out;
  for (const std::string& line : lines) out.append(line).append(end);
  return out;
}

// Every kind of line end, a line longer than 255 characters and a Ctrl-Z:
// the list keeps every byte of it below the block.
const std::string kOriginalList = "UTILS.ZIP    Great tools\r\n +more of them\nOLD.ZIP      " +
                                  std::string(300, 'x') + "\r\n\r\nGONE.ZIP     Not there\r\nA text line\x1A";

/// A BBS tree with one area, listed by the real binary with its clock fixed.
struct Tree {
  Tree() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
    root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    AddFile("UTILS.ZIP", 3000);
    AddFile("OLD.ZIP", 2000);
  }
  void AddFile(const std::string& name, size_t size) { root.File("FILES/UTILS/" + name, size, 1995, 3, 15, 12, 0, 0, 'z'); }
  testing::RunResult RunWith(const Lines& config) {
    Lines ctl = {"BBS " + bbs, "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"};
    ctl.insert(ctl.end(), config.begin(), config.end());
    root.Config(ctl);
    return root.Run();
  }
  std::string Read(const std::string& path) { return root.Read(path); }
  std::string Lists() { return Read("OUT/ALLFILES.LST") + Read("OUT/NEWFILES.LST"); }
  std::string FilesBbs() { return Read("FILES/UTILS/FILES.BBS"); }

  testing::BbsTree root;  // runs at its clock, 20 March 1995, noon
  std::string bbs = "FLSEARCH.CTL";
};

/// The lists a run without ADDHEADER makes of this FILES.BBS.
std::string ListsOf(const std::string& files_bbs, const Lines& config) {
  Tree control;
  control.root.Write("FILES/UTILS/FILES.BBS", files_bbs);
  testing::RunResult run = control.RunWith(config);
  EXPECT_EQ(0, run.Status) << run.Output;
  return control.Lists();
}

TEST(HeaderBlockRun, EachTypeIsAddedOnceAndNeverReachesTheLists) {
  for (int type = 1; type <= 3; ++type) {
    SCOPED_TRACE(type);
    const Lines config = {"TYPEOFAREAHEADER " + std::to_string(type)};
    Lines with_block = config;
    with_block.push_back("ADDHEADER");
    Tree tree;
    tree.root.Write("FILES/UTILS/FILES.BBS", kOriginalList);

    testing::RunResult run = tree.RunWith(with_block);
    ASSERT_EQ(0, run.Status) << run.Output;
    const std::string block =
        Joined(BuildHeaderBlockLines(uint8_t(type), 1, "Utilities", 10, 5000, 2), "\r\n") + "\r\n";
    EXPECT_EQ(block + kOriginalList, tree.FilesBbs());
    EXPECT_FALSE(testing::PathExists(tree.root / "FILES/UTILS/FILES.TVL"));
    // The block is added after the area was listed from the list as it was.
    EXPECT_EQ(ListsOf(kOriginalList, config), tree.Lists());

    // The next runs skip the block: the lists show the empty line below it
    // and nothing else of it, and no second block is added.
    for (int again = 0; again < 2; ++again) {
      run = tree.RunWith(with_block);
      ASSERT_EQ(0, run.Status) << run.Output;
      EXPECT_EQ(block + kOriginalList, tree.FilesBbs());
      EXPECT_EQ(ListsOf("\r\n" + kOriginalList, config), tree.Lists());
    }
  }
}

TEST(HeaderBlockRun, Block3FollowsTheAreaAndOtherTypesStack) {
  Tree tree;
  const std::string list = "UTILS.ZIP    Great tools\r\nOLD.ZIP      Old\r\n";
  tree.root.Write("FILES/UTILS/FILES.BBS", list);
  ASSERT_EQ(0, tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 3"}).Status);

  // An upload appended to the list by the BBS: the figures follow it, the
  // rest of the file stays as it is.
  tree.AddFile("NEW.ZIP", 1048576);
  const std::string appended = list + "NEW.ZIP      Fresh upload\r\n";
  const std::string files_bbs = tree.FilesBbs() + "NEW.ZIP      Fresh upload\r\n";
  tree.root.Write("FILES/UTILS/FILES.BBS", files_bbs);
  testing::RunResult run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 3"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string block3 =
      Joined(BuildHeaderBlockLines(3, 1, "Utilities", 10, 5000 + 1048576, 3), "\r\n") + "\r\n";
  EXPECT_EQ(block3 + appended, tree.FilesBbs());

  // Another block type does not know block 3: it is put above it.
  run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 1"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string block1 = Joined(BuildHeaderBlockLines(1, 1, "Utilities", 10, 0, 0), "\r\n") + "\r\n";
  EXPECT_EQ(block1 + block3 + appended, tree.FilesBbs());
}

// A file of the sysop's under the working name is passed over, never
// written: the block goes in through the next free name.
TEST(HeaderBlockRun, ATakenWorkingNameIsPassedOver) {
  Tree tree;
  tree.root.Write("FILES/UTILS/FILES.BBS", kOriginalList);
  tree.root.Write("FILES/UTILS/FILES.TVL", "a file of the sysop");
  testing::RunResult run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER 2"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_TRUE(tree.FilesBbs().ends_with("\r\n\r\n" + kOriginalList)) << tree.FilesBbs();
  EXPECT_NE(kOriginalList, tree.FilesBbs());
  EXPECT_EQ("a file of the sysop", tree.Read("FILES/UTILS/FILES.TVL"));
  EXPECT_EQ(std::string::npos, run.Output.find("Header block not written")) << run.Output;
  EXPECT_FALSE(tree.root.Exists("FILES/UTILS/FILES~1.TVL"));
}

// ---- a RemoteAccess 2.00 file database ----------------------------------------

/// A RemoteAccess 2.00 BBS whose one area is kept in FDB1.HDR and FDB1.TXT.
struct DatabaseTree : Tree {
  explicit DatabaseTree(bool empty_comment_first = false) {
    bbs = "REMOTEACCESS200";
    root.Write("BBS/FILES.RA", testing::RemoteAccess2Record({"Utilities", "C:\\FILES\\UTILS\\", 10}));
    // The empty comment a block leaves below itself, for the control run.
    if (empty_comment_first) files.Add({}, "");
    files.Add({}, "Welcome to the utilities");
    files.Add({"UTILS.ZIP", 3000, 0x1E6F6000}, "Great tools\r\nfor everyone");
    files.Add({"OLD.ZIP", 2000, 0x1E6F6000}, "An old file");
    root.Write("FDB/HDR/FDB1.HDR", files.Header);
    // The last text is not closed by its zero byte.
    files.Text.pop_back();
    root.Write("FDB/TXT/FDB1.TXT", files.Text);
  }
  testing::RunResult RunWith(Lines config) {
    config.push_back("FILEBASEPATH C:\\FDB\\");
    return Tree::RunWith(config);
  }
  testing::DatabaseFiles files;
};

TEST(HeaderBlockRun, FileDatabaseGetsTheBlockOnceAndRefreshed) {
  const Lines config = {"TYPEOFAREAHEADER 3"};
  const Lines with_block = {"TYPEOFAREAHEADER 3", "ADDHEADER"};
  DatabaseTree tree;
  testing::RunResult run = tree.RunWith(with_block);
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string header = tree.Read("FDB/HDR/FDB1.HDR");
  const std::string text = tree.Read("FDB/TXT/FDB1.TXT");
  ASSERT_EQ(6 * 194 + tree.files.Header.size(), header.size());
  EXPECT_EQ(tree.files.Header, header.substr(6 * 194));
  const std::string block = Joined(BuildHeaderBlockLines(3, 1, "Utilities", 10, 5000, 2), "\r");
  EXPECT_EQ(tree.files.Text + std::string(1, '\0') + block + std::string(1, '\0'), text);
  EXPECT_FALSE(testing::PathExists(tree.root / "FDB/HDR/FDB1.TVL"));
  DatabaseTree control;
  ASSERT_EQ(0, control.RunWith(config).Status);
  EXPECT_EQ(control.Lists(), tree.Lists());

  // The next run lists the block's empty comment only and changes nothing.
  run = tree.RunWith(with_block);
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(header, tree.Read("FDB/HDR/FDB1.HDR"));
  EXPECT_EQ(text, tree.Read("FDB/TXT/FDB1.TXT"));
  DatabaseTree control_with_empty_comment(true);
  ASSERT_EQ(0, control_with_empty_comment.RunWith(config).Status);
  EXPECT_EQ(control_with_empty_comment.Lists(), tree.Lists());
}

// ---------------------------------------------------------------------------
// Header blocks of RemoteAccess areas, in the file database and in FILES.BBS.
namespace field_by_field {

using testing::AreaFrame;
using testing::Chars;
using testing::Database;
using testing::DbRecord;
using testing::Entry;
using testing::FileBaseTree;
using testing::HdrRecord;
using testing::LayoutA;
using testing::Lines;
using testing::List;
using testing::MakeDatabase;
using testing::Mid;
using testing::PackedDate;
using testing::PadR;
using testing::RaArea;
using testing::Shade;
using testing::Totals;
using testing::operator+;

// The header blocks written into the areas' own file lists.

Lines Block(int type, int number, const std::string& name, int level, long bytes, int files) {
  if (type == 1)
    return {" \xDA" + Chars(76, '\xC4') + "\xBF",
            " \xB3 " + Shade(4, true) + " " + Mid(name, 40) + " " + Shade(4, false) + " \xB3",
            " \xC0" + Chars(76, '\xC4') + "\xD9"};
  if (type == 2)
    return {" \xD5" + Chars(18, '\xCD') + "\xD1" + Chars(37, '\xCD') + "\xD1" + Chars(19, '\xCD') + "\xB8",
            " \xB3" + Chars(4) + Shade(3, true) + "  \xB3" + Mid(name, 37) + "\xB3  " + Shade(3, false) + Chars(5) + "\xB3",
            " \xC6" + Chars(11, '\xCD') + "\xD1" + Chars(6, '\xCD') + "\xCF\xD1" + Chars(10, '\xCD') + "\xD1" + Chars(25, '\xCD') +
                "\xCF" + Chars(19, '\xCD') + "\xB5",
            " \xB3 File Name \xB3  Size \xB3  Date    \xB3  Description" + Chars(32) + "\xB3",
            " \xD4" + Chars(11, '\xCD') + "\xCF" + Chars(7, '\xCD') + "\xCF" + Chars(10, '\xCD') + "\xCF" + Chars(45, '\xCD') + "\xBE"};
  const std::string counts = std::to_string(bytes / 1024) + " KBytes in " + std::to_string(files) + " Files";
  return {" \xD5" + Chars(7, '\xCD') + "\xD1" + Chars(68, '\xCD') + "\xB8",
          " \xB3 #" + PadR(std::to_string(number), 5) + "\xB3" + Mid(name, 47) + "Access Level : " +
              PadR(std::to_string(level), 6) + "\xB3",
          " \xC3" + Chars(7, '\xC4') + "\xC1" + Chars(14, '\xC4') + "\xC2" + Chars(30, '\xC4') + "\xC2" + Chars(22, '\xC4') + "\xB4",
          " \xB3 " + Shade(5, true) + " \xB3" + Mid(counts, 30) + "\xB3 " + Shade(5, false) + " \xB3",
          " \xD4" + Chars(22, '\xCD') + "\xCF" + Chars(30, '\xCD') + "\xCF" + Chars(22, '\xCD') + "\xBE"};
}

/// The header and text files after a block was put in front of `db`.
Database WithBlock(const Database& db, const Lines& block) {
  Database out{{}, db.txt};
  for (const std::string& line : block) {
    out.hdr += HdrRecord(DbRecord{}, int32_t(out.txt.size()));
    out.txt += line + "\r";
  }
  out.hdr += HdrRecord(DbRecord{}, int32_t(out.txt.size())) + db.hdr;
  out.txt += std::string(1, '\0');
  return out;
}

const std::vector<DbRecord> kBlockRecs = {
    {"", 0, 0, 0, 0, "Welcome to the area"},
    {"UTILS.ZIP", 2048, PackedDate(1995, 3, 1), 0, 0, "Tools"},
    {"NEW.ZIP", 1500, PackedDate(1995, 3, 18), 0, 0, "Fresh"},
};

// The first run puts the block as comment records in front of the file
// database; the second run knows it by its first line, leaves it alone and
// lists the empty record behind it like any comment.
TEST(AcceptanceHeaderBlock, FileDatabaseGetsItsBlockOnce) {
  const std::string name = "Database Area";
  const Lines entries = {"Welcome to the area", Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                         Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh")};
  const Lines fresh = {entries[2]};
  for (int type : {1, 2, 3}) {
    for (bool killtext : {false, true}) {
      SCOPED_TRACE("TYPEOFAREAHEADER " + std::to_string(type) + (killtext ? " KILLTEXT" : ""));
      FileBaseTree t;
      t.ra = RaArea("", "", 0);  // area 1 has no name and is passed over
      const Database db = MakeDatabase(kBlockRecs);
      t.Area(2, name, 25, db);
      Lines config = {"ADDHEADER", "TYPEOFAREAHEADER " + std::to_string(type)};
      if (killtext) config.push_back("KILLTEXT");
      const Lines shown = killtext ? Lines{entries[1], entries[2]} : entries;
      const std::string all = List(true, AreaFrame(type, 2, name, 25, shown, 3548, 2), "2 Files, 0.0 MegaBytes");
      const std::string fresh_list =
          List(false, AreaFrame(type, 2, name, 25, fresh, 1500, 1), "1 Files, 0.0 MegaBytes");

      EXPECT_RUN_OK(t.Run(config));
      EXPECT_EQ(t.All(), all);
      EXPECT_EQ(t.New(), fresh_list);
      const Database with_block = WithBlock(db, Block(type, 2, name, 25, 3548, 2));
      EXPECT_EQ(t.Read("FDB/HDR/FDB2.HDR"), with_block.hdr);
      EXPECT_EQ(t.Read("FDB/TXT/FDB2.TXT"), with_block.txt);
      EXPECT_EQ(t.Names("FDB/HDR"), Lines{"FDB2.HDR"});
      EXPECT_EQ(t.Names("FDB/TXT"), Lines{"FDB2.TXT"});

      EXPECT_RUN_OK(t.Run(config));
      EXPECT_EQ(t.All(), List(true, AreaFrame(type, 2, name, 25, killtext ? shown : Lines{""} + shown, 3548, 2),
                              "2 Files, 0.0 MegaBytes"));
      EXPECT_EQ(t.New(), fresh_list);
      EXPECT_EQ(t.Read("FDB/HDR/FDB2.HDR"), with_block.hdr);
      EXPECT_EQ(t.Read("FDB/TXT/FDB2.TXT"), with_block.txt);
    }
  }
}

// Block 3 carries the area's figures: a later run rewrites its lines 2 and
// 4 in place with the new name, level, kilobytes and file count.
TEST(AcceptanceHeaderBlock, FileDatabaseBlockThreeIsRefreshed) {
  FileBaseTree t;
  const Database db = MakeDatabase(kBlockRecs);
  t.Area(1, "Old Name", 25, db);
  const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER 3"};
  EXPECT_RUN_OK(t.Run(config));
  Database disk = WithBlock(db, Block(3, 1, "Old Name", 25, 3548, 2));
  ASSERT_EQ(t.Read("FDB/TXT/FDB1.TXT"), disk.txt);

  // A file arrives, the area is renamed and gets another level.
  const DbRecord added{"BIG.ZIP", 100000, PackedDate(1995, 3, 19), 0, 0, "Big one"};
  disk.hdr += HdrRecord(added, int32_t(disk.txt.size()));
  disk.txt += added.text + std::string(1, '\0');
  t.Write("FDB/HDR/FDB1.HDR", disk.hdr);
  t.Write("FDB/TXT/FDB1.TXT", disk.txt);
  t.ra = RaArea("A New Name", "C:\\FILES\\A", 31000);
  EXPECT_RUN_OK(t.Run(config));

  const Lines old_block = Block(3, 1, "Old Name", 25, 3548, 2);
  const Lines new_block = Block(3, 1, "A New Name", 31000, 103548, 3);
  std::string expected = disk.txt;
  for (int line : {1, 3}) {
    const size_t at = expected.find(old_block[line] + "\r");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, old_block[line].size(), new_block[line]);
  }
  EXPECT_EQ(t.Read("FDB/TXT/FDB1.TXT"), expected);
  EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), disk.hdr);
  EXPECT_EQ(t.All(), List(true,
                          AreaFrame(3, 1, "A New Name", 31000,
                                    Lines{"", "Welcome to the area", Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                                          Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh"),
                                          Entry("BIG.ZIP", 100000, "19-Mar-1995", true, "Big one")},
                                    103548, 3),
                          "3 Files, 0.1 MegaBytes"));
}

/// A RemoteAccess area listed from C:\FILES\A\FILES.BBS with an old and a new file.
void FilesBbsArea(FileBaseTree& t, const std::string& name, uint16_t level, const Lines& files_bbs) {
  t.database = false;
  t.ra += RaArea(name, "C:\\FILES\\A", level);
  t.Write("FILES/A/FILES.BBS", testing::CrLf(files_bbs));
  t.File("FILES/A/UTILS.ZIP", 2048, 1995, 3, 1);
  t.File("FILES/A/NEW.ZIP", 1500, 1995, 3, 18);
}
const Lines kFilesBbs = {"UTILS.ZIP    Tools", "NEW.ZIP      Fresh"};
const Lines kFilesBbsEntries = {Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                                Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh")};

// In a FILES.BBS the block and one empty line go in front of the old lines;
// a second run skips the block and lists the empty line as text.
TEST(AcceptanceHeaderBlock, FilesBbsGetsItsBlockOnce) {
  const std::string name = "A Listed Area";
  for (int type : {1, 2, 3}) {
    SCOPED_TRACE("TYPEOFAREAHEADER " + std::to_string(type));
    FileBaseTree t;
    FilesBbsArea(t, name, 12, kFilesBbs);
    const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER " + std::to_string(type)};
    const std::string fresh_list =
        List(false, AreaFrame(type, 1, name, 12, {kFilesBbsEntries[1]}, 1500, 1), "1 Files, 0.0 MegaBytes");

    EXPECT_RUN_OK(t.Run(config));
    EXPECT_EQ(t.All(), List(true, AreaFrame(type, 1, name, 12, kFilesBbsEntries, 3548, 2), "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), fresh_list);
    const std::string with_block = testing::CrLf(Block(type, 1, name, 12, 3548, 2) + Lines{""} + kFilesBbs);
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), with_block);
    EXPECT_EQ(t.Names("FILES/A"), (Lines{"FILES.BBS", "NEW.ZIP", "UTILS.ZIP"}));

    EXPECT_RUN_OK(t.Run(config));
    EXPECT_EQ(t.All(), List(true, AreaFrame(type, 1, name, 12, Lines{""} + kFilesBbsEntries, 3548, 2),
                            "2 Files, 0.0 MegaBytes"));
    EXPECT_EQ(t.New(), fresh_list);
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), with_block);
    EXPECT_EQ(t.Names("FILES/A"), (Lines{"FILES.BBS", "NEW.ZIP", "UTILS.ZIP"}));
  }
}

// Block 3 in a FILES.BBS is rewritten in place: line 2 takes the new name
// and level, line 4 the new figures; the rest of the file stays.
TEST(AcceptanceHeaderBlock, FilesBbsBlockThreeIsRefreshed) {
  FileBaseTree t;
  FilesBbsArea(t, "Old Name", 12, kFilesBbs);
  const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER 3"};
  EXPECT_RUN_OK(t.Run(config));
  const Lines later = Lines{""} + kFilesBbs + Lines{"BIG.ZIP      Big one"};
  t.Write("FILES/A/FILES.BBS", testing::CrLf(Block(3, 1, "Old Name", 12, 3548, 2) + later));
  t.File("FILES/A/BIG.ZIP", 100000, 1995, 3, 19);
  t.ra = RaArea("A New Name", "C:\\FILES\\A", 31000);

  EXPECT_RUN_OK(t.Run(config));
  EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), testing::CrLf(Block(3, 1, "A New Name", 31000, 103548, 3) + later));
  EXPECT_EQ(t.All(), List(true,
                          AreaFrame(3, 1, "A New Name", 31000,
                                    Lines{""} + kFilesBbsEntries +
                                        Lines{Entry("BIG.ZIP", 100000, "19-Mar-1995", true, "Big one")},
                                    103548, 3),
                          "3 Files, 0.1 MegaBytes"));
}

// A block of another type is not recognised: switching TYPEOFAREAHEADER
// stacks the new block above the old one, whose lines are listed as text.
// A 40-character name keeps its middle 37 characters in block 2.
TEST(AcceptanceHeaderBlock, AnotherTypeStacksANewBlock) {
  const std::string name = "Forty Characters Make This Area Name Lng";
  ASSERT_EQ(name.size(), 40u);
  const Lines block2 = Block(2, 1, name, 12, 3548, 2);
  EXPECT_NE(block2[1].find("\xB3" + name.substr(1, 37) + "\xB3"), std::string::npos);
  {
    SCOPED_TRACE("FILES.BBS");
    FileBaseTree t;
    FilesBbsArea(t, name, 12, kFilesBbs);
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 2"}));
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"),
              testing::CrLf(Block(3, 1, name, 12, 3548, 2) + Lines{""} + block2 + Lines{""} + kFilesBbs));
    EXPECT_EQ(t.All(), List(true, AreaFrame(3, 1, name, 12, block2 + Lines{""} + kFilesBbsEntries, 3548, 2),
                            "2 Files, 0.0 MegaBytes"));
  }
  {
    SCOPED_TRACE("file database");
    FileBaseTree t;
    const Database db = MakeDatabase(kBlockRecs);
    t.Area(1, name, 12, db);
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 2"}));
    EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
    const Database both = WithBlock(WithBlock(db, block2), Block(3, 1, name, 12, 3548, 2));
    EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), both.hdr);
    EXPECT_EQ(t.Read("FDB/TXT/FDB1.TXT"), both.txt);
  }
}

// Without ADDHEADER, or with a type outside 1 to 3, a block already in the
// list is text like any other and nothing is written into the area's files.
TEST(AcceptanceHeaderBlock, NoBlockWithoutAddHeaderOrType) {
  const Lines block3 = Block(3, 1, "Plain", 12, 3548, 2);
  const Lines files_bbs = block3 + Lines{""} + kFilesBbs;
  struct Case {
    Lines config;
    int type;
  };
  for (const Case& c : {Case{{"TYPEOFAREAHEADER 3"}, 3}, Case{{"ADDHEADER"}, 0},
                        Case{{"ADDHEADER", "TYPEOFAREAHEADER 4"}, 4}}) {
    SCOPED_TRACE(c.config.back());
    FileBaseTree t;
    FilesBbsArea(t, "Plain", 12, files_bbs);
    EXPECT_RUN_OK(t.Run(c.config));
    EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), testing::CrLf(files_bbs));
    if (c.type != 4) {
      EXPECT_EQ(t.All(), List(true, AreaFrame(c.type, 1, "Plain", 12, block3 + Lines{""} + kFilesBbsEntries, 3548, 2),
                              "2 Files, 0.0 MegaBytes"));
    }

    FileBaseTree d;
    const Database db = MakeDatabase(kBlockRecs);
    d.Area(1, "Plain", 12, db);
    EXPECT_RUN_OK(d.Run(c.config));
    EXPECT_EQ(d.Read("FDB/HDR/FDB1.HDR"), db.hdr);
    EXPECT_EQ(d.Read("FDB/TXT/FDB1.TXT"), db.txt);
  }
}

// A description longer than one 32000-byte block goes on with the next

// A block whose first line is right but whose other lines are not is not
// overwritten by the refresh: the area's list keeps every byte.
TEST(AcceptanceHeaderBlock, DamagedBlockThreeIsLeftAlone) {
  FileBaseTree t;
  const Lines files_bbs = Lines{Block(3, 1, "Damaged", 12, 3548, 2)[0]} + kFilesBbs + Lines{"A", "B", "C"};
  FilesBbsArea(t, "Damaged", 12, files_bbs);
  EXPECT_RUN_OK(t.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
  EXPECT_EQ(t.Read("FILES/A/FILES.BBS"), testing::CrLf(files_bbs));

  // In a file database only comment records are skipped: the file records
  // behind the lone first line are listed, and their texts are kept.
  FileBaseTree d;
  const Database db = MakeDatabase({DbRecord{"", 0, 0, 0, 0, Block(3, 1, "Damaged", 12, 3548, 2)[0]}, kBlockRecs[1],
                                    kBlockRecs[2]});
  d.Area(1, "Damaged", 12, db);
  EXPECT_RUN_OK(d.Run({"ADDHEADER", "TYPEOFAREAHEADER 3"}));
  EXPECT_EQ(d.Read("FDB/HDR/FDB1.HDR"), db.hdr);
  EXPECT_EQ(d.Read("FDB/TXT/FDB1.TXT"), db.txt);
  EXPECT_EQ(d.All(), List(true,
                          AreaFrame(3, 1, "Damaged", 12,
                                    {Entry("UTILS.ZIP", 2048, "01-Mar-1995", false, "Tools"),
                                     Entry("NEW.ZIP", 1500, "18-Mar-1995", true, "Fresh")},
                                    3548, 2),
                          "2 Files, 0.0 MegaBytes"));
}

// The block in a file database is recognised whether or not its comment
// lines are listed: a run with the newfiles list only adds no second block.
TEST(AcceptanceHeaderBlock, NewfilesOnlyRunKnowsTheBlock) {
  FileBaseTree t;
  const Database db = MakeDatabase(kBlockRecs);
  t.Area(1, "Only New", 12, db);
  const Lines config = {"ADDHEADER", "TYPEOFAREAHEADER 1", "NEWFILE C:\\OUT\\NEWFILES"};
  EXPECT_RUN_OK(t.Run(config, false));
  const Database with_block = WithBlock(db, Block(1, 1, "Only New", 12, 3548, 2));
  EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), with_block.hdr);
  EXPECT_RUN_OK(t.Run(config, false));
  EXPECT_EQ(t.Read("FDB/HDR/FDB1.HDR"), with_block.hdr);
  EXPECT_EQ(t.Read("FDB/TXT/FDB1.TXT"), with_block.txt);
  EXPECT_FALSE(testing::PathExists(t.root / "OUT/ALLFILES.LST"));
}

}  // namespace field_by_field

}  // namespace
}  // namespace tarvel
