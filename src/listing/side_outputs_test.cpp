// side_outputs_test.cpp -- Tests of the missing-file list, FREQ list, FILES.IDX and top-downloads table.
#include "listing/side_outputs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "driver/exit_procedure.h"
#include "test_support.h"
#include "util/bytes.h"
#include "util/config_record.h"

namespace tarvel {
namespace {

using testing::PathExists;
using testing::ReadFileBytes;
using testing::ScratchDir;

using testing::CodeOf;

/// An area with a download path, as the lister hands it to the side lists.
AreaRecord AreaAt(std::string path, uint16_t number = 0, std::string name = "") {
  AreaRecord area;
  area.AreaNumber = number;
  area.Name = std::move(name);
  area.Path = std::move(path);
  return area;
}

// Config and Exit are globals that the code under test reads and writes, so the tests share them
// and depend on the reset in SetUp; the side lists and the folder belong to each test alone.
class SideOutputsTest : public ::testing::Test {
 protected:
  // Tests that loop over cases also call this by hand, so one case's settings, table and exit
  // state do not reach the next. It does not empty the scratch folder: files of an earlier case
  // stay there.
  void SetUp() override {
    Config = ConfigRecord{};
    side_ = SideOutputFiles{};
    Exit = ExitState{};
  }
  void TearDown() override { side_ = SideOutputFiles{}; }
  std::string Bytes(const char* name) const { return ReadFileBytes(dir_.Path() / name); }
  bool Exists(const char* name) const { return PathExists(dir_.Path() / name); }
  // Sorted, because a directory iterator gives no fixed order. Comparing the whole listing also
  // shows a working file that was left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Declared before the side lists, so it is destroyed after them.
  ScratchDir dir_;
  SideOutputFiles side_;  // the side lists the tests write
};

TEST_F(SideOutputsTest, WritesTheThreeLists) {
  dir_.Write("FREQ.LST", "the list of the last run\r\n");
  Config.FREQFILE = dir_ / "FREQ.LST";
  Config.MISSINGFILE = dir_ / "MISSING.LST";
  Config.FILESIDX = dir_ / "FILES.IDX";
  OpenSideOutputs(side_);
  WriteFreqLine(side_, AreaAt("C:\\FILES\\UTIL\\"));
  WriteFreqLine(side_, AreaAt("C:\\FILES\\GAMES\\"));
  // The missing-file list shows the download path in upper case.
  AppendMissingLine(side_, AreaAt("C:\\Files\\util\\", 3, "Utilities"), "GONE.ZIP    ");
  AppendFilesIdxRecord(side_, "UTILS.ZIP   ", 3);
  // The name fills all 12 characters, which leaves one zero byte in the 13-byte field. 258 is
  // 0x0102 and is stored low byte first, as 02 01, so swapped bytes would show.
  AppendFilesIdxRecord(side_, "ABCDEFGH.ZIP", 258);
  // Until the lists are closed, the older FREQ list is the one on disk.
  EXPECT_EQ("the list of the last run\r\n", Bytes("FREQ.LST"));
  // Closing only completes the lists under their working names; publishing then gives them their
  // final names.
  CloseSideOutputs(side_);
  PublishSideOutputs(side_);

  EXPECT_EQ((std::vector<std::string>{"FILES.IDX", "FREQ.LST", "MISSING.LST"}), Files());
  EXPECT_EQ("C:\\FILES\\UTIL\\\r\nC:\\FILES\\GAMES\\\r\n", Bytes("FREQ.LST"));
  // The name keeps its column padding: four spaces of its own and the one before the bracket make
  // five.
  EXPECT_EQ("C:\\FILES\\UTIL\\GONE.ZIP     (Area #3 : Utilities)\r\n", Bytes("MISSING.LST"));
  std::string idx;
  AppendFixed(idx, "UTILS.ZIP", 13);
  AppendWord(idx, 3);
  AppendFixed(idx, "ABCDEFGH.ZIP", 13);
  AppendWord(idx, 258);
  EXPECT_EQ(idx, Bytes("FILES.IDX"));
}

TEST_F(SideOutputsTest, RemovesEmptyLists) {
  dir_.Write("FREQ.LST", "old\r\n");
  dir_.Write("MISSING.LST", "");
  Config.FREQFILE = dir_ / "FREQ.LST";
  Config.MISSINGFILE = dir_ / "MISSING.LST";
  Config.FILESIDX = dir_ / "FILES.IDX";
  // Nothing is written after this, so each new list has size 0 and publishing deletes it along
  // with the older one, even the FREQ list that had a line.
  OpenSideOutputs(side_);
  CloseSideOutputs(side_);
  PublishSideOutputs(side_);
  EXPECT_TRUE(Files().empty());
}

// The missing-file list grows from run to run unless KILLMISSINGFILE starts
// it anew; an aborted run cuts it back to what earlier runs wrote.
TEST_F(SideOutputsTest, KeepsTheMissingLinesOfEarlierRuns) {
  const std::string earlier = "C:\\OLD\\A.ZIP (Area #1 : Old)\r\n";
  const std::string line = "C:\\NEW\\B.ZIP (Area #2 : New)\r\n";
  struct Case {
    bool kill, abort;
    std::string expected;
  };
  // An abort gives the earlier text even with KILLMISSINGFILE set, since that setting only makes
  // the new list start empty; the older file is not touched before publishing.
  const Case cases[] = {
      {false, false, earlier + line},
      {true, false, line},
      {false, true, earlier},
      {true, true, earlier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::CrLf({c.kill ? "kill" : "append", c.abort ? "abort" : "close"}));
    SetUp();
    // Written again for each case, because the case before may have replaced it.
    dir_.Write("MISSING.LST", earlier);
    Config.MISSINGFILE = dir_ / "MISSING.LST";
    Config.KILLMISSINGFILE = c.kill;
    OpenSideOutputs(side_);
    EXPECT_EQ(c.kill ? 0 : int64_t(earlier.size()), side_.MissingStartSize);
    AppendMissingLine(side_, AreaAt("C:\\NEW\\", 2, "New"), "B.ZIP");
    if (c.abort) {
      AbortSideOutputs(side_);
    } else {
      CloseSideOutputs(side_);
      PublishSideOutputs(side_);
    }
    EXPECT_EQ(c.expected, Bytes("MISSING.LST"));
    EXPECT_EQ((std::vector<std::string>{"MISSING.LST"}), Files());
  }
}

TEST_F(SideOutputsTest, AbortLeavesTheOlderListsInPlace) {
  dir_.Write("FREQ.LST", "old freq\r\n");
  Config.FREQFILE = dir_ / "FREQ.LST";
  Config.FILESIDX = dir_ / "FILES.IDX";
  OpenSideOutputs(side_);
  WriteFreqLine(side_, AreaAt("C:\\FILES\\"));
  AppendFilesIdxRecord(side_, "A.ZIP", 1);
  AbortSideOutputs(side_);
  // FILES.IDX had no older version, so nothing of it remains.
  EXPECT_EQ((std::vector<std::string>{"FREQ.LST"}), Files());
  EXPECT_EQ("old freq\r\n", Bytes("FREQ.LST"));
}

TEST_F(SideOutputsTest, ReportsListsThatCannotBeCreated) {
  struct Case {
    std::string ConfigRecord::*field;
    int code;
  };
  const Case cases[] = {
      {&ConfigRecord::MISSINGFILE, 612},
      {&ConfigRecord::FREQFILE, 613},
      {&ConfigRecord::FILESIDX, 614},
  };
  // One list is configured per case, because the first one that fails to open ends the run.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    SetUp();
    Config.*c.field = dir_ / "no-such-dir/LIST.TXT";
    EXPECT_EQ(c.code, CodeOf([this] { OpenSideOutputs(side_); }));
    // The name is set before the open is tried, so the exit message can show it.
    EXPECT_EQ(Config.*c.field, Exit.MessageName);
    EXPECT_NE(0, Exit.LastOsError);
  }
}

TEST_F(SideOutputsTest, KeepsTheMostDownloadedFiles) {
  struct Offer {
    const char* name;
    uint32_t count;
  };
  struct Case {
    uint8_t topfiles;
    std::vector<Offer> offers;
    std::vector<std::string> expected;  // name:count per position
  };
  // In the first case C ties with A and goes behind it, so D at 7 pushes C out: equal counts keep
  // the order they were offered in. A count of 0 never enters. Cut to 16 bits, 65539 would be 3
  // and 1234567 would be 54919, level with C.
  const Case cases[] = {
      {3, {{"A", 5}, {"B", 9}, {"C", 5}, {"D", 7}}, {"B:9", "D:7", "A:5"}},
      {3, {{"A", 0}, {"B", 2}}, {"B:2", ":0", ":0"}},
      {2, {{"A", 65536 + 3}, {"B", 65535}}, {"A:65539", "B:65535"}},  // counts are 32-bit
      {3, {{"A", 1234567}, {"B", 65536}, {"C", 54919}}, {"A:1234567", "B:65536", "C:54919"}},
      {0, {{"A", 5}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.topfiles));
    SetUp();
    Config.TOPFILES = c.topfiles;
    OpenSideOutputs(side_);
    for (const Offer& o : c.offers) OfferTopDownload(side_, o.name, o.count, "desc");
    std::vector<std::string> table;
    for (const TopDownloadEntry& e : TopDownloadTable(side_)) table.push_back(e.Name + ":" + std::to_string(e.Count));
    EXPECT_EQ(c.expected, table);
  }

  SetUp();
  Config.TOPFILES = 250;
  // No open comes first here: the offer itself sizes the table, 250 being capped at 100.
  OfferTopDownload(side_, "AVERYLONGNAME.ZIP", 1, std::string(60, 'd'));
  ASSERT_EQ(100u, TopDownloadTable(side_).size());
  EXPECT_EQ("AVERYLONGNAM", TopDownloadTable(side_)[0].Name);
  EXPECT_EQ(std::string(48, 'd'), TopDownloadTable(side_)[0].Description);
}

}  // namespace
}  // namespace tarvel
