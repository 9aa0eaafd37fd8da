// reliability_e2e_test.cpp -- Runs of the binary that meet planted links, full disks, signals, each other and 2038.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::BackgroundRun;
using testing::CrLf;
using testing::RunResult;

constexpr const char* kNow = "1995-03-20 12:00:00";

const std::vector<std::string> kAreaA = {"ONE.ZIP      The first file", "OLD.ZIP      An old one",
                                         "GONE.ZIP     Not on the disk"};
const std::vector<std::string> kAreaB = {"TWO.ZIP      The second file"};

/// A BBS with two areas and every output that replaces an older one: both
/// lists, the FREQ and missing-file lists, both reports in their four
/// forms, the packet and the state files.
class ReliabilityTree : public testing::BbsTree {
 public:
  ReliabilityTree() : BbsTree("c", "state") {
    MakeDir("c/out");
    MakeDir("c/pkt");
    MakeDir("c/tmp");
    FlSearchArea("FILES/A", 10, "Area A", kAreaA);
    FlSearchArea("FILES/B", 10, "Area B", kAreaB);
    File("c/FILES/A/ONE.ZIP", 1000, 1995, 3, 18);
    File("c/FILES/A/OLD.ZIP", 2000, 1990, 1, 1);
    File("c/FILES/B/TWO.ZIP", 3000, 1995, 3, 19);
    Now = kNow;
    WriteConfig("TARVEL.CTL");
  }

  void WriteConfig(const std::string& name) const {
    Write("c/" + name, CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "BBSNAME Test BBS", "LONGDESC |",
                             "ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES", "FREQFILE C:\\OUT\\FREQ.TXT",
                             "MISSINGFILE C:\\OUT\\MISSING.TXT", "AREAOVERVIEW C:\\OUT\\OVERVIEW",
                             "TOPDOWNLOAD C:\\OUT\\TOP", "TEMPPATH C:\\TMP", "PKTPATH C:\\PKT",
                             "FROMADDR 2:280/100", "TOADDR 2:280/1"}));
  }

  RunResult RunConfig(const std::string& name = "TARVEL.CTL", const std::map<std::string, std::string>& env = {}) const {
    return Run({"C:\\" + name}, env);
  }
  BackgroundRun StartConfig(const std::string& name = "TARVEL.CTL",
                            const std::map<std::string, std::string>& env = {}) const {
    return Start({"C:\\" + name}, env);
  }

  /// Area B's list becomes a FIFO: a run stops there, with every output
  /// open, until the test lets it go on (Feed) or ends it.
  void MakeAreaBWait() const {
    fs::remove(*this / "c/FILES/B/FILES.BBS");
    ASSERT_EQ(0, mkfifo((*this / "c/FILES/B/FILES.BBS").c_str(), 0600));
  }
  /// Waits until a run has opened area B's FIFO; the writing end, or -1.
  int WaitInAreaB(BackgroundRun& run) const {
    for (int tries = 0; tries < 2000; ++tries) {
      int fd = open((*this / "c/FILES/B/FILES.BBS").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) return fd;
      usleep(10000);
      if (kill(run.Pid, 0) != 0) break;
    }
    return -1;
  }
  /// Lets the waiting run go on: area B's list becomes a regular file again
  /// (for any later look at it), and the open FIFO gets the same bytes.
  RunResult ReleaseAndWait(BackgroundRun& run, int fd) const {
    const std::string list = CrLf(kAreaB);
    Write("c/FILES/B/FILES.NEW", list);
    fs::rename(*this / "c/FILES/B/FILES.NEW", *this / "c/FILES/B/FILES.BBS");
    ssize_t ignored = write(fd, list.data(), list.size());
    (void)ignored;
    close(fd);
    return run.Wait();
  }

  /// Every file under the tree (relative paths, FIFO included), with its
  /// bytes; the lock file (it names its last holder) and the reserved
  /// message serials (taken before a run uses them) only by name.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(Path())) {
      if (entry.is_directory()) continue;
      const std::string relative = fs::relative(entry.path(), Path()).string();
      const bool by_name = relative == "state/TARVEL.LCK" || relative == "state/MSGID.TVL";
      files[relative] = entry.is_regular_file() && !by_name ? testing::ReadFileBytes(entry.path()) : "<by name>";
    }
    return files;
  }
  static std::set<std::string> NamesOf(const std::map<std::string, std::string>& files) {
    std::set<std::string> names;
    for (const auto& [name, bytes] : files) names.insert(name);
    return names;
  }
};

const std::vector<std::string> kOutputs = {"c/out/ALLFILES.LST", "c/out/NEWFILES.LST", "c/out/FREQ.TXT",
                                           "c/out/MISSING.TXT",  "c/out/OVERVIEW.ANS", "c/out/OVERVIEW.ASC",
                                           "c/out/OVERVIEW.AVT", "c/out/OVERVIEW.RIP", "c/out/TOP.ANS",
                                           "c/out/TOP.ASC",      "c/out/TOP.AVT",      "c/out/TOP.RIP"};

std::string PacketWorkingName() { return HexLong(uint32_t(ToTimestamp(DateTime{1995, 3, 20, 12, 0, 0}))) + ".P$$"; }

/// The outputs of one run on an untouched tree: what every other case is
/// measured against.
std::map<std::string, std::string> ReferenceOutputs() {
  ReliabilityTree tree;
  RunResult run = tree.RunConfig();
  EXPECT_EQ(0, run.Status) << run.Output;
  std::map<std::string, std::string> outputs;
  for (const std::string& name : kOutputs) outputs[name] = tree.Read(name);
  return outputs;
}

// A link planted at a working name, or at a final name, is never written
// through: its target stays as it was, a directory in the way is passed
// over, and every output ends up a complete regular file.
TEST(Reliability, PlantedLinksAreNeverWrittenThrough) {
  const std::map<std::string, std::string> reference = ReferenceOutputs();
  ReliabilityTree tree;
  tree.Write("victim", "someone else's file");
  const std::string victim = tree / "victim";
  const std::vector<std::string> working_names = {
      "c/out/ALLFILES.A$$", "c/out/NEWFILES.N$$", "c/out/FREQ.F$$",   "c/out/MISSING.M$$",
      "c/out/OVERVIEW.AN$", "c/out/OVERVIEW.AS$", "c/out/OVERVIEW.AV$", "c/out/OVERVIEW.RI$",
      "c/out/TOP.AN$",      "c/out/TOP.AS$",      "c/out/TOP.AV$",      "c/out/TOP.RI$",
      "c/pkt/" + PacketWorkingName(), "state/ANNOUNCE.$$$", "state/MSGID.$$$"};
  for (const std::string& name : working_names) fs::create_symlink(victim, tree / name);
  // A directory where the next free name would be.
  tree.MakeDir("c/out/ALLFILES~1.A$$");
  for (const char* name : {"c/out/ALLFILES.LST", "c/out/FREQ.TXT", "c/out/OVERVIEW.ASC", "c/out/TOP.RIP"})
    fs::create_symlink(victim, tree / name);

  RunResult run = tree.RunConfig();
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ("someone else's file", tree.Read("victim"));
  for (const auto& [name, bytes] : reference) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree / name)));
    EXPECT_EQ(bytes, tree.Read(name));
  }
  for (const std::string& name : working_names) EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tree / name))) << name;
  std::vector<std::string> packets = tree.Names("c/pkt");
  packets.erase(std::remove_if(packets.begin(), packets.end(), [](const std::string& n) { return !n.ends_with(".PKT"); }),
                packets.end());
  ASSERT_EQ(1u, packets.size());
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(tree / ("c/pkt/" + packets[0]))));
  EXPECT_TRUE(tree.Read("state/ANNOUNCE.TVL").find("C:\\TARVEL.CTL 20-03-1995 12:00:00") != std::string::npos);
}

// A run whose last list write fails (the disk takes no more) publishes
// nothing: no packet in the outbound, the state as it was, the older
// outputs untouched, and no working file left; the log names the file.
TEST(Reliability, FailedLastListWritePublishesNothing) {
  ReliabilityTree tree;
  ASSERT_EQ(0, tree.RunConfig().Status);
  // The state now says 20-03-1995 12:00:00; a later file is announced next.
  tree.File("c/FILES/B/THREE.ZIP", 10, 1995, 3, 20, 18);
  std::vector<std::string> big = kAreaA;
  big.push_back("BIG.ZIP      A file with a long story");
  for (int i = 0; i < 2500; ++i) big.push_back("             | line " + std::to_string(i) + std::string(50, '.'));
  tree.Write("c/FILES/A/FILES.BBS", CrLf(big));
  tree.File("c/FILES/A/BIG.ZIP", 10, 1990, 1, 1);
  tree.Write("c/FILES/B/FILES.BBS", CrLf({"TWO.ZIP      The second file", "THREE.ZIP    The third"}));
  tree.Now = "1995-03-21 12:00:00";
  const std::map<std::string, std::string> before = tree.Snapshot();
  RunResult run;
  {
    // Every output but the allfiles list fits.
    testing::FileSizeLimit limit(64 * 1024);
    run = tree.RunConfig();
  }
  EXPECT_EQ(101, run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("\nCould not write " + (tree / "c/out") + "/ALLFILES.A$$\n"))
      << run.Output;
  EXPECT_EQ(before, tree.Snapshot());
}

// Two runs that overlap: the second waits for the first, says once which
// process it waits for, and both publish complete lists; the state keeps
// both configurations' lines.
TEST(Reliability, OverlappingRunsTakeTurns) {
  const std::map<std::string, std::string> reference = ReferenceOutputs();
  ReliabilityTree tree;
  tree.WriteConfig("SECOND.CTL");
  tree.MakeAreaBWait();
  BackgroundRun first = tree.StartConfig("TARVEL.CTL");
  int fd = tree.WaitInAreaB(first);
  ASSERT_GE(fd, 0) << first.Output;
  BackgroundRun second = tree.StartConfig("SECOND.CTL");
  const std::string waiting = "Waiting for the run of process " + std::to_string(first.Pid) + " to end";
  EXPECT_NE(std::string::npos, second.ReadUntil(waiting).find(waiting)) << second.Output;
  RunResult first_result = tree.ReleaseAndWait(first, fd);
  ASSERT_EQ(0, first_result.Status) << first_result.Output;
  for (const auto& [name, bytes] : reference) EXPECT_EQ(bytes, tree.Read(name)) << name;
  RunResult second_result = second.Wait();
  ASSERT_EQ(0, second_result.Status) << second_result.Output;
  size_t said = 0;
  for (size_t at = second_result.Output.find(waiting); at != std::string::npos;
       at = second_result.Output.find(waiting, at + 1))
    ++said;
  EXPECT_EQ(1u, said);
  // The missing-file list grows from run to run: it holds both runs' lines.
  for (const auto& [name, bytes] : reference)
    EXPECT_EQ(name == "c/out/MISSING.TXT" ? bytes + bytes : bytes, tree.Read(name)) << name;
  const std::string state = tree.Read("state/ANNOUNCE.TVL");
  EXPECT_NE(std::string::npos, state.find("C:\\TARVEL.CTL 20-03-1995 12:00:00\r\n")) << state;
  EXPECT_NE(std::string::npos, state.find("C:\\SECOND.CTL 20-03-1995 12:00:00\r\n")) << state;
}

// A run that cannot have the lock in time ends with its own code and names
// the lock; it leaves no trace.
TEST(Reliability, WaitForTheLockHasALimit) {
  ReliabilityTree tree;
  tree.MakeAreaBWait();
  BackgroundRun first = tree.StartConfig();
  int fd = tree.WaitInAreaB(first);
  ASSERT_GE(fd, 0) << first.Output;
  RunResult second = tree.RunConfig("TARVEL.CTL", {{"TARVEL_LOCK_WAIT", "1"}});
  EXPECT_EQ(622 & 0xFF, second.Status) << second.Output;
  EXPECT_TRUE(second.Output.ends_with("\nError : Another run still holds " + (tree / "state") +
                                      "/TARVEL.LCK (gave up waiting after 1 s)\nExit code 622\n"))
      << second.Output;
  EXPECT_EQ(0, tree.ReleaseAndWait(first, fd).Status);
}

// An operator's stop mid-run ends like a failed write: 128 + the signal,
// its message, the older outputs intact and no working file left.
TEST(Reliability, StopByTheOperatorKeepsTheOldOutputs) {
  ReliabilityTree tree;
  ASSERT_EQ(0, tree.RunConfig().Status);
  tree.MakeAreaBWait();
  tree.Now = "1995-03-21 12:00:00";
  const std::map<std::string, std::string> before = tree.Snapshot();
  for (int sig : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(sig);
    BackgroundRun run = tree.StartConfig();
    int fd = tree.WaitInAreaB(run);
    ASSERT_GE(fd, 0) << run.Output;
    kill(run.Pid, sig);
    RunResult result = run.Wait();
    close(fd);
    EXPECT_EQ(128 + sig, result.Status);
    const std::string name = sig == SIGTERM ? "SIGTERM" : "SIGHUP";
    EXPECT_TRUE(result.Output.ends_with("\nRun interrupted by signal " + name + "\nExit code " +
                                        std::to_string(128 + sig) + "\n"))
        << result.Output;
    EXPECT_EQ(before, tree.Snapshot());
  }
}

// Runs killed outright leave their working files; the next run removes
// them (saying so) and leaves nothing but its outputs.
TEST(Reliability, RunAfterKilledRunsLeavesOnlyOutputs) {
  ReliabilityTree clean;
  ASSERT_EQ(0, clean.RunConfig().Status);
  const std::set<std::string> expected = ReliabilityTree::NamesOf(clean.Snapshot());

  ReliabilityTree tree;
  tree.MakeAreaBWait();
  for (int i = 0; i < 5; ++i) {
    BackgroundRun run = tree.StartConfig();
    int fd = tree.WaitInAreaB(run);
    ASSERT_GE(fd, 0) << run.Output;
    kill(run.Pid, SIGKILL);
    run.Wait();
    close(fd);
  }
  EXPECT_TRUE(tree.Exists("c/out/ALLFILES.A$$"));  // what a killed run leaves
  fs::remove(tree / "c/FILES/B/FILES.BBS");
  tree.Write("c/FILES/B/FILES.BBS", CrLf(kAreaB));
  RunResult run = tree.RunConfig();
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_NE(std::string::npos,
            run.Output.find("Removed the leftover working file " + (tree / "c/out") + "/ALLFILES.A$$\n"))
      << run.Output;
  std::set<std::string> names = ReliabilityTree::NamesOf(tree.Snapshot());
  // Each run's packet gets a name of its own; the rest must match.
  auto without_packets = [](std::set<std::string> set) {
    std::erase_if(set, [](const std::string& n) { return n.starts_with("c/pkt/"); });
    return set;
  };
  EXPECT_EQ(without_packets(expected), without_packets(names));
  EXPECT_EQ(1u, tree.Names("c/pkt").size());
  EXPECT_TRUE(tree.Names("c/pkt")[0].ends_with(".PKT"));
}

// Past 19 January 2038 the clock goes on: a file of 2039 is new, announced
// once, and aged against the real moment.
TEST(Reliability, ClockAfter2038) {
  ReliabilityTree tree;
  tree.File("c/FILES/B/TWO.ZIP", 3000, 2039, 12, 30);
  tree.Now = "2040-01-01 12:00:00";
  ASSERT_EQ(0, tree.RunConfig().Status);
  EXPECT_NE(std::string::npos, tree.Read("c/out/NEWFILES.LST").find("TWO.ZIP         3000 30-Dec-2039*"))
      << tree.Read("c/out/NEWFILES.LST");
  EXPECT_NE(std::string::npos, tree.Read("state/ANNOUNCE.TVL").find("C:\\TARVEL.CTL 01-01-2040 12:00:00"));
  std::vector<std::string> packets = tree.Names("c/pkt");
  ASSERT_EQ(1u, packets.size());
  EXPECT_NE(std::string::npos, tree.Read("c/pkt/" + packets[0]).find(" TWO.ZIP "));

  // A day later the file is still new in the lists but not announced again.
  tree.Now = "2040-01-02 12:00:00";
  ASSERT_EQ(0, tree.RunConfig().Status);
  EXPECT_EQ(packets, tree.Names("c/pkt"));
  EXPECT_NE(std::string::npos, tree.Read("c/out/NEWFILES.LST").find("TWO.ZIP         3000 30-Dec-2039*"));
  EXPECT_NE(std::string::npos, tree.Read("state/ANNOUNCE.TVL").find("C:\\TARVEL.CTL 02-01-2040 12:00:00"));
  // Ten years on, it has long stopped being new.
  tree.Now = "2050-01-02 12:00:00";
  ASSERT_EQ(0, tree.RunConfig().Status);
  EXPECT_EQ(std::string::npos, tree.Read("c/out/NEWFILES.LST").find("TWO.ZIP"));
}

// A file dated ahead of the clock is new in the lists, but announced only
// by the first run after its date has come, and by no later one.
TEST(Reliability, FutureDatedFileIsAnnouncedOnce) {
  ReliabilityTree tree;
  tree.File("c/FILES/B/TWO.ZIP", 3000, 1995, 3, 25);
  struct Step {
    const char* Now;
    bool Announced;
  } steps[] = {{"1995-03-20 12:00:00", false}, {"1995-03-24 12:00:00", false},
               {"1995-03-26 12:00:00", true},  {"1995-03-27 12:00:00", false}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Now);
    const std::vector<std::string> packets_before = tree.Names("c/pkt");
    tree.Now = step.Now;
    ASSERT_EQ(0, tree.RunConfig().Status);
    EXPECT_NE(std::string::npos, tree.Read("c/out/NEWFILES.LST").find("TWO.ZIP         3000 25-Mar-1995"));
    std::string announced;
    for (const std::string& name : tree.Names("c/pkt")) {
      if (std::find(packets_before.begin(), packets_before.end(), name) == packets_before.end())
        announced += tree.Read("c/pkt/" + name);
    }
    EXPECT_EQ(step.Announced, announced.find(" TWO.ZIP ") != std::string::npos) << announced;
  }
}


/// True when reading this process's own memory at offset 0 fails, as it
/// does on Linux (nothing is mapped there): a file the program opens
/// without trouble and then cannot read, like a disk that fails.
bool MemoryFileFailsToRead() {
  int fd = open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char byte;
  const bool failed = read(fd, &byte, 1) < 0;
  close(fd);
  return failed;
}

/// Puts a link to /proc/self/mem where the run reads a file.
void MakeUnreadable(const testing::BbsTree& tree, const std::string& relative) {
  fs::remove(tree / relative);
  fs::create_symlink("/proc/self/mem", tree / relative);
}

/// A run that met a read error: code 100 and the log naming the file.
void ExpectReadErrorEnd(const RunResult& run, const std::string& host_path) {
  EXPECT_EQ(100, run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Info : Disk read error\n")) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Could not read " + host_path + "\n")) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Exit code 100 (#30)")) << run.Output;
}

// A file list, or the area list, that opens but cannot be read ends the run
// with 100 and the file's name; last night's outputs stay as they were.
TEST(Reliability, ReadErrorInAListEndsTheRunNamingIt) {
  if (!MemoryFileFailsToRead()) GTEST_SKIP() << "no file here fails to read";
  for (const char* list : {"c/FILES/B/FILES.BBS", "c/BBS/FLSEARCH.CTL"}) {
    SCOPED_TRACE(list);
    ReliabilityTree tree;
    ASSERT_EQ(0, tree.RunConfig().Status);
    std::map<std::string, std::string> before;
    for (const std::string& name : kOutputs) before[name] = tree.Read(name);
    MakeUnreadable(tree, list);
    ExpectReadErrorEnd(tree.RunConfig(), tree / list);
    for (const std::string& name : kOutputs) EXPECT_EQ(before[name], tree.Read(name)) << name;
  }
}

}  // namespace
}  // namespace tarvel
