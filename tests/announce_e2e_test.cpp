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

// ---------------------------------------------------------------------------
// The packet decoded against the FidoNet type 2+ layout, and the announcement
// state file, on a tree run from C:\TARVEL.
namespace field_by_field {

using testing::Announcement;
using testing::CrLf;
using testing::Hex8;
using testing::MessageHeader;
using testing::OriginLine;
using testing::PacketHeader;
using testing::SplitLines;
using testing::TarvelDirTree;

int64_t Stamp(int y, int mo, int d, int h, int mi, int s) {
  static const int before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t days = 0;
  for (int year = 1970; year < y; ++year) days += (year % 4 == 0) ? 366 : 365;
  days += before_month[mo - 1] + ((y % 4 == 0 && mo > 2) ? 1 : 0) + d - 1;
  return days * 86400 + h * 3600 + mi * 60 + s;
}

std::string Opening(const Announcement& a, const std::string& day_name, const std::string& date) {
  return "\rToday, " + day_name + " " + date + ", " + a.bbs_name + " received the following files :\r\r";
}

std::string Split(const Announcement& a, int next_part) {
  return "[Continued in next message]\r--- Tarvel 2.00b8\r" + OriginLine(a) + '\0' +
         MessageHeader(a, next_part, a.now + next_part - 1) + "\r[Continued from previous message]\r";
}

const std::string kDashLine = std::string(66, '-') + "\r";

std::string Heading(const std::string& area) { return area + "\r" + kDashLine; }

std::string Footer(const std::string& bytes, int files) {
  return kDashLine + std::string(21 - bytes.size(), ' ') + bytes + " Bytes in " + std::to_string(files) + " File(s)\r\r";
}

std::string Finish(const Announcement& a, const std::string& tail, const std::string& bytes, int files) {
  return tail + " Totals of " + bytes + " Bytes in " + std::to_string(files) + " File(s)\r--- Tarvel/2 2.00b8\r" + OriginLine(a) +
         std::string(3, '\0');
}

/// A text area list with three areas: Utilities (two new files, an old and
/// a missing one, long descriptions), Games (one new file) and Hidden (one
/// new file, left out of the announcement by the configuration).
class PacketTree : public TarvelDirTree {
 public:
  PacketTree() {
    MakeDir("c/pkt");
    Write("c/bbs/FLSEARCH.CTL", "C:\\FILES\\UTIL 10 Utilities\r\nC:\\FILES\\GAMES 10 Games\r\nC:\\FILES\\HIDE 10 Hidden\r\n");
    Write("c/files/util/FILES.BBS",
          "UTILS.ZIP    Great tools for\r\n"
          "             | every day\r\n"
          "             |  and night\r\n"
          "OLD.ZIP      An old file\r\n"
          "             | old continuation\r\n"
          "GONE.ZIP     Missing\r\n"
          "             | missing continuation\r\n"
          "NEW.ZIP      Second new one\r\n");
    AddFile("c/files/util/UTILS.ZIP", 1234, 2024, 3, 4);
    AddFile("c/files/util/OLD.ZIP", 99, 2023, 1, 1);
    AddFile("c/files/util/NEW.ZIP", 66, 2024, 2, 20, 14, 7, 10);  // a second inside the default 14 days
    Write("c/files/games/FILES.BBS", "DOOM.ZIP     Demons\r\n");
    AddFile("c/files/games/DOOM.ZIP", 5000, 2024, 3, 1);
    Write("c/files/hide/FILES.BBS", "SECRET.ZIP   Not for the packet\r\n");
    AddFile("c/files/hide/SECRET.ZIP", 7, 2024, 3, 1);
    Write("c/tarvel/PKTHDR.TXT", "Fresh files\r\nfor you\r\n");
    Write("c/tarvel/PKTTAIL.TXT", "Happy downloading\r\n");
  }
  static std::string BaseConfig() {
    return "BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\r\nPKTPATH C:\\PKT\r\nLONGDESC |\r\nEXCLPKT 3\r\n";
  }
  std::string OnlyPacket() const {
    std::vector<std::string> names = Names("c/pkt");
    return names.size() == 1 ? Read("c/pkt/" + names[0]) : "packets: " + std::to_string(names.size());
  }
};

const std::string kUtilsEntry = " UTILS.ZIP       1234 Great tools for\r" + std::string(22, ' ') + " every day\r" +
                                std::string(22, ' ') + "  and night\r";
const std::string kNewEntry = " NEW.ZIP           66 Second new one\r";
const std::string kDoomEntry = " DOOM.ZIP        5000 Demons\r";

TEST(AcceptancePacket, OneEchomailMessageByteForByte) {
  PacketTree tree;
  RunResult run = tree.Run(PacketTree::BaseConfig() +
                           "PKTHDR C:\\TARVEL\\PKTHDR.TXT\r\nPKTTAIL C:\\TARVEL\\PKTTAIL.TXT\r\n"
                           "BBSNAME The  Test BBS\r\nFROMNAME Sysop Name\r\nTONAME All\r\nSUBJECT New files\r\n"
                           "ORIGIN Somewhere nice\r\nAREATAG newfiles\r\nFROMADDR 2:280/100.5\r\nTOADDR 2:280/1\r\n");
  ASSERT_EQ(0, run.Status) << run.Output;
  Announcement a{{2, 280, 100, 5}, {2, 280, 1, 0}, "NEWFILES", "All", "Sysop Name", "New files", "Somewhere nice",
                 "The  Test BBS", Stamp(2024, 3, 5, 14, 7, 9), "05 Mar 24  14:07:09"};
  EXPECT_EQ((std::vector<std::string>{Hex8(a.now, true) + ".PKT"}), tree.Names("c/pkt"));
  std::string expected = PacketHeader(a.from, a.to, 2024, 3, 5, 14, 7, 9) + MessageHeader(a, 1, a.now) + "Fresh files\rfor you\r" +
                         Opening(a, "Tuesday  ", "05-03-2024") + Heading("Utilities") + kUtilsEntry + kNewEntry +
                         Footer("1300", 2) + Heading("Games") + kDoomEntry + Footer("5000", 1) +
                         Finish(a, "Happy downloading\r", "6300", 3);
  EXPECT_EQ(expected, tree.OnlyPacket());
}

// Netmail (no area tag), an origin without a point, and MAXMESSAGESIZE 0:
// every announced entry opens a numbered part of its own, each with its own
// MSGID serial counting up from the current moment.
TEST(AcceptancePacket, NetmailSplitIntoOneMessagePerEntry) {
  PacketTree tree;
  RunResult run = tree.Run(PacketTree::BaseConfig() + "FROMADDR 1:2/3\r\nTOADDR 3:4/5.6\r\nMAXMESSAGESIZE 0\r\n",
                           "2024-03-03 01:02:03");
  ASSERT_EQ(0, run.Status) << run.Output;
  Announcement a{{1, 2, 3, 0}, {3, 4, 5, 6}, "", "", "", "", "Tarvel, the BEST Allfile/Newfile generator!",
                 "Quillmark Development!", Stamp(2024, 3, 3, 1, 2, 3), "03 Mar 24  01:02:03"};
  // UTILS.ZIP is dated after the current moment: it waits for the first run
  // after its date, so that it is announced once rather than by every run
  // until then.
  std::string expected = PacketHeader(a.from, a.to, 2024, 3, 3, 1, 2, 3) + MessageHeader(a, 1, a.now) +
                         Opening(a, "Sunday   ", "03-03-2024") + Split(a, 2) + Heading("Utilities") + kNewEntry +
                         Footer("66", 1) + Split(a, 3) + Heading("Games") + kDoomEntry + Footer("5000", 1) +
                         Finish(a, "", "5066", 2);
  EXPECT_EQ(expected, tree.OnlyPacket());
}


// MAXMESSAGESIZE 1: the split comes before the first entry at which the
// counted text (opening line, headings, entry lines) has reached 1000 bytes;
// the PKTHDR lines and the area footer do not count.
TEST(AcceptancePacket, SplitsAtTheCountedLimit) {
  for (int counted : {999, 1000}) {
    SCOPED_TRACE(counted);
    PacketTree tree;
    Announcement a{{2, 280, 100, 0}, {2, 280, 1, 0}, "", "", "", "", "O", "B", Stamp(2024, 3, 5, 14, 7, 9), "05 Mar 24  14:07:09"};
    const size_t opening = Opening(a, "Tuesday  ", "05-03-2024").size();
    // Four entries without blanks (never wrapped) fill the Utilities area.
    const size_t remaining = size_t(counted) - opening - Heading("Utilities").size();
    std::string list, entries;
    for (int i = 1; i <= 4; ++i) {
      size_t len = i < 4 ? 200 : remaining - 3 * 223 - 23;
      std::string name = "F" + std::to_string(i) + ".ZIP";
      std::string desc(len, char('a' + i));
      tree.AddFile("c/files/util/" + name, 10, 2024, 3, 4);
      list += name + std::string(13 - name.size(), ' ') + desc + "\r\n";
      entries += " " + name + std::string(12 - name.size(), ' ') + "      10 " + desc + "\r";
    }
    tree.Write("c/files/util/FILES.BBS", list);
    RunResult run = tree.Run(PacketTree::BaseConfig() + "PKTHDR C:\\TARVEL\\PKTHDR.TXT\r\nBBSNAME B\r\nORIGIN O\r\n"
                             "FROMADDR 2:280/100\r\nTOADDR 2:280/1\r\nMAXMESSAGESIZE 1\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    std::string expected = PacketHeader(a.from, a.to, 2024, 3, 5, 14, 7, 9) + MessageHeader(a, 1, a.now) + "Fresh files\rfor you\r" +
                           Opening(a, "Tuesday  ", "05-03-2024") + Heading("Utilities") + entries + Footer("40", 4) +
                           (counted == 1000 ? Split(a, 2) : "") + Heading("Games") + kDoomEntry + Footer("5000", 1) +
                           Finish(a, "", "5040", 5);
    EXPECT_EQ(expected, tree.OnlyPacket());
  }
}


// A packet of the same name left by an earlier run is never overwritten; a
// working packet a dead run left is removed, a link in its place never
// followed.
TEST(AcceptancePacket, KeepsPacketsAlreadyThere) {
  PacketTree tree;
  const std::string name = Hex8(Stamp(2024, 3, 5, 14, 7, 9), true);
  tree.Write("c/pkt/" + name + ".PKT", "earlier packet");
  tree.Write("c/pkt/" + name + ".P$$", "stale work");
  tree.Write("victim", "someone else's file");
  std::filesystem::create_symlink(tree / "victim", tree / ("c/pkt/" + name + "~1.P$$"));
  RunResult run = tree.Run(PacketTree::BaseConfig());
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Removed the leftover working file " + (tree / ("c/pkt/" + name + ".P$$"))))
      << run.Output;
  std::vector<std::string> names = tree.Names("c/pkt");
  ASSERT_EQ(3u, names.size());
  EXPECT_EQ("earlier packet", tree.Read("c/pkt/" + name + ".PKT"));
  EXPECT_EQ("someone else's file", tree.Read("victim"));
  names.erase(std::remove(names.begin(), names.end(), name + ".PKT"), names.end());
  names.erase(std::remove(names.begin(), names.end(), name + "~1.P$$"), names.end());
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(".PKT", names[0].substr(8));
  EXPECT_NE(std::string::npos, tree.Read("c/pkt/" + names[0]).find(kDoomEntry));
}

// ---------------------------------------------------------------------------
// The announcement state file.

const std::string kStateHeading = CrLf({std::string(62, '-'), "Announcement File for Tarvel - PLEASE DON'T MODIFY THIS FILE!!",
                                        std::string(62, '-'), ""});

TEST(AcceptanceAnnounceState, CreatedWithItsHeadingAndUpdatedInPlace) {
  PacketTree tree;
  RunResult run = tree.Run(PacketTree::BaseConfig());
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 05-03-2024 14:07:09"}), tree.Read("state/ANNOUNCE.TVL"));
  EXPECT_FALSE(tree.Exists("state/ANNOUNCE.$$$"));

  // Two configurations used in turn each replace their own line where it
  // stands; leading blanks are dropped from every line.
  tree.Write("state/ANNOUNCE.TVL", CrLf({"  heading", "   C:\\TARVEL\\A.CTL 01-01-2024 00:00:00", " C:\\OTHER.CTL 02-02-2024 02:02:02",
                                         "C:\\TARVEL\\B.CTL 03-03-2023 03:03:03", "C:\\TARVEL\\A.CTLX 04-04-2024 04:04:04"}));
  ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-06 08:09:10", "B.CTL").Status);
  ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-07 23:59:58", "A.CTL").Status);
  EXPECT_EQ(CrLf({"heading", "C:\\TARVEL\\A.CTL 07-03-2024 23:59:58", "C:\\OTHER.CTL 02-02-2024 02:02:02",
                  "C:\\TARVEL\\B.CTL 06-03-2024 08:09:10", "C:\\TARVEL\\A.CTLX 04-04-2024 04:04:04"}),
            tree.Read("state/ANNOUNCE.TVL"));

  // The key is the name as expanded: the same file named another way gets an
  // entry of its own.
  ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-08 01:00:00", "A.CTL", "A.CTL").Status);
  std::vector<std::string> lines = SplitLines(tree.Read("state/ANNOUNCE.TVL"));
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ("C:\\TARVEL\\A.CTL 07-03-2024 23:59:58", lines[1]);
  EXPECT_EQ("A.CTL 08-03-2024 01:00:00", lines[5].substr(lines[5].size() - 25));
}

// The stored moment starts the next announcement: files dated at or after it
// are announced, earlier ones are not; a field that is no number reads as 0.
TEST(AcceptanceAnnounceState, StoredMomentDecidesWhatIsAnnounced) {
  struct Case {
    std::string entry;
    std::vector<int> at_since;  // year, month, day, hour, minute, second of the first announced moment
  };
  const Case cases[] = {
      {"21-12-1995 23:15:08", {1995, 12, 21, 23, 15, 8}},
      {"xx-12-1995 23:15:08", {1995, 11, 30, 23, 15, 8}},  // day 0 of December
      {"01-01-1996 00:00:00", {1996, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    PacketTree tree;
    tree.Write("c/files/games/FILES.BBS", "AT.ZIP       At the moment\r\nBEFORE.ZIP   Two seconds before\r\n");
    const std::vector<int>& t = c.at_since;
    tree.AddFile("c/files/games/AT.ZIP", 3, t[0], t[1], t[2], t[3], t[4], t[5]);
    int64_t before = Stamp(t[0], t[1], t[2], t[3], t[4], t[5]) - 2;
    int bd = t[2], bh = t[3], bm = t[4], bs = t[5] - 2;
    int by = t[0], bmo = t[1];
    if (bs < 0) {  // only the 00:00:00 case crosses into the previous day
      by = 1995, bmo = 12, bd = 31, bh = 23, bm = 59, bs = 58;
    }
    ASSERT_EQ(before, Stamp(by, bmo, bd, bh, bm, bs));
    tree.AddFile("c/files/games/BEFORE.ZIP", 4, by, bmo, bd, bh, bm, bs);
    tree.Write("c/files/util/FILES.BBS", "");
    tree.Write("state/ANNOUNCE.TVL", kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL " + c.entry}));
    ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "1996-01-10 12:00:00").Status);
    std::string packet = tree.OnlyPacket();
    EXPECT_NE(std::string::npos, packet.find("\r AT.ZIP             3 At the moment\r")) << packet;
    EXPECT_EQ(std::string::npos, packet.find("BEFORE.ZIP"));
    EXPECT_NE(std::string::npos, packet.find(" Totals of 3 Bytes in 1 File(s)\r"));
    EXPECT_EQ(kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 10-01-1996 12:00:00"}), tree.Read("state/ANNOUNCE.TVL"));
  }
}

TEST(AcceptanceAnnounceState, OnlyAnnouncingRunsThatEndWellTouchIt) {
  const std::string old_state = kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 01-01-2024 00:00:00"});
  {  // Without PKTPATH the file is neither read nor written.
    PacketTree tree;
    tree.Write("state/ANNOUNCE.TVL", "whatever\r\n");
    ASSERT_EQ(0, tree.Run("BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\r\n").Status);
    EXPECT_EQ("whatever\r\n", tree.Read("state/ANNOUNCE.TVL"));
    EXPECT_TRUE(tree.Names("c/pkt").empty());
  }
  {  // Nothing announced: no packet, yet the moment is recorded.
    PacketTree tree;
    tree.Write("state/ANNOUNCE.TVL", kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 08-03-2024 00:00:00"}));
    ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-09 10:00:00").Status);
    EXPECT_TRUE(tree.Names("c/pkt").empty());
    EXPECT_EQ(kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 09-03-2024 10:00:00"}), tree.Read("state/ANNOUNCE.TVL"));
  }
  {  // A run that fails after the packet was begun leaves no packet and the
     // old state.
    PacketTree tree;
    tree.Write("state/ANNOUNCE.TVL", old_state);
    RunResult run = tree.Run(PacketTree::BaseConfig() + "ALLFILE C:\\NODIR\\ALL\r\n");
    EXPECT_EQ(600 % 256, run.Status) << run.Output;
    EXPECT_TRUE(tree.Names("c/pkt").empty());
    EXPECT_EQ(old_state, tree.Read("state/ANNOUNCE.TVL"));
  }
}

}  // namespace field_by_field

}  // namespace
}  // namespace tarvel
