// packet_test.cpp -- Tests of the announcement packet writer.
#include "announce/packet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "announce/packet_test_reader.h"
#include "driver/exit_procedure.h"
#include "test_support.h"
#include "util/bytes.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;

using testing::ReadFileBytes;
using testing::ReadPacket;
using testing::ReadPacketBytes;
using testing::ScratchDir;

// The frozen clock as text for the TARVEL_NOW environment variable; kNowDate is the same moment as
// fields. Change both together: packets are stamped from the first, while expected file names and
// serials are computed from the second. The day name and date in the expected texts are written
// out by hand and depend on it too.
constexpr const char* kNow = "2024-03-05 14:07:09";  // a Tuesday
const DateTime kNowDate{2024, 3, 5, 14, 7, 9};
const std::string kDashes(66, '-');

// Packet file names use these digits as they come; the serials in MSGID lines and in MSGID.TVL are
// the same digits passed through LowerCase.
std::string Hex(uint32_t v) { return HexLong(v); }

/// A run with its packet directory, state directory and fixed clock.
class PacketTest : public ::testing::Test {
 protected:
  // Config, Run and Exit are globals, so each must be put back to its defaults here. Tests that
  // loop over cases call this by hand, and deleting "state" as well keeps one case's MSGID.TVL
  // from moving the serials of the next. last_area_ is left alone, so a loop that expects a
  // heading in each case must clear it.
  void SetUp() override {
    Config = ConfigRecord{};
    tarvel::Run = RunState{};
    announce_ = AnnounceState{};
    Exit = ExitState{};
    std::filesystem::remove_all(dir_.Path() / "pkt");
    std::filesystem::remove_all(dir_.Path() / "state");
    dir_.MakeDir("pkt");
    dir_.MakeDir("state");
    Config.PKTPATH = dir_ / "pkt" + "/";
    Config.BBSNAME = "Test BBS";
    Config.TONAME = "All";
    Config.FROMNAME = "Tarvel";
    Config.SUBJECT = "New files";
    Config.ORIGIN = "Test origin";
    Config.AREATAG = "NEWFILES";
    // The fields are zone, net, node and point, so this address prints as 2:280/100.5.
    Config.FROMADDR = {2, 280, 100, 5};
    Config.TOADDR = {2, 280, 1, 0};
  }
  // dir_ is declared after announce_ and so is destroyed before it. Resetting the state here lets
  // go of the packet while the scratch directory still exists.
  void TearDown() override { announce_ = AnnounceState{}; }

  AnnounceState announce_;  // the packet the tests write

  std::vector<std::string> PacketFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.Path() / "pkt"))
      names.push_back(e.path().filename().string());
    // A directory iterator gives names in no fixed order; sorting makes the list comparable with a
    // literal vector.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. With no file it
  // returns a default ReadPacket whose Error is empty, so callers also need to check the number of
  // messages.
  ReadPacket ReadOnlyPacket() const {
    std::vector<std::string> names = PacketFiles();
    EXPECT_EQ(1u, names.size());
    if (names.empty()) return {};
    return ReadPacketBytes(ReadFileBytes(dir_.Path() / "pkt" / names[0]));
  }
  /// What a lister does for one announced entry of an area.
  void AnnounceEntry(std::string_view area, std::string_view lines, int32_t bytes) {
    // The check comes before the entry is written, so an entry is never cut in two and a message
    // may run past the limit by its last entry. With MAXMESSAGESIZE 0 the comparison 0 <= size
    // always holds, and even the first entry causes a split.
    if (uint32_t(Config.MAXMESSAGESIZE) * 1000 <= announce_.MessageSize) SplitMessage(announce_);
    // A split does not touch last_area_, so an area that continues in the next message gets no
    // second heading.
    if (area != last_area_) WriteAnnounceHeading(announce_, area);
    last_area_ = std::string(area);
    WriteAnnounceText(announce_, lines);
    // WriteAnnounceFooter is handed its area's figures by the caller, but the closing totals line
    // has no such argument and depends on these run-wide sums.
    tarvel::Run.Totals.AnnouncedFiles += 1;
    tarvel::Run.Totals.AnnouncedBytes += bytes;
  }

  ScratchDir dir_;
  ScopedEnv now_{"TARVEL_NOW", kNow};
  // Built from dir_, so it has to be declared after it.
  ScopedEnv state_{"TARVEL_STATE_DIR", dir_ / "state"};
  std::string last_area_;
};

TEST_F(PacketTest, WritesWholePacketByteForByte) {
  // The templates end their lines with CR LF; the expected packet text has CR alone, so the line
  // feeds must be dropped on the way.
  dir_.Write("pkthdr.txt", "Welcome\r\nto the list\r\n");
  dir_.Write("pkttail.txt", "Bye\r\n");
  Config.PKTHDR = dir_ / "pkthdr.txt";
  Config.PKTTAIL = dir_ / "pkttail.txt";
  int32_t now = ToTimestamp(kNowDate);

  CreatePacket(announce_);
  // Until FinishPacket the file carries its working name, which a mail processor looking for
  // ".PKT" does not pick up.
  EXPECT_EQ((std::vector<std::string>{Hex(now) + ".P$$"}), PacketFiles());
  AnnounceEntry("Utilities", " UTILS.ZIP     123456 Great tools\r" + std::string(22, ' ') + "for all\r", 123456);
  WriteAnnounceFooter(announce_, 123456, 1);
  AnnounceEntry("Games", " DOOM.ZIP        2000 Demons\r", 2000);
  WriteAnnounceFooter(announce_, 2000, 1);
  FinishPacket(announce_);

  std::string expected;
  // Twelve little-endian words: origin and destination node, year, month, day, hour, minute,
  // second, baud rate, packet type 2, then origin and destination net. The month counts from zero,
  // so March is 2.
  for (uint16_t w : {100, 1, 2024, 2, 5, 14, 7, 9, 0, 2, 280, 280}) AppendWord(expected, w);
  AppendByte(expected, 0);
  AppendByte(expected, 1);
  // The empty password: eight zero bytes at offset 26, after 12 words (24 bytes) and two single
  // bytes.
  expected.append(8, '\0');
  for (uint16_t w : {2, 2, 0}) AppendWord(expected, w);
  // The type 2+ capability word stands at offset 40 with its bytes swapped (0x0100) and again at
  // offset 44 in normal order (0x0001). PacketLayout checks the same two words in packets from
  // other programs.
  expected += std::string("\x00\x01\x00\x00\x01\x00", 6);
  // Zones again, then the points: 5 for the sender at offset 50 and 0 for the receiver at offset
  // 52.
  for (uint16_t w : {2, 2, 5, 0}) AppendWord(expected, w);
  AppendLong(expected, 1);
  ASSERT_EQ(58u, expected.size());
  for (uint16_t w : {2, 100, 1, 280, 280, 0, 0}) AppendWord(expected, w);
  // The explicit length keeps the embedded zeros, which would otherwise end the literal after the
  // date. It adds up as 20 for the date, 4 for "All", 7 for "Tarvel" and 19 for the subject, each
  // with its zero byte.
  expected += std::string("05 Mar 24  14:07:09\0All\0Tarvel\0New files (Part 1)\0", 50);
  expected += "AREA:NEWFILES\r\x01MSGID: 2:280/100.5 " + LowerCase(Hex(now)) + "\r\x01PID: Tarvel 2.00b8\r";
  expected += "Welcome\rto the list\r";
  expected += "\rToday, Tuesday   05-03-2024, Test BBS received the following files :\r\r";
  expected += "Utilities\r" + kDashes + "\r";
  expected += " UTILS.ZIP     123456 Great tools\r" + std::string(22, ' ') + "for all\r";
  expected += kDashes + "\r               123456 Bytes in 1 File(s)\r\r";
  expected += "Games\r" + kDashes + "\r DOOM.ZIP        2000 Demons\r";
  expected += kDashes + "\r                 2000 Bytes in 1 File(s)\r\r";
  // The totals are the sum over both areas: 123456 + 2000 = 125456 bytes in 1 + 1 = 2 files.
  expected += "Bye\r Totals of 125456 Bytes in 2 File(s)\r--- Tarvel/2 2.00b8\r";
  expected += " * Origin: Test origin (2:280/100.5)\r";
  // The first zero ends the message text; the other two form a zero message type, which marks the
  // end of the packet.
  expected += std::string("\0\0\0", 3);

  ASSERT_EQ((std::vector<std::string>{Hex(now) + ".PKT"}), PacketFiles());
  EXPECT_EQ(expected, ReadFileBytes(dir_.Path() / "pkt" / (Hex(now) + ".PKT")));
  EXPECT_FALSE(announce_.Open);
}

TEST_F(PacketTest, CountsOnlyTheCountedTexts) {
  CreatePacket(announce_);
  const uint32_t opening = 71;  // CR, "Today, ", day name, date, ", Test BBS received ...", CR, CR
  EXPECT_EQ(opening, announce_.MessageSize);
  WriteAnnounceHeading(announce_, "Utilities");
  // "Utilities" and its CR are 10 bytes, the 66 dashes and their CR are 67.
  EXPECT_EQ(opening + 10 + 67, announce_.MessageSize);
  WriteAnnounceText(announce_, "abc\r");
  WriteAnnounceFooter(announce_, 10, 1);  // footers do not count
  EXPECT_EQ(opening + 10 + 67 + 4, announce_.MessageSize);
  SplitMessage(announce_);
  // A split starts the count again with the continuation line: CR, the 33 characters of
  // "[Continued from previous message]" and CR make 35.
  EXPECT_EQ(35u, announce_.MessageSize);
  EXPECT_EQ(2u, announce_.MessageCount);
}

// The lister's rule: a split before an entry once the limit (in units of
// 1000 bytes) is reached; MAXMESSAGESIZE 0 splits before every entry.
TEST_F(PacketTest, SplitsMessagesAtTheLimit) {
  // The first count in each list belongs to the message CreatePacket opens. With limit 0 it holds
  // no entry, because the split comes before the first one. With limit 1 the second message starts
  // at 35 and stands at 935 after nine entries, so it takes a tenth, reaches 1035, and the last
  // entry goes into a third.
  struct Case {
    uint8_t limit;
    int entries;
    std::vector<int> entries_per_message;
  };
  // Entries of 100 bytes after an opening line of 72 and a heading of 73:
  // with a limit of 1000, the message reaches 1045 after the ninth entry.
  const Case cases[] = {
      {0, 3, {0, 1, 1, 1}},
      {1, 20, {9, 10, 1}},
      {16, 20, {20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.limit));
    SetUp();
    Config.MAXMESSAGESIZE = c.limit;
    last_area_.clear();
    CreatePacket(announce_);
    std::string entry = " E" + std::string(97, 'x') + "\r";
    for (int i = 0; i < c.entries; ++i) AnnounceEntry("Area", entry, 10);
    WriteAnnounceFooter(announce_, 10.0 * c.entries, c.entries);
    FinishPacket(announce_);

    ReadPacket packet = ReadOnlyPacket();
    ASSERT_EQ("", packet.Error);
    ASSERT_EQ(c.entries_per_message.size(), packet.Messages.size());
    std::set<std::string> msgids;
    for (size_t i = 0; i < packet.Messages.size(); ++i) {
      const std::string& text = packet.Messages[i].Text;
      SCOPED_TRACE(i);
      EXPECT_EQ("New files (Part " + std::to_string(i + 1) + ")", packet.Messages[i].Subject);
      EXPECT_EQ(0u, text.find("AREA:NEWFILES\r\x01MSGID: 2:280/100.5 "));
      // Skips the 14 bytes of "AREA:NEWFILES" and its CR, then takes the whole MSGID line up to
      // its own CR.
      msgids.insert(text.substr(14, text.find('\r', 14) - 14));
      int count = 0;
      // An entry is found by the CR that ends the line before it, so the first entry after a
      // heading or a continuation line counts too.
      for (size_t at = text.find("\r E"); at != std::string::npos; at = text.find("\r E", at + 1)) ++count;
      EXPECT_EQ(c.entries_per_message[i], count);
      bool last = i + 1 == packet.Messages.size();
      EXPECT_EQ(i == 0, text.find("Today, Tuesday") != std::string::npos);
      EXPECT_EQ(i > 0, text.find("\x01PID: Tarvel 2.00b8\r\r[Continued from previous message]\r") !=
                           std::string::npos);
      std::string end = last ? " File(s)\r--- Tarvel/2 2.00b8\r * Origin: Test origin (2:280/100.5)\r"
                             : "\r[Continued in next message]\r--- Tarvel 2.00b8\r * Origin: Test origin (2:280/100.5)\r";
      // The min keeps the start position from wrapping below zero when the text is shorter than
      // the expected ending; substr would then throw instead of letting the comparison fail.
      EXPECT_EQ(end, text.substr(text.size() - std::min(text.size(), end.size())));
      // The heading is not repeated after a split.
      EXPECT_EQ(c.entries_per_message[0] > 0 ? i == 0 : i == 1, text.find("Area\r---") != std::string::npos);
    }
    EXPECT_EQ(packet.Messages.size(), msgids.size()) << "every part has a MSGID of its own";
    TearDown();
  }
}

TEST_F(PacketTest, FileDatabaseSplitUsesItsOwnTearLine) {
  CreatePacket(announce_);
  AnnounceEntry("Area", " A\r", 1);
  SplitMessage(announce_, kFileDatabaseTearLine);
  FinishPacket(announce_);
  ReadPacket packet = ReadOnlyPacket();
  ASSERT_EQ(2u, packet.Messages.size());
  EXPECT_NE(std::string::npos, packet.Messages[0].Text.find("[Continued in next message]\r--- Tarvel/2 2.00b8\r"));
}

// Echomail starts with its AREA line; netmail carries the routing lines
// (INTL always, FMPT and TOPT for points) in every part, before the MSGID.
TEST_F(PacketTest, WritesAddressesAndNetmail) {
  struct Case {
    FidoAddress from;
    FidoAddress to;
    std::string areatag;
    std::string text_start;
    std::string origin;
  };
  const FidoAddress boss{2, 280, 1, 0};
  // The MSGID always spells out the point, even ".0", while the origin line drops a zero point.
  // INTL names the destination first and then the sender, both without points.
  const Case cases[] = {
      {{2, 280, 100, 0}, boss, "NEWFILES", "AREA:NEWFILES\r\x01MSGID: 2:280/100.0 ", "(2:280/100)\r"},
      {{2, 280, 100, 5}, {2, 280, 1, 1}, "NEWFILES", "AREA:NEWFILES\r\x01MSGID: 2:280/100.5 ", "(2:280/100.5)\r"},
      {{21, 3, 7, 0}, boss, "", "\x01INTL 2:280/1 21:3/7\r\x01MSGID: 21:3/7.0 ", "(21:3/7)\r"},
      {{2, 280, 100, 5}, boss, "", "\x01INTL 2:280/1 2:280/100\r\x01FMPT 5\r\x01MSGID: 2:280/100.5 ", "(2:280/100.5)\r"},
      {{2, 280, 100, 0}, {2, 280, 1, 1}, "", "\x01INTL 2:280/1 2:280/100\r\x01TOPT 1\r\x01MSGID: 2:280/100.0 ", "(2:280/100)\r"},
      {{1, 2, 3, 4}, {3, 4, 5, 6}, "", "\x01INTL 3:4/5 1:2/3\r\x01FMPT 4\r\x01TOPT 6\r\x01MSGID: 1:2/3.4 ", "(1:2/3.4)\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text_start);
    SetUp();
    Config.FROMADDR = c.from;
    Config.TOADDR = c.to;
    Config.AREATAG = c.areatag;
    CreatePacket(announce_);
    AnnounceEntry("Area", " A\r", 1);
    FinishPacket(announce_);
    ReadPacket packet = ReadOnlyPacket();
    ASSERT_EQ("", packet.Error);
    ASSERT_EQ(1u, packet.Messages.size());
    const std::string& text = packet.Messages[0].Text;
    EXPECT_EQ(0u, text.find(c.text_start));
    EXPECT_EQ(c.origin, text.substr(text.size() - c.origin.size()));
    EXPECT_EQ(c.from.Node, packet.Messages[0].OrigNode);
    // Netmail and echomail alike carry the points in the packet header, at offsets 50 and 52.
    EXPECT_EQ(c.from.Point, ReadLittleWord(packet.Header, 50));
    EXPECT_EQ(c.to.Point, ReadLittleWord(packet.Header, 52));
    TearDown();
  }
}

// The password field holds up to eight characters, as given, zero-padded.
TEST_F(PacketTest, WritesThePacketPassword) {
  const std::pair<std::string, std::string> cases[] = {
      {"", std::string(8, '\0')},
      {"Secret", std::string("Secret\0\0", 8)},
      {"EIGHTCHR", "EIGHTCHR"},
  };
  for (const auto& [password, field] : cases) {
    SCOPED_TRACE(password);
    SetUp();
    Config.PKTPASSWORD = password;
    CreatePacket(announce_);
    AnnounceEntry("Area", " A\r", 1);
    FinishPacket(announce_);
    ReadPacket packet = ReadOnlyPacket();
    ASSERT_EQ("", packet.Error);
    EXPECT_EQ(field, packet.Header.substr(26, 8));
    // The packet type must still be 2 with a password set.
    EXPECT_EQ(2u, ReadLittleWord(packet.Header, 18));
    TearDown();
  }
}

TEST_F(PacketTest, DeletesAPacketThatAnnouncedNothing) {
  CreatePacket(announce_);
  // The packet already holds a message with its opening text, but Run.Totals counts no announced
  // file, and that makes it an empty packet.
  FinishPacket(announce_);
  EXPECT_TRUE(PacketFiles().empty());
}

TEST_F(PacketTest, AbortRemovesTheWorkingPacket) {
  CreatePacket(announce_);
  AnnounceEntry("Area", " A\r", 1);
  AbortPacket(announce_);
  EXPECT_TRUE(PacketFiles().empty());
  EXPECT_FALSE(announce_.Open);
}

// Two runs within one second: the second takes the next free number for
// both names, and no message carries a serial used before.
TEST_F(PacketTest, RunsInTheSameSecondKeepTheirPacketsAndSerialsApart) {
  int32_t now = ToTimestamp(kNowDate);
  // Occupies the second name in advance. The first run gets now, and the second finds now and now
  // + 1 taken and moves on to now + 2.
  dir_.Write("pkt/" + Hex(now + 1) + ".PKT", "an earlier packet not tossed yet");
  std::set<std::string> serials;
  for (int run = 0; run < 2; ++run) {
    // A fresh state stands for a new process: SerialsLoaded is false again, so the second run must
    // take its serials from MSGID.TVL, which stays on disk between the passes.
    announce_ = AnnounceState{};
    tarvel::Run.Totals = RunTotals{};
    last_area_.clear();
    Config.MAXMESSAGESIZE = 0;
    CreatePacket(announce_);
    AnnounceEntry("Area", " A\r", 1);
    AnnounceEntry("Area", " B\r", 1);
    FinishPacket(announce_);
  }
  EXPECT_EQ((std::vector<std::string>{Hex(now) + ".PKT", Hex(now + 1) + ".PKT", Hex(now + 2) + ".PKT"}),
            PacketFiles());
  EXPECT_EQ("an earlier packet not tossed yet", ReadFileBytes(dir_.Path() / "pkt" / (Hex(now + 1) + ".PKT")));
  for (const std::string& name : {Hex(now) + ".PKT", Hex(now + 2) + ".PKT"}) {
    ReadPacket packet = ReadPacketBytes(ReadFileBytes(dir_.Path() / "pkt" / name));
    ASSERT_EQ(3u, packet.Messages.size());
    // "2:280/100.5 " is 12 characters long; the 8 hex digits of the serial follow it.
    for (const auto& m : packet.Messages) serials.insert(m.Text.substr(m.Text.find("2:280/100.5 ") + 12, 8));
  }
  // Each run writes three messages, the opening one and one per entry, so six different serials
  // mean that none was repeated.
  ASSERT_EQ(6u, serials.size());
  // Hex strings of equal length and case sort like their numbers, so the first in the set is the
  // lowest serial.
  EXPECT_EQ(LowerCase(Hex(now)), *serials.begin()) << "the first serial is the moment of the first message";
}

TEST_F(PacketTest, SerialsContinueAfterTheRecordedOne) {
  int32_t now = ToTimestamp(kNowDate);
  // The recorded serial is ahead of the clock, as after a very busy run; the next one must follow
  // it and not fall back to the current time.
  dir_.Write("state/MSGID.TVL", LowerCase(Hex(now + 1000)) + "\r\n");
  CreatePacket(announce_);
  AnnounceEntry("Area", " A\r", 1);
  FinishPacket(announce_);
  ReadPacket packet = ReadOnlyPacket();
  ASSERT_EQ(1u, packet.Messages.size());
  EXPECT_NE(std::string::npos, packet.Messages[0].Text.find("2:280/100.5 " + LowerCase(Hex(now + 1001)) + "\r"));
  std::string recorded = ReadFileBytes(dir_.Path() / "state" / "MSGID.TVL");
  EXPECT_GE(std::stoul(recorded, nullptr, 16), uint32_t(now + 1001));
  EXPECT_FALSE(testing::PathExists(dir_.Path() / "state" / "MSGID.$$$"));
}

// A finished packet records the last serial it used, not the reserved
// block: the next run, a few seconds later, starts from its own moment.
TEST_F(PacketTest, NextRunStartsFromItsOwnMoment) {
  int32_t now = ToTimestamp(kNowDate);
  Config.MAXMESSAGESIZE = 0;
  CreatePacket(announce_);
  AnnounceEntry("Area", " A\r", 1);
  AnnounceEntry("Area", " B\r", 1);
  FinishPacket(announce_);
  // Limit 0 gives three messages, with serials now, now + 1 and now + 2.
  EXPECT_EQ(LowerCase(Hex(now + 2)) + "\r\n", ReadFileBytes(dir_.Path() / "state" / "MSGID.TVL"));
  // Clears the first packet away so that ReadOnlyPacket finds just the second run's file.
  for (const std::string& name : PacketFiles()) std::filesystem::remove(dir_.Path() / "pkt" / name);

  ScopedEnv later("TARVEL_NOW", "2024-03-05 14:07:19");
  announce_ = AnnounceState{};
  CreatePacket(announce_);
  AnnounceEntry("Area", " C\r", 1);
  FinishPacket(announce_);
  ReadPacket packet = ReadOnlyPacket();
  ASSERT_EQ(2u, packet.Messages.size());
  // The clock is ten seconds on and the record says now + 2, so the later moment wins. Had the
  // whole reserved block stayed on record, the serial could have started beyond it.
  EXPECT_NE(std::string::npos, packet.Messages[0].Text.find("2:280/100.5 " + LowerCase(Hex(now + 10)) + "\r"));
  EXPECT_NE(std::string::npos, packet.Messages[1].Text.find("2:280/100.5 " + LowerCase(Hex(now + 11)) + "\r"));
}

// Each reservation is a synced rewrite of MSGID.TVL, so a long night's
// announcement reserves in growing blocks; no message ever carries a serial
// the file does not cover yet, and the finished packet gives the rest back.
TEST_F(PacketTest, ReservesSerialsInGrowingBlocksAheadOfUse) {
  Config.MAXMESSAGESIZE = 0;  // every entry a message of its own
  CreatePacket(announce_);
  // Each reservation raises the recorded number, so the count of different values seen is the
  // count of rewrites.
  std::set<uint32_t> reservations;
  for (int i = 0; i < 1000; ++i) {
    AnnounceEntry("Area", " A\r", 1);
    const uint32_t recorded =
        uint32_t(std::stoul(ReadFileBytes(dir_.Path() / "state" / "MSGID.TVL"), nullptr, 16));
    ASSERT_GE(recorded, announce_.LastSerial) << "message " << i;
    reservations.insert(recorded);
  }
  // 1001 messages in fixed blocks of 64 would need 16 reservations; staying within 6 requires the
  // blocks to grow.
  EXPECT_LE(reservations.size(), 6u) << "a handful of rewrites, not one per 64 messages";
  const uint32_t last = announce_.LastSerial;
  FinishPacket(announce_);
  EXPECT_EQ(LowerCase(Hex(last)) + "\r\n", ReadFileBytes(dir_.Path() / "state" / "MSGID.TVL"));
}

TEST_F(PacketTest, WritesZeroBytesOfTextAsBlanks) {
  // The length argument carries the zero byte into the string. Written unchanged, it would end the
  // To field early and shift every text after it.
  Config.TONAME = std::string("Al\0l", 4);
  CreatePacket(announce_);
  AnnounceEntry(std::string("Ar\0ea", 5), std::string(" A\0B\r", 5), 1);
  FinishPacket(announce_);
  ReadPacket packet = ReadOnlyPacket();
  ASSERT_EQ("", packet.Error);
  ASSERT_EQ(1u, packet.Messages.size());
  EXPECT_NE(std::string::npos, packet.Messages[0].Text.find("Ar ea\r"));
  EXPECT_NE(std::string::npos, packet.Messages[0].Text.find(" A B\r"));
  EXPECT_EQ("Al l", packet.Messages[0].To);
}

TEST_F(PacketTest, KeepsTheSubjectWithinItsField) {
  Config.SUBJECT = std::string(60, 'S');
  Config.MAXMESSAGESIZE = 0;
  CreatePacket(announce_);
  for (int i = 0; i < 1000; ++i) AnnounceEntry("Area", " A\r", 1);
  FinishPacket(announce_);
  ReadPacket packet = ReadOnlyPacket();
  ASSERT_EQ("", packet.Error);
  ASSERT_EQ(1001u, packet.Messages.size());
  // The reader allows 72 bytes with the closing zero, so 71 characters. 60 + 11 for " (Part 999)"
  // just fits; " (Part 1000)" takes 12, so the configured subject gives up one character and the
  // part number stays whole.
  EXPECT_EQ(std::string(60, 'S') + " (Part 999)", packet.Messages[998].Subject);
  EXPECT_EQ(std::string(59, 'S') + " (Part 1000)", packet.Messages[999].Subject);
}

using testing::CodeOf;

TEST_F(PacketTest, ReportsAPacketThatCannotBeCreated) {
  Config.PKTPATH = dir_ / "no-such-dir" + "/";
  EXPECT_EQ(615, CodeOf([this] { CreatePacket(announce_); }));
  // The failure must leave the working name, not the final one, for the exit message.
  EXPECT_EQ(Config.PKTPATH + Hex(ToTimestamp(kNowDate)) + ".P$$", Exit.MessageName);
  EXPECT_NE(0, Exit.LastOsError);
}

TEST_F(PacketTest, ReportsATemplateThatHasGone) {
  Config.PKTHDR = dir_ / "gone.txt";
  EXPECT_EQ(540, CodeOf([this] { CreatePacket(announce_); }));
  announce_ = AnnounceState{};
  Config.PKTHDR.clear();
  Config.PKTTAIL = dir_ / "gone.txt";
  CreatePacket(announce_);
  // The header template is read when the packet is created, the tail when it is finished. Nothing
  // was announced here and error 541 is still expected, so the tail has to be read before an empty
  // packet is dropped.
  EXPECT_EQ(541, CodeOf([this] { FinishPacket(announce_); }));
}

// Packets written by other FidoNet software read back with the same reader
// that checks ours, and carry the type 2+ marks where ours has them.
TEST(PacketLayout, MatchesPacketsOfOtherSoftware) {
  std::string real = testing::RealDataDir();
  // The sample packets are optional; without them the test is skipped, not failed.
  if (real.empty()) GTEST_SKIP() << "no real data";
  int packets = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(real + "/pkt")) {
    std::string ext = LowerCase(e.path().extension().string());
    if (!e.is_regular_file() || (ext != ".pkt" && ext != ".out")) continue;
    SCOPED_TRACE(e.path().string());
    ReadPacket packet = ReadPacketBytes(ReadFileBytes(e.path()));
    EXPECT_EQ("", packet.Error);
    EXPECT_FALSE(packet.Messages.empty());
    EXPECT_EQ(2, ReadLittleWord(packet.Header, 18));
    EXPECT_EQ(0x0100, ReadLittleWord(packet.Header, 40));
    EXPECT_EQ(0x0001, ReadLittleWord(packet.Header, 44));
    for (const auto& m : packet.Messages) EXPECT_EQ(19u, m.Date.size());
    ++packets;
  }
  // Guards against a directory without any matching file, where the loop would pass without
  // checking anything.
  EXPECT_GT(packets, 0);
}

}  // namespace
}  // namespace tarvel
