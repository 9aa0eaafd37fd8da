// announce_state_test.cpp -- Tests of reading and rewriting ANNOUNCE.TVL.
#include "announce/announce_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "announce/message_serial.h"
#include "announce/packet.h"
#include "driver/exit_procedure.h"
#include "fs/replacing_file.h"
#include "platform/host.h"
#include "test_support.h"
#include "util/datetime.h"

namespace tarvel {
namespace {

using testing::CrLf;
using testing::ReadFileBytes;
using testing::ScopedEnv;
using testing::ScratchDir;

const std::string kDashes(62, '-');
const std::string kHeading = CrLf({kDashes, "Announcement File for Tarvel - PLEASE DON'T MODIFY THIS FILE!!", kDashes, ""});

int64_t At(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute, uint16_t second) {
  return ToTimestamp(DateTime{year, month, day, hour, minute, second});
}

class AnnounceStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Exit = ExitState{};
    setenv("TARVEL_STATE_DIR", dir_.Path().c_str(), 1);
  }
  void TearDown() override { unsetenv("TARVEL_STATE_DIR"); }
  std::string State() const { return ReadFileBytes(dir_.Path() / "ANNOUNCE.TVL"); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir_;
  AnnounceState announce_;  // the message serials the tests draw
};

using testing::CodeOf;

TEST_F(AnnounceStateTest, ReadsTheEntryOfThisConfiguration) {
  struct Case {
    std::string file;
    int64_t expected;  // moments are 64 bits wide
  };
  const int64_t fallback = 12345;
  const Case cases[] = {
      {"", fallback},  // no file
      {CrLf({"C:\\TARVEL\\TARVEL.CTL 21-12-1995 23:15:08"}), At(1995, 12, 21, 23, 15, 8)},
      {kHeading + CrLf({"C:\\B.CTL 01-01-2000 00:00:00", "   C:\\TARVEL\\TARVEL.CTL    02-03-1996 04:05:06"}),
       At(1996, 3, 2, 4, 5, 6)},
      // The comparison is exact and wants the blank after the name.
      {CrLf({"c:\\tarvel\\tarvel.ctl 21-12-1995 23:15:08", "C:\\TARVEL\\TARVEL.CTLX 21-12-1995 23:15:08"}),
       fallback},
      // The last matching line wins; a field that is no number reads as 0.
      {CrLf({"C:\\TARVEL\\TARVEL.CTL 21-12-1995 23:15:08", "C:\\TARVEL\\TARVEL.CTL 05-xx-1996 10:11:12"}),
       ToTimestamp(DateTime{1996, 0, 5, 10, 11, 12})},
      {"C:\\TARVEL\\TARVEL.CTL 21-12-1995 23:15:08\nC:\\TARVEL\\TARVEL.CTL 22-12-1995 23:15:08\x1A"
       "C:\\TARVEL\\TARVEL.CTL 23-12-1995 23:15:08\r\n",
       At(1995, 12, 22, 23, 15, 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::remove(dir_.Path() / "ANNOUNCE.TVL");
    if (!c.file.empty()) dir_.Write("ANNOUNCE.TVL", c.file);
    EXPECT_EQ(c.expected, ReadAnnounceSince("C:\\TARVEL\\TARVEL.CTL", fallback));
  }
}

// A configuration path with a blank in it still finds its own date.
TEST_F(AnnounceStateTest, ReadsANameWithBlanks) {
  dir_.Write("ANNOUNCE.TVL", CrLf({"C:\\MY BBS\\TARVEL.CTL 21-12-1995 23:15:08"}));
  EXPECT_EQ(At(1995, 12, 21, 23, 15, 8), ReadAnnounceSince("C:\\MY BBS\\TARVEL.CTL", 0));
}

TEST_F(AnnounceStateTest, RewritesOnlyItsOwnEntry) {
  WriteAnnounceState(announce_, "C:\\A.CTL", At(1995, 12, 21, 23, 15, 8));
  EXPECT_EQ(kHeading + CrLf({"C:\\A.CTL 21-12-1995 23:15:08"}), State());

  WriteAnnounceState(announce_, "C:\\B.CTL", At(1996, 1, 2, 3, 4, 5));
  dir_.Write("ANNOUNCE.TVL", State() + "   some note\r\n" + std::string(300, 'L') + "\nlast line");
  WriteAnnounceState(announce_, "C:\\A.CTL", At(1996, 2, 29, 0, 0, 1));
  EXPECT_EQ(kHeading + CrLf({"C:\\A.CTL 29-02-1996 00:00:01", "C:\\B.CTL 02-01-1996 03:04:05", "some note",
                             std::string(300, 'L'), "last line"}),
            State());
  EXPECT_EQ(At(1996, 1, 2, 3, 4, 5), ReadAnnounceSince("C:\\B.CTL", 0));
  EXPECT_EQ(At(1996, 2, 29, 0, 0, 1), ReadAnnounceSince("C:\\A.CTL", 0));
}

// A working file left behind by a crash is never taken for the state, nor
// written through; the start-up clean-up removes it.
TEST_F(AnnounceStateTest, IgnoresALeftoverWorkingFile) {
  dir_.Write("ANNOUNCE.$$$", CrLf({"C:\\A.CTL 01-01-1999 00:00:00"}));
  EXPECT_EQ(7, ReadAnnounceSince("C:\\A.CTL", 7));
  WriteAnnounceState(announce_, "C:\\A.CTL", At(2000, 1, 1, 0, 0, 0));
  EXPECT_EQ(kHeading + CrLf({"C:\\A.CTL 01-01-2000 00:00:00"}), State());
  RemoveStateLeftovers();
  EXPECT_FALSE(testing::PathExists(dir_.Path() / "ANNOUNCE.$$$"));

  // Nor is a link left under the working name followed.
  dir_.Write("other.txt", "someone else's file");
  std::filesystem::create_symlink(dir_.Path() / "other.txt", dir_.Path() / "ANNOUNCE.$$$");
  WriteAnnounceState(announce_, "C:\\A.CTL", At(2001, 1, 1, 0, 0, 0));
  EXPECT_EQ("someone else's file", ReadFileBytes(dir_.Path() / "other.txt"));
  EXPECT_EQ(kHeading + CrLf({"C:\\A.CTL 01-01-2001 00:00:00"}), State());
}

TEST_F(AnnounceStateTest, NeverLosesTheOldStateOnFailure) {
  // A state file that exists but cannot be read is not replaced by one
  // that has forgotten every other configuration.
  std::filesystem::create_directory(dir_.Path() / "ANNOUNCE.TVL");
  EXPECT_EQ(100, CodeOf([] { ReadAnnounceSince("C:\\A.CTL", 0); }));
  EXPECT_EQ(100, CodeOf([this] { WriteAnnounceState(announce_, "C:\\A.CTL", 0); }));
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "ANNOUNCE.TVL"));
  std::filesystem::remove(dir_.Path() / "ANNOUNCE.TVL");

  // The new state cannot be written (the disk takes only a few bytes): the
  // old one stays whole, and no working file is left.
  std::string before = CrLf({"C:\\A.CTL 01-01-1999 00:00:00"});
  dir_.Write("ANNOUNCE.TVL", before);
  {
    testing::FileSizeLimit limit(8);
    EXPECT_EQ(101, CodeOf([this] { WriteAnnounceState(announce_, "C:\\A.CTL", 0); }));
  }
  EXPECT_NE(0, Exit.LastOsError);
  EXPECT_EQ(before, State());
  EXPECT_EQ(std::vector<std::string>{"ANNOUNCE.TVL"}, Names());

  // A directory in the way of the working name is passed over.
  std::filesystem::create_directory(dir_.Path() / "ANNOUNCE.$$$");
  WriteAnnounceState(announce_, "C:\\A.CTL", At(2001, 1, 1, 0, 0, 0));
  EXPECT_EQ(CrLf({"C:\\A.CTL 01-01-2001 00:00:00"}), State());
  EXPECT_TRUE(std::filesystem::is_directory(dir_.Path() / "ANNOUNCE.$$$"));
}

// A state file that opens but fails while being read ends the run with 100,
// the log naming it: neither the announcement dates nor the message serials
// start over from a file read only in part.
TEST_F(AnnounceStateTest, ReadErrorInAStateFileEndsTheRunNamingIt) {
  dir_.Write("ANNOUNCE.TVL", kHeading + CrLf({"C:\\A.CTL 01-01-1999 00:00:00"}));
  dir_.Write("MSGID.TVL", "1234abcd\r\n");
  struct Case {
    const char* file;
    std::function<void()> read;
  } cases[] = {
      {"ANNOUNCE.TVL", [] { ReadAnnounceSince("C:\\A.CTL", 0); }},
      {"MSGID.TVL", [this] { NextMessageSerial(announce_, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    announce_ = AnnounceState{};
    ClearOutputFailure();
    testing::ScopedReadFault fault(c.file, kErrReadFault);
    testing::EndedWith ended = testing::EndOf(c.read);
    EXPECT_EQ(100, ended.Code);
    EXPECT_EQ(kErrReadFault, ended.OsError);
    EXPECT_EQ("Could not read " + (dir_.Path() / c.file).string(), OutputFailureText());
  }
  announce_ = AnnounceState{};
  ClearOutputFailure();
}

// Without TARVEL_STATE_DIR (and no ANNOUNCE.TVL beside the test program)
// the state goes to the user's XDG state folder, which is made when missing.
TEST(StateDirectory, FollowsTheEnvironment) {
  ScratchDir dir;
  struct Case {
    std::string StateDir, XdgStateHome, Home;  // empty: not set
    std::string Expected;
  } cases[] = {
      {"/some/dir", "", "", "/some/dir/"},
      {"/some/dir/", dir / "xdg", "", "/some/dir/"},
      {"", dir / "xdg", dir / "home", dir / "xdg/tarvel/"},
      {"", "", dir / "home", dir / "home/.local/state/tarvel/"},
      {"", "relative/state", dir / "home2/", dir / "home2/.local/state/tarvel/"},
  };
  // A build tree in which an older run left its state beside the program
  // keeps using it (that rule has its own end-to-end test).
  const bool beside = std::filesystem::exists(ProgramDirectory() + "ANNOUNCE.TVL");
  for (const Case& c : cases) {
    if (beside && c.StateDir.empty()) continue;
    auto value = [](const std::string& v) { return v.empty() ? nullptr : v.c_str(); };
    ScopedEnv state("TARVEL_STATE_DIR", value(c.StateDir));
    ScopedEnv xdg("XDG_STATE_HOME", value(c.XdgStateHome));
    ScopedEnv home("HOME", value(c.Home));
    // Looking for the folder makes nothing; the writers' StateDirectory does.
    EXPECT_EQ(c.Expected, StateDirectoryName());
    if (c.StateDir.empty()) {
      EXPECT_FALSE(std::filesystem::exists(c.Expected)) << c.Expected;
    }
    EXPECT_EQ(c.Expected, StateDirectory());
    if (c.StateDir.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(c.Expected)) << c.Expected;
    }
  }
}

}  // namespace
}  // namespace tarvel
