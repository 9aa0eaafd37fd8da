// announce_e2e_test.cpp -- End-to-end runs of the binary that announce new files in a packet.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"
#include "util/bytes.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {
namespace {

using testing::ReadFileBytes;
using testing::RunResult;

const std::string kDashes(66, '-');

/// A FLSEARCH.CTL BBS on drive C: two areas, the program's state in a
/// scratch directory, and a configuration that announces to NEWFILES.
class AnnounceRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.MakeDir("c/pkt");
    dir_.Write("c/bbs/FLSEARCH.CTL", "C:\\FILES\\UTIL 10 Utilities\r\nC:\\FILES\\GAMES 10 Games\r\n");
    dir_.Write("c/files/util/FILES.BBS",
               "UTILS.ZIP    Great tools for\r\n"
               "             | every day\r\n"
               "             |  and night\r\n"
               "OLD.ZIP      An old file\r\n");
    dir_.Write("c/files/games/FILES.BBS", "DOOM.ZIP     Demons\r\n");
    AddFile("c/files/util/UTILS.ZIP", 1234, 2024, 3, 4);
    AddFile("c/files/util/OLD.ZIP", 99, 2023, 1, 1);
    AddFile("c/files/games/DOOM.ZIP", 5000, 2024, 3, 1);
    dir_.Write("c/tarvel/PKTHDR.TXT", "Fresh files\r\n");
    dir_.Write("c/tarvel/PKTTAIL.TXT", "Happy downloading\r\n");
    config_ =
        "BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\\\r\nPKTPATH C:\\PKT\\\r\nLONGDESC |\r\n"
        "PKTHDR C:\\TARVEL\\PKTHDR.TXT\r\nPKTTAIL C:\\TARVEL\\PKTTAIL.TXT\r\n"
        "BBSNAME Test BBS\r\nFROMNAME Tarvel\r\nTONAME All\r\nSUBJECT New files\r\n"
        "ORIGIN Test origin\r\nAREATAG NEWFILES\r\nFROMADDR 2:280/100.5\r\nTOADDR 2:280/1\r\n";
  }
  void AddFile(const std::string& path, size_t size, int year, int month, int day) {
    dir_.File(path, size, year, month, day, 10, 0, 0);
  }
  RunResult RunAt(const std::string& now, const std::string& config_name = "TARVEL.CTL") {
    dir_.Write("c/tarvel/" + config_name, config_);
    return dir_.Run({"C:\\TARVEL\\" + config_name}, {{"TARVEL_NOW", now}});
  }
  std::vector<std::string> Packets() const { return dir_.Names("c/pkt"); }
  std::string State() const { return dir_.Read("state/ANNOUNCE.TVL"); }

  testing::BbsTree dir_{"c", "state"};
  std::string config_;
};

TEST_F(AnnounceRun, WritesThePacketByteForByte) {
  RunResult run = RunAt("2024-03-05 14:07:09");
  ASSERT_EQ(0, run.Status) << run.Output;
  int32_t now = ToTimestamp(DateTime{2024, 3, 5, 14, 7, 9});
  ASSERT_EQ((std::vector<std::string>{HexLong(uint32_t(now)) + ".PKT"}), Packets());

  std::string expected;
  for (uint16_t w : {100, 1, 2024, 2, 5, 14, 7, 9, 0, 2, 280, 280}) AppendWord(expected, w);
  AppendWord(expected, 0x0100);  // product code 0, revision 1
  expected.append(8, '\0');
  for (uint16_t w : {2, 2, 0, 0x0100, 0, 0x0001, 2, 2, 5, 0}) AppendWord(expected, w);
  AppendLong(expected, 1);
  for (uint16_t w : {2, 100, 1, 280, 280, 0, 0}) AppendWord(expected, w);
  expected += std::string("05 Mar 24  14:07:09\0All\0Tarvel\0New files (Part 1)\0", 50);
  expected += "AREA:NEWFILES\r\x01MSGID: 2:280/100.5 " + LowerCase(HexLong(uint32_t(now))) +
              "\r\x01PID: Tarvel 2.00b8\r";
  expected += "Fresh files\r";
  expected += "\rToday, Tuesday   05-03-2024, Test BBS received the following files :\r\r";
  expected += "Utilities\r" + kDashes + "\r";
  expected += " UTILS.ZIP       1234 Great tools for\r";
  expected += std::string(22, ' ') + " every day\r";
  expected += std::string(22, ' ') + "  and night\r";
  expected += kDashes + "\r                 1234 Bytes in 1 File(s)\r\r";
  expected += "Games\r" + kDashes + "\r DOOM.ZIP        5000 Demons\r";
  expected += kDashes + "\r                 5000 Bytes in 1 File(s)\r\r";
  expected += "Happy downloading\r Totals of 6234 Bytes in 2 File(s)\r--- Tarvel/2 2.00b8\r";
  expected += " * Origin: Test origin (2:280/100.5)\r";
  expected += std::string("\0\0\0", 3);
  EXPECT_EQ(expected, ReadFileBytes(dir_.Path() / "c/pkt" / Packets()[0]));

  std::string dashes(62, '-');
  EXPECT_EQ(testing::CrLf({dashes, "Announcement File for Tarvel - PLEASE DON'T MODIFY THIS FILE!!", dashes, "",
                           "C:\\TARVEL\\TARVEL.CTL 05-03-2024 14:07:09"}),
            State());
  EXPECT_FALSE(testing::PathExists(dir_.Path() / "state/ANNOUNCE.$$$"));
}

// The split comes before the first entry at which the counted text (the
// opening line, headings, entry and continuation lines; not the PKTHDR
// text or the footers) has reached MAXMESSAGESIZE x 1000 bytes.
TEST_F(AnnounceRun, SplitsWhenTheCountedTextReachesTheLimit) {
  struct Case {
    size_t last_description;  // length of the last Utilities entry's description
    size_t messages;
  };
  // 71 (opening line) + 77 (heading) + 8 x 100 (entry and continuation
  // lines) + 23 + the last description: 999 or exactly 1000 bytes before
  // the Games entry.
  const Case cases[] = {{28, 1}, {29, 2}};
  config_ += "MAXMESSAGESIZE 1\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.last_description);
    std::filesystem::remove_all(dir_.Path() / "c/pkt");
    std::filesystem::remove_all(dir_.Path() / "state");
    dir_.MakeDir("c/pkt");
    dir_.MakeDir("state");
    std::string list;
    for (int i = 1; i <= 8; ++i) {
      std::string name = "F" + std::to_string(i) + ".ZIP";
      AddFile("c/files/util/" + name, 1234, 2024, 3, 4);
      list += name + std::string(13 - name.size(), ' ') + std::string(40, 'a' + i) + "\r\n";
      list += "             |" + std::string(14, 'c') + "\r\n";
    }
    AddFile("c/files/util/LAST.ZIP", 1234, 2024, 3, 4);
    list += "LAST.ZIP     " + std::string(c.last_description, 'z') + "\r\n";
    dir_.Write("c/files/util/FILES.BBS", list);
    RunResult run = RunAt("2024-03-05 14:07:09");
    ASSERT_EQ(0, run.Status) << run.Output;
    ASSERT_EQ(1u, Packets().size());
    std::string packet = ReadFileBytes(dir_.Path() / "c/pkt" / Packets()[0]);
    size_t parts = 0;
    for (size_t at = packet.find("\x01PID: "); at != std::string::npos; at = packet.find("\x01PID: ", at + 1)) ++parts;
    EXPECT_EQ(c.messages, parts);
    const std::string games = "Games\r" + kDashes + "\r DOOM.ZIP        5000 Demons\r";
    const std::string before_games =
        std::string(c.last_description, 'z') + "\r" + kDashes + "\r                11106 Bytes in 9 File(s)\r\r" +
        (c.messages == 1 ? "" : "[Continued in next message]\r--- Tarvel 2.00b8\r");
    EXPECT_NE(std::string::npos, packet.find(before_games)) << packet;
    EXPECT_NE(std::string::npos,
              packet.find((c.messages == 1 ? "\r\r" : "\r[Continued from previous message]\r") + games))
        << packet;
  }
}

// Each run announces what arrived since the previous one of the same
// configuration; the entries of other configurations stay as they are.
TEST_F(AnnounceRun, AnnouncesEveryFileOnce) {
  dir_.Write("state/ANNOUNCE.TVL", testing::CrLf({"heading kept", "   C:\\OTHER.CTL 01-01-2024 00:00:00"}));
  ASSERT_EQ(0, RunAt("2024-03-05 14:07:09").Status);
  ASSERT_EQ(1u, Packets().size());
  std::filesystem::remove(dir_.Path() / "c/pkt" / Packets()[0]);

  // Nothing new: no packet, but the moment is still recorded.
  ASSERT_EQ(0, RunAt("2024-03-06 08:00:00").Status);
  EXPECT_TRUE(Packets().empty());
  EXPECT_EQ(testing::CrLf({"heading kept", "C:\\OTHER.CTL 01-01-2024 00:00:00",
                           "C:\\TARVEL\\TARVEL.CTL 06-03-2024 08:00:00"}),
            State());

  // A file dated just before the recorded moment was covered by that run;
  // one dated at it is new.
  dir_.Write("c/files/games/FILES.BBS", "DOOM.ZIP     Demons\r\nLATE.ZIP     Too late\r\nNEXT.ZIP     Next one\r\n");
  dir_.Write("c/files/games/LATE.ZIP", "late");
  testing::SetFileTime(dir_.Path() / "c/files/games/LATE.ZIP", 2024, 3, 6, 7, 59, 58);
  dir_.Write("c/files/games/NEXT.ZIP", "next");
  testing::SetFileTime(dir_.Path() / "c/files/games/NEXT.ZIP", 2024, 3, 6, 8, 0, 0);
  ASSERT_EQ(0, RunAt("2024-03-07 08:00:00").Status);
  ASSERT_EQ(1u, Packets().size());
  std::string packet = ReadFileBytes(dir_.Path() / "c/pkt" / Packets()[0]);
  EXPECT_EQ(std::string::npos, packet.find("UTILS.ZIP"));
  EXPECT_EQ(std::string::npos, packet.find("LATE.ZIP"));
  EXPECT_NE(std::string::npos, packet.find("\r NEXT.ZIP           4 Next one\r"));
  EXPECT_NE(std::string::npos, packet.find(" Totals of 4 Bytes in 1 File(s)\r"));
  EXPECT_EQ(testing::CrLf({"heading kept", "C:\\OTHER.CTL 01-01-2024 00:00:00",
                           "C:\\TARVEL\\TARVEL.CTL 07-03-2024 08:00:00"}),
            State());

  // A second configuration has an entry of its own and starts from its
  // default of the last DEFAULTNEWDAYS days.
  ASSERT_EQ(0, RunAt("2024-03-07 09:00:00", "SECOND.CTL").Status);
  EXPECT_EQ(testing::CrLf({"heading kept", "C:\\OTHER.CTL 01-01-2024 00:00:00",
                           "C:\\TARVEL\\TARVEL.CTL 07-03-2024 08:00:00",
                           "C:\\TARVEL\\SECOND.CTL 07-03-2024 09:00:00"}),
            State());
  EXPECT_EQ(2u, Packets().size());
}

TEST_F(AnnounceRun, RunThatFailsKeepsTheState) {
  std::string before = testing::CrLf({"C:\\TARVEL\\TARVEL.CTL 01-03-2024 00:00:00"});
  dir_.Write("state/ANNOUNCE.TVL", before);
  config_ += "ALLFILE C:\\NODIR\\ALLFILES\r\n";
  RunResult run = RunAt("2024-03-05 14:07:09");
  EXPECT_EQ(600 & 0xFF, run.Status) << run.Output;
  EXPECT_EQ(before, State());
  EXPECT_TRUE(Packets().empty()) << "neither a finished nor a working packet";
}

TEST_F(AnnounceRun, WithoutPacketPathLeavesTheStateAlone) {
  std::string before = "whatever is here\r\n";
  dir_.Write("state/ANNOUNCE.TVL", before);
  config_ = config_.substr(0, config_.find("PKTPATH")) + config_.substr(config_.find("LONGDESC"));
  ASSERT_EQ(0, RunAt("2024-03-05 14:07:09").Status);
  EXPECT_EQ(before, State());
  EXPECT_FALSE(testing::PathExists(dir_.Path() / "state/MSGID.TVL"));
}

}  // namespace
}  // namespace tarvel
