// crashmail_test.cpp -- Announcement packets tossed by a real FidoNet tosser (crashmail) into a message base.
//
// Needs the crashmail binary (Debian package "crashmail"); the tests skip
// without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::ReadFileBytes;
using testing::RunResult;

std::string CrashmailBinary() {
  for (const char* path : {"/usr/bin/crashmail", "/usr/local/bin/crashmail"})
    if (fs::exists(path)) return path;
  return {};
}

/// One message as crashmail stores it in a *.msg area: the 190-byte header
/// (from, to, subject, date) and the text up to its zero byte.
struct StoredMessage {
  std::string From, To, Subject, Text;
};

std::string Field(const std::string& bytes, size_t at, size_t size) {
  std::string field = bytes.substr(at, size);
  return field.substr(0, field.find('\0'));
}

/// The messages of a *.msg area in the order of their numbers.
std::vector<StoredMessage> AreaMessages(const fs::path& dir) {
  std::vector<std::pair<int, fs::path>> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (e.path().extension() == ".msg") files.push_back({std::atoi(name.c_str()), e.path()});
  }
  std::sort(files.begin(), files.end());
  std::vector<StoredMessage> messages;
  for (const auto& [number, path] : files) {
    std::string bytes = ReadFileBytes(path);
    if (bytes.size() < 190) continue;
    std::string text = bytes.substr(190);
    messages.push_back({Field(bytes, 0, 36), Field(bytes, 36, 36), Field(bytes, 72, 72), text.substr(0, text.find('\0'))});
  }
  return messages;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// A FLSEARCH.CTL BBS with one area announcing to NEWFILES, and a crashmail
/// set-up for the receiving node 2:280/1 that takes NEWFILES from the
/// announcing point 2:280/100.5 and files duplicates in its BAD area.
class CrashmailToss : public ::testing::Test {
 protected:
  void SetUp() override {
    crashmail_ = CrashmailBinary();
    if (crashmail_.empty()) GTEST_SKIP() << "crashmail is not installed (apt-get install crashmail)";
    for (const char* d : {"c/pkt", "cm/in", "cm/out", "cm/tmp", "cm/net", "cm/bad", "cm/newfiles"})
      dir_.MakeDir(d);
    dir_.Write("c/bbs/FLSEARCH.CTL", "C:\\FILES\\UTIL 10 Utilities\r\n");
    dir_.Write("c/files/util/FILES.BBS",
               "ALPHA.ZIP    First tool\r\n             | with more text\r\nBETA.ZIP     Second tool\r\n");
    AddFile("c/files/util/ALPHA.ZIP", 1234, 4);
    AddFile("c/files/util/BETA.ZIP", 5000, 4);
    config_ =
        "BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\\\r\nPKTPATH C:\\PKT\\\r\nLONGDESC |\r\n"
        "BBSNAME Test BBS\r\nFROMNAME Tarvel Announcer\r\nTONAME All\r\nSUBJECT New files\r\n"
        "ORIGIN Test origin\r\nFROMADDR 2:280/100.5\r\nTOADDR 2:280/1\r\n";
    WritePrefs("2:280/1.0", "");
  }
  /// crashmail's settings: the tossing system's address and the packet
  /// password it expects from the announcing point.
  void WritePrefs(const std::string& aka, const std::string& password) {
    std::string d = dir_ / "cm";
    dir_.Write("cm/prefs",
               "SYSOP \"Test Sysop\"\n"
               "LOGFILE \"" + d + "/log\"\nLOGLEVEL 6\n"
               "DUPEFILE \"" + d + "/dupes\" 200\nDUPEMODE BAD\n"
               "INBOUND \"" + d + "/in\"\nOUTBOUND \"" + d + "/out\"\nTEMPDIR \"" + d + "/tmp\"\n"
               "CREATEPKTDIR \"" + d + "/tmp\"\nPACKETDIR \"" + d + "/out\"\n"
               "STATSFILE \"" + d + "/stats\"\n"
               "AKA " + aka + "\n"
               "NODE 2:280/100.5 \"\" \"" + password + "\"\n"
               "NETMAIL \"NETMAIL\" " + aka + " MSG \"" + d + "/net\"\n"
               "AREA \"BAD\" " + aka + " MSG \"" + d + "/bad\"\n"
               "AREA \"NEWFILES\" " + aka + " MSG \"" + d + "/newfiles\"\n"
               "EXPORT 2:280/100.5\n");
  }
  void AddFile(const std::string& path, size_t size, int day) { dir_.File(path, size, 2024, 3, day, 10, 0, 0); }
  /// Runs the program, which leaves its packet in C:\PKT.
  void RunTarvel(const std::string& extra_config) {
    dir_.Write("c/tarvel/TARVEL.CTL", config_ + extra_config);
    RunResult run = dir_.Run({"C:\\TARVEL\\TARVEL.CTL"}, {{"TARVEL_NOW", "2024-03-05 14:07:09"}});
    ASSERT_EQ(0, run.Status) << run.Output;
  }
  /// The finished packets move to crashmail's inbound.
  void MovePackets() {
    for (const auto& e : fs::directory_iterator(dir_.Path() / "c/pkt")) {
      ASSERT_EQ(".PKT", e.path().extension().string());
      fs::rename(e.path(), dir_.Path() / "cm/in" / e.path().filename());
    }
  }
  /// Tosses the packets; every one must be taken (none left or renamed)
  /// unless `rejected` says the tosser is to refuse them.
  void Toss(bool rejected = false) {
    MovePackets();
    std::string command = "cd '" + (dir_ / "cm") + "' && " + crashmail_ + " SETTINGS prefs TOSS >toss.out 2>&1";
    int status = std::system(command.c_str());
    std::string output = ReadFileBytes(dir_.Path() / "cm/toss.out");
    output_ = output;
    ASSERT_EQ(0, status) << output;
    if (!rejected) {
      EXPECT_TRUE(fs::is_empty(dir_.Path() / "cm/in")) << "a packet was rejected:\n" << output;
    }
  }
  std::vector<StoredMessage> Area(const char* name) { return AreaMessages(dir_.Path() / "cm" / name); }

  testing::BbsTree dir_{"c", "state"};
  std::string crashmail_;
  std::string config_;
  std::string output_;
};

// Three parts written within one second: each has a MSGID of its own, so the
// tosser's duplicate check lets all of them through.
TEST_F(CrashmailToss, DeliversEveryPartOfASplitAnnouncement) {
  RunTarvel("AREATAG NEWFILES\r\nMAXMESSAGESIZE 0\r\n");
  Toss();
  EXPECT_TRUE(Area("bad").empty()) << output_;
  std::vector<StoredMessage> messages = Area("newfiles");
  ASSERT_EQ(3u, messages.size()) << output_;
  for (size_t i = 0; i < messages.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ("Tarvel Announcer", messages[i].From);
    EXPECT_EQ("All", messages[i].To);
    EXPECT_EQ("New files (Part " + std::to_string(i + 1) + ")", messages[i].Subject);
    EXPECT_TRUE(Contains(messages[i].Text, "\x01PID: Tarvel 2.00b8\r"));
    EXPECT_TRUE(Contains(messages[i].Text, " * Origin: Test origin (2:280/100.5)\r"));
  }
  EXPECT_TRUE(Contains(messages[0].Text, "\rToday, Tuesday   05-03-2024, Test BBS received the following files :\r"));
  EXPECT_TRUE(Contains(messages[0].Text, "[Continued in next message]\r--- Tarvel 2.00b8\r"));
  EXPECT_TRUE(Contains(messages[1].Text, "[Continued from previous message]\rUtilities\r"));
  EXPECT_TRUE(Contains(messages[1].Text, " ALPHA.ZIP       1234 First tool\r" + std::string(22, ' ') + " with more text\r"));
  EXPECT_TRUE(Contains(messages[2].Text, " BETA.ZIP        5000 Second tool\r"));
  EXPECT_TRUE(Contains(messages[2].Text, " Totals of 6234 Bytes in 2 File(s)\r--- Tarvel/2 2.00b8\r"));
}

// The check above is only worth something if the tosser really drops parts
// that share a MSGID: give parts 2 and 3 the serial of part 1 and they are
// filed as duplicates.
TEST_F(CrashmailToss, FilesPartsWithOneMsgidAsDuplicates) {
  RunTarvel("AREATAG NEWFILES\r\nMAXMESSAGESIZE 0\r\n");
  MovePackets();
  fs::path packet = fs::directory_iterator(dir_.Path() / "cm/in")->path();
  std::string bytes = ReadFileBytes(packet);
  const std::string kMsgid = "MSGID: 2:280/100.5 ";
  size_t first = bytes.find(kMsgid);
  ASSERT_NE(std::string::npos, first);
  std::string serial = bytes.substr(first + kMsgid.size(), 8);
  for (size_t at = bytes.find(kMsgid, first + 1); at != std::string::npos; at = bytes.find(kMsgid, at + 1))
    bytes.replace(at + kMsgid.size(), 8, serial);
  dir_.Write("cm/in/" + packet.filename().string(), bytes);
  Toss();
  EXPECT_EQ(1u, Area("newfiles").size()) << output_;
  EXPECT_EQ(2u, Area("bad").size()) << output_;
}

TEST_F(CrashmailToss, DeliversNetmailToTheNode) {
  RunTarvel("");
  Toss();
  std::vector<StoredMessage> messages = Area("net");
  ASSERT_EQ(1u, messages.size()) << output_;
  EXPECT_EQ("Tarvel Announcer", messages[0].From);
  EXPECT_EQ("All", messages[0].To);
  EXPECT_EQ("New files (Part 1)", messages[0].Subject);
  EXPECT_TRUE(Contains(messages[0].Text, "\x01MSGID: 2:280/100.5 "));
  EXPECT_TRUE(Contains(messages[0].Text, " BETA.ZIP        5000 Second tool\r"));
  EXPECT_TRUE(Area("newfiles").empty());
}

// A netmail to a point: the routing lines name the point, so the tosser
// running at 2:280/1.1 takes the message as its own instead of passing it on
// to its boss node 2:280/1.
TEST_F(CrashmailToss, DeliversNetmailToAPoint) {
  WritePrefs("2:280/1.1", "");
  RunTarvel("TOADDR 2:280/1.1\r\n");
  Toss();
  std::vector<StoredMessage> messages = Area("net");
  ASSERT_EQ(1u, messages.size()) << output_;
  EXPECT_TRUE(Contains(messages[0].Text, "\x01INTL 2:280/1 2:280/100\r")) << messages[0].Text;
  EXPECT_TRUE(Contains(messages[0].Text, "\x01FMPT 5\r"));
  EXPECT_TRUE(Contains(messages[0].Text, "\x01TOPT 1\r"));
  EXPECT_TRUE(Contains(messages[0].Text, " BETA.ZIP        5000 Second tool\r"));
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "cm/out")) << "the netmail was routed on:\n" << output_;
  EXPECT_TRUE(Area("bad").empty()) << output_;
}

// A netmail into another zone: INTL names both zones, so the tosser of
// 1:2/3 takes it as its own.
TEST_F(CrashmailToss, DeliversNetmailAcrossZones) {
  WritePrefs("1:2/3.0", "");
  RunTarvel("TOADDR 1:2/3\r\n");
  Toss();
  std::vector<StoredMessage> messages = Area("net");
  ASSERT_EQ(1u, messages.size()) << output_;
  EXPECT_TRUE(Contains(messages[0].Text, "\x01INTL 1:2/3 2:280/100\r")) << messages[0].Text;
  EXPECT_TRUE(fs::is_empty(dir_.Path() / "cm/out")) << "the netmail was routed on:\n" << output_;
  EXPECT_TRUE(Area("bad").empty()) << output_;
}

// A link with a packet password takes only packets that carry it.
TEST_F(CrashmailToss, ChecksThePacketPassword) {
  struct Case {
    const char* ours;
    const char* links;
    bool accepted;
  };
  for (const Case& c : {Case{"Secret", "Secret", true}, Case{"Secret", "Other", false}, Case{"", "Secret", false}}) {
    SCOPED_TRACE(std::string(c.ours) + " / " + c.links);
    // A fresh tosser, and a fresh announcement state, so that every run
    // announces the files again.
    fs::remove_all(dir_.Path() / "cm");
    fs::remove_all(dir_.Path() / "state");
    dir_.MakeDir("state");
    for (const char* d : {"cm/in", "cm/out", "cm/tmp", "cm/net", "cm/bad", "cm/newfiles"}) dir_.MakeDir(d);
    WritePrefs("2:280/1.0", c.links);
    RunTarvel(std::string("AREATAG NEWFILES\r\n") + (*c.ours ? "PKTPASSWORD " + std::string(c.ours) + "\r\n" : ""));
    Toss(!c.accepted);
    EXPECT_EQ(c.accepted ? 1u : 0u, Area("newfiles").size()) << output_;
    if (!c.accepted) {
      EXPECT_TRUE(Contains(output_, "password")) << output_;
    }
  }
}

// Two runs within the same second: two packets, and the second run's
// message does not repeat a serial of the first.
TEST_F(CrashmailToss, DeliversPacketsOfTwoRunsInOneSecond) {
  RunTarvel("AREATAG NEWFILES\r\n");
  dir_.Write("c/files/util/FILES.BBS", "GAMMA.ZIP    Arrived later\r\n");
  dir_.Write("c/files/util/GAMMA.ZIP", "gamma");
  testing::SetFileTime(dir_.Path() / "c/files/util/GAMMA.ZIP", 2024, 3, 5, 14, 7, 8);
  // The first run's moment is this very second, which no file date of the
  // two-second DOS resolution falls into: the second run announces from its
  // default window instead. The serials, in MSGID.TVL, are kept.
  fs::remove(dir_.Path() / "state/ANNOUNCE.TVL");
  RunTarvel("AREATAG NEWFILES\r\n");
  EXPECT_EQ(2, std::distance(fs::directory_iterator(dir_.Path() / "c/pkt"), fs::directory_iterator()));
  Toss();
  EXPECT_TRUE(Area("bad").empty()) << output_;
  std::vector<StoredMessage> messages = Area("newfiles");
  ASSERT_EQ(2u, messages.size()) << output_;
  EXPECT_TRUE(Contains(messages[0].Text + messages[1].Text, " ALPHA.ZIP "));
  EXPECT_TRUE(Contains(messages[0].Text + messages[1].Text, " GAMMA.ZIP "));
}

}  // namespace
}  // namespace tarvel
