// operator_e2e_test.cpp -- Runs of the binary as an operator meets it: options, --check, long paths, warnings, -q and the plain log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using testing::RunResult;

/// Every entry under a directory with its size and its modification and
/// change times: two equal listings mean nothing was written, made,
/// removed or touched.
std::string TreeListing(const fs::path& root) {
  std::vector<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    // Starts zeroed, so an entry that lstat cannot read is listed with zeros and not with leftover
    // memory.
    struct stat st {};
    // lstat describes a symbolic link itself, so a link that is swapped shows up even when its
    // target stays the same.
    lstat(entry.path().c_str(), &st);
    // The change time is what catches a file rewritten with the same bytes and given its old
    // modification time back. Paths are relative to the root, and the root itself gets no line.
    lines.push_back(fs::relative(entry.path(), root).string() + " " + std::to_string(st.st_size) + " " +
                    std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " +
                    std::to_string(st.st_ctim.tv_sec) + "." + std::to_string(st.st_ctim.tv_nsec));
  }
  // Directory iteration has no promised order, so without sorting two listings of an untouched
  // tree could differ.
  std::sort(lines.begin(), lines.end());
  std::string listing;
  for (const std::string& line : lines) listing += line + "\n";
  return listing;
}

// Splits at '\n' and drops the newlines. "a\nb" and "a\nb\n" both give two lines, an empty text
// gives none, and an empty line in the middle is kept. A '\r' stays on its line.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  // Keeps a last line that has no newline. The test skips the empty rest after a final newline, so
  // that back() is the last real line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Used where HasSubstr is too weak, because a message must appear an exact number of times. The
// search resumes one character after each hit, so overlapping pieces count too: "aa" is found
// twice in "aaa".
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

/// A FLSEARCH.CTL BBS on drive C: with one area of a new and an old file,
/// lists, a packet and the state folder inside the scratch tree; runs see
/// a PATH of the tree's own bin folder only.
class OperatorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.MakeDir("c/out");
    tree_.MakeDir("c/pkt");
    tree_.MakeDir("bin");
    // Gives area 1. Tests that append more lines to this file get areas 2, 3 and so on, and their
    // expected texts name those numbers.
    tree_.Write("c/BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTIL 10 Utilities"}));
    tree_.Write("c/FILES/UTIL/FILES.BBS", testing::CrLf({"NEW.ZIP      A new file", "OLD.ZIP      An old file"}));
    // The plain log shows runs taking place at 1995-03-20 12:00:00, so this file is one day old
    // and falls within the 14 days of a first announcement. OLD.ZIP is years too old. That is
    // where "2 files, 1 new file" in the summary test comes from.
    tree_.File("c/FILES/UTIL/NEW.ZIP", 1000, 1995, 3, 19);
    tree_.File("c/FILES/UTIL/OLD.ZIP", 2000, 1990, 1, 1);
  }
  /// The configuration C:\TARVEL.CTL: the base lines and `extra`.
  void Configure(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> lines = {"BBS FLSEARCH.CTL",   "BBSPATH C:\\BBS\\",       "ALLFILE C:\\OUT\\ALLFILES",
                                      "NEWFILE C:\\OUT\\NEWFILES", "PKTPATH C:\\PKT\\", "AREATAG NEWFILES",
                                      "FROMADDR 2:280/100",  "TOADDR 2:280/1"};
    lines.insert(lines.end(), extra.begin(), extra.end());
    // Each call replaces the configuration, so a test can call Configure again for its next case
    // without lines of the last one remaining.
    tree_.Config(lines);
  }
  // Adds the defaults to a test's own variables. emplace leaves an existing key alone, so a test
  // that passes PATH or COMSPEC itself keeps its value.
  std::map<std::string, std::string> Env(std::map<std::string, std::string> more = {}) const {
    more.emplace("PATH", tree_ / "bin");
    more.emplace("COMSPEC", "");
    return more;
  }
  // Runs the binary with standard output and standard error captured apart, which the checks of
  // run.Stdout and run.Stderr need. The one test about a shared log calls tree_.Run instead.
  RunResult Run(const std::vector<std::string>& args = {}, std::map<std::string, std::string> env = {}) {
    return tree_.RunApart(args, Env(std::move(env)));
  }
  // Turns a path relative to the tree into the full host path, the form in which the program
  // prints names on a mapped drive.
  std::string Host(const std::string& relative) const { return tree_ / relative; }

  // GoogleTest builds a new fixture for each test, so no files pass from one test to another.
  // Cases looped over inside one test do share the tree.
  testing::BbsTree tree_{"c", "state"};
};

// ---- command line ---------------------------------------------------------

TEST_F(OperatorRun, HelpVersionAndUnknownOptionsNeverRunTheJob) {
  Configure();
  // Puts a valid TARVEL.CTL in the current directory. An option that was wrongly ignored would
  // then start a real job, and the tree comparison below would notice it.
  tree_.Cwd = "c";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string Stdout;  // a piece of standard output ("" = nothing at all)
    std::string Stderr;  // a piece of standard error ("" = nothing at all)
  };
  // Help and version text belongs on standard output with status 0, and a complaint about an
  // option on standard error with status 64. The other stream must stay empty. Some cases place
  // the option after a configuration name, so the position must not matter.
  const Case cases[] = {
      {{"--help"}, 0, "TARVEL.EXE <ConfigFile>\n\n<ConfigFile> - The ConfigFile should be used", ""},
      {{"-h", "TARVEL.CTL"}, 0, "  -q, --quiet", ""},
      {{"TARVEL.CTL", "--version"}, 0, "Tarvel 2.00b8\n", ""},
      {{"-V"}, 0, "Tarvel 2.00b8\n", ""},
      {{"--frobnicate"}, 64, "", "tarvel: unknown option --frobnicate\n"},
      {{"TARVEL.CTL", "--chek"}, 64, "", "Try \"tarvel --help\" for all options.\n"},
  };
  const std::string before = TreeListing(tree_.Path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.front());
    RunResult run = Run(c.Args);
    EXPECT_EQ(c.Status, run.Status);
    // The empty case needs its own exact comparison, since HasSubstr("") matches any text and
    // would let stray output pass.
    if (c.Stdout.empty()) EXPECT_EQ("", run.Stdout);
    else EXPECT_THAT(run.Stdout, HasSubstr(c.Stdout));
    if (c.Stderr.empty()) EXPECT_EQ("", run.Stderr);
    else EXPECT_THAT(run.Stderr, HasSubstr(c.Stderr));
    EXPECT_EQ(before, TreeListing(tree_.Path())) << "the job ran";
  }
  // The help names every option and variable and fits the screen.
  const std::string help = Run({"--help"}).Stdout;
  for (const char* item : {"-25LINES", "-50LINES", "/?", "--check", "-q", "-V, --version", "TARVEL_DRIVE_<L>",
                           "TARVEL_STATE_DIR", "TARVEL_NOW", "NO_COLOR"}) {
    EXPECT_THAT(help, HasSubstr(item));
  }
  // A line may fill at most 79 columns; the size is counted without the newline.
  for (const std::string& line : LinesOf(help)) EXPECT_LE(line.size(), 79u) << line;
}

TEST_F(OperatorRun, AParameterWithASlashIsAlwaysTheConfiguration) {
  Configure();
  tree_.Cwd = "c";
  const std::string before = TreeListing(tree_.Path());
  struct Case {
    std::string Arg;
    std::string Named;
  };
  // An absolute name is reported as given, while a relative one is resolved against the current
  // directory, c. The third case shows that the slash outweighs the leading dash: "-x/TARVEL.CTL"
  // is taken as a file name and not as an option.
  const Case cases[] = {
      {"/bbs1/TARVLE.CTL", "/bbs1/TARVLE.CTL"},
      {"sub/TARVEL.CTL", Host("c") + "/sub/TARVEL.CTL"},
      {"-x/TARVEL.CTL", Host("c") + "/-x/TARVEL.CTL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arg);
    RunResult run = Run({c.Arg});
    // A process status keeps only the low eight bits, so code 420 arrives as 164.
    EXPECT_EQ(420 & 0xFF, run.Status);
    // The message is looked for inside the log but at the very start of standard error. The text
    // stops at "(#", leaving the number after it open.
    EXPECT_THAT(run.Stdout, HasSubstr("\nError : Cannot find " + c.Named + " ! (#"));
    EXPECT_THAT(run.Stderr, StartsWith("Error : Cannot find " + c.Named + " ! (#"));
    EXPECT_EQ(before, TreeListing(tree_.Path())) << "TARVEL.CTL of the current directory ran";
  }
}

TEST_F(OperatorRun, OldOptionsKeepTheirMeaning) {
  Configure();
  tree_.Cwd = "c";
  // Compared for equality further down, so these switches print just this short text, unlike
  // --help, whose output goes on with the list of options.
  const std::string usage =
      "TARVEL.EXE <ConfigFile>\n\n<ConfigFile> - The ConfigFile should be used, when not given\n"
      "               TARVEL.CTL will be taken as default.\n\n";
  for (const char* arg : {"/?", "-?", "?"}) {
    SCOPED_TRACE(arg);
    // The switch follows a valid configuration name and must still win, which the missing
    // ALLFILES.LST confirms.
    RunResult run = Run({"TARVEL.CTL", arg});
    EXPECT_EQ(0, run.Status);
    EXPECT_EQ(usage, run.Stdout);
    EXPECT_FALSE(tree_.Exists("c/out/ALLFILES.LST"));
  }
  // "/h", single-dash words and the screen options are no configuration
  // names: TARVEL.CTL of the current directory runs.
  RunResult run = Run({"/h", "-x", "-50LINES", "-MONO"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_TRUE(tree_.Exists("c/out/ALLFILES.LST"));
}

// ---- --check --------------------------------------------------------------

TEST_F(OperatorRun, CheckShowsWhatARunWouldDoAndWritesNothing) {
  // Areas of every status: listed, excluded, no directory, no list, on an
  // unmapped drive (twice, one warning), and a list that cannot be read.
  tree_.Write("c/FILES/SKIP/FILES.BBS", "X.ZIP  x\r\n");
  // Areas 2 to 7 in this order. The skipped ones keep their numbers, so the list that cannot be
  // read is area 7 in the warning expected below.
  tree_.Write("c/BBS/FLSEARCH.CTL",
              tree_.Read("c/BBS/FLSEARCH.CTL") +
                  testing::CrLf({"C:\\FILES\\SKIP 10 Excluded", "C:\\FILES\\GONE 10 No directory", "C:\\FILES\\EMPTY 10 No list",
                                 "Q:\\CD\\ONE 10 Unmapped one", "Q:\\CD\\TWO 10 Unmapped two",
                                 "C:\\FILES\\LOCKED 10 Locked"}));
  tree_.MakeDir("c/FILES/EMPTY");
  // A directory under the list's name exists but cannot be read as a file. Unlike removed
  // permissions, this also works when the tests run as root.
  tree_.MakeDir("c/FILES/LOCKED/FILES.BBS");
  // A stand-alone script plays the packer: the real run in the second pass can call it, and
  // --check can find it as PKZIP.EXE under its lower-case name. No arj is put in bin, so the ARJ
  // line must say "not found".
  tree_.Write("bin/pkzip", "#!/bin/sh\nexit 0\n");
  chmod((tree_ / "bin/pkzip").c_str(), 0755);
  Configure({"EXCL 2", "FREQFILE C:\\OUT\\FREQ.TXT", "AREAOVERVIEW C:\\OUT\\OVERVIEW", "ALLPACK ZIP",
             "NEWPACK ARJ"});
  // An empty value leaves drive Q: without a directory, which both areas on Q: need for their
  // "unmapped drive" status.
  const std::map<std::string, std::string> unmapped = {{"TARVEL_DRIVE_Q", ""}};

  // The order matters: the first pass needs a tree in which no moment has been stored, and the run
  // in the second pass stores one that stays.
  for (bool stored : {false, true}) {
    SCOPED_TRACE(stored ? "after a run" : "before any run");
    if (stored) {
      ASSERT_EQ(0, Run({"C:\\TARVEL.CTL"}, unmapped).Status);
    }
    // Taken after the real run, so that the comparison covers the effects of --check alone.
    const std::string before = TreeListing(tree_.Path());
    RunResult run = Run({"--check", "C:\\TARVEL.CTL"}, unmapped);
    EXPECT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(before, TreeListing(tree_.Path())) << "--check changed the tree";
    const std::string& out = run.Stdout;
    const std::string c = Host("c");
    EXPECT_THAT(out, HasSubstr("  Area 1 : Utilities\n    Directory : " + c + "/FILES/UTIL/\n    List      : " + c +
                               "/FILES/UTIL/FILES.BBS\n    Status    : listed\n"));
    EXPECT_THAT(out, HasSubstr("  Area 2 : Excluded\n    Directory : " + c + "/FILES/SKIP/\n"));
    EXPECT_THAT(out, HasSubstr("    Status    : skipped: excluded\n  Area 3 : No directory\n"));
    EXPECT_THAT(out, HasSubstr("    Status    : skipped: no path\n  Area 4 : No list\n"));
    EXPECT_THAT(out, HasSubstr("    Status    : skipped: no list\n"));
    EXPECT_THAT(out, HasSubstr("  Area 5 : Unmapped one\n    Directory : Q:\\CD\\ONE\\\n"));
    // Each of the two areas on Q: has its own status line, although the warning about the drive is
    // counted once below.
    EXPECT_EQ(2u, Count(out, "    Status    : skipped: unmapped drive Q: (TARVEL_DRIVE_Q)\n"));
    EXPECT_THAT(out, HasSubstr("    Status    : unreadable list (#5): listed as an empty area\n"));
    // ALLFILE has no extension in the configuration and is shown with .LST added, while FREQFILE
    // further down keeps its own .TXT.
    EXPECT_THAT(out, HasSubstr("  ALLFILE      : " + c + "/out/ALLFILES.LST\n"));
    EXPECT_THAT(out, HasSubstr("  NEWFILE      : " + c + "/out/NEWFILES.LST\n"));
    EXPECT_THAT(out, HasSubstr("  AREAOVERVIEW : " + c + "/out/OVERVIEW + .ANS .ASC .AVT .RIP\n"));
    EXPECT_THAT(out, HasSubstr("  FREQFILE     : " + c + "/out/FREQ.TXT\n"));
    EXPECT_THAT(out, HasSubstr("  PKTPATH      : " + c + "/pkt/<8 hex digits>.PKT\n"));
    EXPECT_THAT(out, HasSubstr("  COMPALLFILE  : " + c + "/out/ALLFILES.ZIP\n"));
    EXPECT_THAT(out, HasSubstr("  COMPNEWFILE  : " + c + "/out/NEWFILES.ARJ\n"));
    EXPECT_THAT(out, HasSubstr("  ALLPACK PKZIP.EXE : found: " + Host("bin") + "/pkzip\n"));
    EXPECT_THAT(out, HasSubstr("  NEWPACK ARJ.EXE : not found\n"));
    if (stored) {
      // The stored moment is the time of the run just made, the same time the plain log prints on
      // its first line.
      EXPECT_THAT(out, HasSubstr("Announcement : files dated from 1995-03-20 12:00:00 (the moment stored"));
    } else {
      EXPECT_THAT(out, HasSubstr("Announcement : no moment stored for this configuration in " + Host("state") +
                                 "/ANNOUNCE.TVL; a run announces the files of the last 14 days"));
    }
    // The same warnings as a run, once each, on both streams.
    const std::string drive = "Warning : Drive Q: is not mapped: set TARVEL_DRIVE_Q to its directory";
    const std::string locked = "Warning : Area 7 (Locked): " + c + "/FILES/LOCKED/FILES.BBS cannot be read (#5)";
    EXPECT_EQ(1u, Count(out, drive));
    EXPECT_EQ(1u, Count(out, locked));
    EXPECT_THAT(run.Stderr, StartsWith(drive));
    EXPECT_THAT(run.Stderr, HasSubstr("\n" + locked));
    // Together with the two matches above, this leaves no room for a third warning.
    EXPECT_EQ(2u, LinesOf(run.Stderr).size()) << run.Stderr;
  }
  // Without TARVEL_STATE_DIR the state would live in the home's state
  // folder; a check looks for it but never makes it.
  tree_.MakeDir("home");
  const std::string before = TreeListing(tree_.Path());
  // With the first two state variables empty, the lookup falls back to .local/state/tarvel under
  // HOME. That folder does not exist, and the unchanged listing shows that looking for it did not
  // create it.
  RunResult run = Run({"--check", "C:\\TARVEL.CTL"},
                      {{"TARVEL_DRIVE_Q", ""}, {"TARVEL_STATE_DIR", ""}, {"XDG_STATE_HOME", ""}, {"HOME", Host("home")}});
  EXPECT_EQ(0, run.Status) << run.Output;
  EXPECT_THAT(run.Stdout, HasSubstr("no moment stored for this configuration in " + Host("home") +
                                    "/.local/state/tarvel/ANNOUNCE.TVL"));
  EXPECT_EQ(before, TreeListing(tree_.Path()));
}

TEST_F(OperatorRun, CheckWarnsOfAnOutputFolderThatIsMissing) {
  Configure({"FREQFILE C:\\NOWHERE\\FREQ.TXT"});
  RunResult run = Run({"--check", "C:\\TARVEL.CTL"});
  EXPECT_EQ(0, run.Status);
  // A missing output folder is a warning for --check, so its status stays 0. Comparing the whole
  // text also rules out a second warning for the folders that do exist.
  EXPECT_EQ("Warning : FREQFILE names a folder that does not exist: " + Host("c") + "/NOWHERE/\n", run.Stderr);
  EXPECT_NE(0, Run({"C:\\TARVEL.CTL"}).Status);  // the run itself cannot create it
}

TEST_F(OperatorRun, CheckOfABadConfigurationEndsAsARunWouldAndWritesNothing) {
  struct Case {
    std::vector<std::string> Extra;
    int Code;
    std::string Message;
  };
  const Case cases[] = {
      {{"TEMPPATH C:\\NOWHERE"}, 464, "Error : Temp Path doesn't exists! : C:\\NOWHERE\\\nAt Line #9 : "},
      {{"FROBNICATE"}, 430, "Error : Illegal command in ConfigFile !\nAt Line #9 : FROBNICATE\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Code);
    Configure(c.Extra);
    const std::string before = TreeListing(tree_.Path());
    // The check goes first and the tree is compared before the real run, whose own writes would
    // otherwise be blamed on the check.
    RunResult check = Run({"C:\\TARVEL.CTL", "--check"});
    EXPECT_EQ(before, TreeListing(tree_.Path()));
    RunResult run = Run({"C:\\TARVEL.CTL"});
    EXPECT_EQ(c.Code & 0xFF, check.Status);
    EXPECT_EQ(run.Status, check.Status);
    EXPECT_THAT(check.Stdout, HasSubstr(c.Message));
    EXPECT_THAT(check.Stderr, StartsWith("Error : "));
  }
}

// ---- values past the old window --------------------------------------------

TEST_F(OperatorRun, LongNativePathsOnEveryDirectoryAndOutputKeywordAreKeptWhole) {
  // Lower-case folders of a native tree; the names written in the file are
  // found without regard to case, and new files get the names as read.
  const std::string deep = "srv/fido-and-bbs-data/outbound-zone-two-for-the-echomail";
  for (const char* dir : {"/out.002", "/lists-of-all-files", "/temp", "/hdr-all", "/tail-all", "/hdr-new",
                          "/tail-new", "/alternate-files-bbs-folder"}) {
    tree_.MakeDir(deep + dir);
  }
  tree_.Write(deep + "/templates/the-allfiles-header.asc", "Header\r\n");
  const std::string d = Host(deep);
  // Guards the test itself: if the folder names were shortened, the paths could fit within 60
  // characters and the test would pass without trying long values. The relative part alone has 56
  // characters.
  ASSERT_GT(d.size() + 10, 60u);
  // PKTPATH, ALLFILE and NEWFILE now stand in the file twice, and the later line wins. The check
  // at the end that c/pkt is empty depends on this.
  Configure({"PKTPATH " + d + "/out.002/",
             "TEMPPATH " + d + "/temp",
             "ALLAREAHDRPATH " + d + "/hdr-all/",
             "ALLAREATAILPATH " + d + "/tail-all/",
             "NEWAREAHDRPATH " + d + "/hdr-new/",
             "NEWAREATAILPATH " + d + "/tail-new/",
             "FILESBBSPATH " + d + "/alternate-files-bbs-folder/",
             "ALLHEAD " + d + "/templates/the-allfiles-header.asc",
             "ALLFILE " + d + "/lists-of-all-files/LISTS-FOR-THE-WHOLE-BBS",
             "NEWFILE " + d + "/lists-of-all-files/NEW-FILES-OF-THE-WEEK",
             "FREQFILE " + d + "/lists-of-all-files/FILE-REQUESTS.TXT",
             "MISSINGFILE " + d + "/lists-of-all-files/MISSING-FILES.TXT",
             "AREAOVERVIEW " + d + "/lists-of-all-files/AREA-OVERVIEW",
             "TOPDOWNLOAD " + d + "/lists-of-all-files/TOP-DOWNLOADS",
             "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER"});
  // GONE.ZIP is listed but has no file on disk, which gives the missing-files report an entry.
  tree_.Write("c/FILES/UTIL/FILES.BBS", "NEW.ZIP      A new file\r\nGONE.ZIP     Not there\r\n");
  RunResult run = Run({"C:\\TARVEL.CTL"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ("", run.Stderr);
  const std::string lists = deep + "/lists-of-all-files/";
  // Compares the full set of names, so a shortened name or an extra file fails here. AREAOVERVIEW
  // and TOPDOWNLOAD each produce four files, and the two lists gain .LST.
  EXPECT_EQ((std::vector<std::string>{"AREA-OVERVIEW.ANS", "AREA-OVERVIEW.ASC", "AREA-OVERVIEW.AVT",
                                      "AREA-OVERVIEW.RIP", "FILE-REQUESTS.TXT", "LISTS-FOR-THE-WHOLE-BBS.LST",
                                      "MISSING-FILES.TXT", "NEW-FILES-OF-THE-WEEK.LST", "TOP-DOWNLOADS.ANS", "TOP-DOWNLOADS.ASC",
                                      "TOP-DOWNLOADS.AVT", "TOP-DOWNLOADS.RIP"}),
            tree_.Names(lists));
  const std::string all = tree_.Read(lists + "LISTS-FOR-THE-WHOLE-BBS.LST");
  EXPECT_THAT(all, HasSubstr("\r\nHeader\r\n"));
  EXPECT_THAT(all, HasSubstr("GONE.ZIP"));
  ASSERT_EQ(1u, tree_.Names(deep + "/out.002").size());
  EXPECT_THAT(tree_.Names(deep + "/out.002").front(), ::testing::EndsWith(".PKT"));
  EXPECT_TRUE(tree_.Names("c/pkt").empty());
  // Work files must be gone from TEMPPATH once the run has ended.
  EXPECT_TRUE(tree_.Names(deep + "/temp").empty());
}

TEST_F(OperatorRun, AnOldLineWithARemarkFarToTheRightStillWorks) {
  tree_.MakeDir("c/fd/out");
  std::string line = "PKTPATH C:\\FD\\OUT\\";
  // Pads the 18 characters of the command with blanks to 49, so the remark's ';' is the 50th
  // character. On the ALLFILE line it comes after 40 blanks, as the 59th.
  line.resize(49, ' ');
  Configure({line + "; outbound", "ALLFILE C:\\OUT\\ALL" + std::string(40, ' ') + "; the list"});
  RunResult run = Run({"C:\\TARVEL.CTL"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ("", run.Stderr);
  ASSERT_EQ(1u, tree_.Names("c/fd/out").size());
  // The name is exactly ALL.LST, so neither the blanks nor the remark became part of the value.
  EXPECT_TRUE(tree_.Exists("c/out/ALL.LST"));
}

// ---- warnings -------------------------------------------------------------

TEST_F(OperatorRun, EachWarningIsOneLineInTheLogAndOnStandardError) {
  struct Case {
    const char* What;
    std::vector<std::string> Extra;
    std::vector<std::string> Areas;  // more FLSEARCH.CTL lines
    std::string Warning;             // the whole line
    std::string Status;              // an area line's status that goes with it
  };
  // Has 42 characters, and the warning must quote the first 35: "The Quillmark Development BBS of
  // th".
  const std::string cut_name = "The Quillmark Development BBS of the North";
  tree_.MakeDir("c/db");
  tree_.MakeDir("c/FILES/LOCKED/FILES.BBS");
  // Each case must cause exactly one warning and still end with status 0. The "first met in area
  // 2" of the drive case follows from its lines being appended after the Utilities area.
  const Case cases[] = {
      {"cut name", {"BBSNAME " + cut_name}, {},
       "Warning : Line #9 : the value of BBSNAME is cut, kept \"" + cut_name.substr(0, 35) + "\"", ""},
      {"cut subject", {"SUBJECT New files of the week at the Quillmark BBS, enjoy"}, {},
       "Warning : Line #9 : the value of SUBJECT is cut, kept \"New files of the week at the Quillmark\"", ""},
      {"FILESIDX outside ProBoard", {"FILESIDX C:\\OUT\\FILES.IDX"}, {},
       "Warning : Line #9 : FILESIDX has no effect for this BBS type (only for ProBoard)", ""},
      {"FILEBASEPATH outside RemoteAccess 2", {"FILEBASEPATH C:\\DB\\"}, {},
       "Warning : Line #9 : FILEBASEPATH has no effect for this BBS type (only for RemoteAccess 2.00 and 2.50)",
       ""},
      {"TOPDOWNLOAD without counters", {"TOPDOWNLOAD C:\\OUT\\TOP", "BEGDWNLDCOUNTER ["}, {},
       "Warning : TOPDOWNLOAD needs ADDDWNLDCOUNTER or STRIPDWNLDCOUNTER and both BEGDWNLDCOUNTER and "
       "ENDDWNLDCOUNTER: the top-downloads report stays empty",
       ""},
      {"unmapped drive, once for two areas", {}, {"R:\\ONE 10 On R one", "R:\\TWO 10 On R two"},
       "Warning : Drive R: is not mapped: set TARVEL_DRIVE_R to its directory (first met in area 2)",
       "-- Unmapped --"},
      {"unreadable list", {}, {"C:\\FILES\\LOCKED 10 Locked"},
       "Warning : Area 2 (Locked): " + Host("c") + "/FILES/LOCKED/FILES.BBS cannot be read (#5); it is listed "
       "as an empty area",
       "-- Unreadable #5 --"},
  };
  // Read once before the loop, so that every case starts from the single original area and does
  // not inherit the areas of the case before it.
  const std::string areas = tree_.Read("c/BBS/FLSEARCH.CTL");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    tree_.Write("c/BBS/FLSEARCH.CTL", areas + testing::CrLf(c.Areas));
    Configure(c.Extra);
    RunResult run = Run({"C:\\TARVEL.CTL"}, {{"TARVEL_DRIVE_R", ""}});
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(c.Warning + "\n", run.Stderr);
    // The newlines on both sides demand that the warning fills a whole line of the log and is not
    // wrapped or joined to other text.
    EXPECT_EQ(1u, Count(run.Stdout, "\n" + c.Warning + "\n")) << run.Stdout;
    EXPECT_EQ(1u, Count(run.Stdout, "Warning : "));
    EXPECT_THAT(run.Stdout, HasSubstr(", 1 warning, exit code 0, "));
    if (!c.Status.empty()) {
      EXPECT_THAT(run.Stdout, HasSubstr(c.Status + "\n"));
    }
    // An area whose list cannot be read must not also be reported as fully processed. Only the
    // last case has an area named Locked; for the others this holds by itself.
    EXPECT_THAT(run.Stdout, Not(HasSubstr("Processing :     2 - Locked" + std::string(34, ' ') + "(100%)")));
  }
}

TEST_F(OperatorRun, AnUnreadableListLeavesTheListBytesAsAnEmptyOneWould) {
  tree_.Write("c/BBS/FLSEARCH.CTL", tree_.Read("c/BBS/FLSEARCH.CTL") + testing::CrLf({"C:\\FILES\\LOCKED 10 Locked"}));
  Configure();
  // The same area is run first with a list of zero bytes and then with one that cannot be read, so
  // the state of the list is the only thing changed between the two runs.
  tree_.Write("c/FILES/LOCKED/FILES.BBS", "");
  ASSERT_EQ(0, Run({"C:\\TARVEL.CTL"}).Status);
  const std::string empty_list = tree_.Read("c/out/ALLFILES.LST");
  // The file has to go before a directory can take its name.
  fs::remove(tree_ / "c/FILES/LOCKED/FILES.BBS");
  tree_.MakeDir("c/FILES/LOCKED/FILES.BBS");
  RunResult run = Run({"C:\\TARVEL.CTL"});
  ASSERT_EQ(0, run.Status) << run.Output;
  // Confirms that the second run really met the unreadable list; otherwise the equal bytes below
  // would prove little.
  EXPECT_THAT(run.Stderr, HasSubstr("Locked"));
  EXPECT_EQ(empty_list, tree_.Read("c/out/ALLFILES.LST"));
}

// ---- the log for unattended runs --------------------------------------------

TEST_F(OperatorRun, QuietRunsPrintNothingButWarningsAndErrors) {
  Configure();
  RunResult good = Run({"-q", "C:\\TARVEL.CTL"});
  EXPECT_EQ(0, good.Status);
  EXPECT_EQ("", good.Stdout);
  EXPECT_EQ("", good.Stderr);
  EXPECT_TRUE(tree_.Exists("c/out/ALLFILES.LST"));

  // Replaces the configuration and moves -q behind the name, so both positions of the option are
  // covered.
  Configure({"FILESIDX C:\\OUT\\FILES.IDX"});
  RunResult warned = Run({"C:\\TARVEL.CTL", "-q"});
  EXPECT_EQ(0, warned.Status);
  EXPECT_EQ("", warned.Stdout);
  EXPECT_EQ("Warning : Line #9 : FILESIDX has no effect for this BBS type (only for ProBoard)\n", warned.Stderr);

  Configure({"NEWDAYS x"});
  RunResult failed = Run({"C:\\TARVEL.CTL", "-q"});
  // The status is cut to 40, but the message still gives the code in full as 552.
  EXPECT_EQ(552 & 0xFF, failed.Status);
  EXPECT_EQ("", failed.Stdout);
  EXPECT_EQ("Error : Error in NewDays number\nAt Line #9 : NEWDAYS x\nExit code 552\n", failed.Stderr);
}

TEST_F(OperatorRun, PlainLogStartsWithTimeVersionAndConfigurationAndEndsWithASummary) {
  Configure();
  RunResult run = Run({"C:\\TARVEL.CTL"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ("", run.Stderr);
  const std::vector<std::string> lines = LinesOf(run.Stdout);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ("1995-03-20 12:00:00 Tarvel 2.00b8 " + Host("c") + "/TARVEL.CTL", lines.front());
  // The packet's name is not known beforehand, so it is read from the folder and put into the
  // expected summary. The summary shows it as a DOS path, unlike the first line, which has the
  // host path.
  const std::vector<std::string> packets = tree_.Names("c/pkt");
  ASSERT_EQ(1u, packets.size());
  EXPECT_THAT(lines.back(), StartsWith("Summary : 1 area listed, 2 files, 1 new file, 1 file announced in C:\\PKT\\" +
                                       packets.front() + ", 0 archives made, 0 warnings, exit code 0, "));
  EXPECT_THAT(lines.back(), ::testing::EndsWith(" seconds"));

  // After an error the summary comes before the message, which stays last;
  // the message goes to standard error too.
  Configure({"NEWDAYS x"});
  RunResult failed = Run({"C:\\TARVEL.CTL"});
  // The failure comes while the configuration is read, so every count is zero. The summary shows
  // the uncut code 552.
  EXPECT_THAT(failed.Stdout, HasSubstr("\nSummary : 0 areas listed, 0 files, 0 new files, 0 files announced, 0 "
                                       "archives made, 0 warnings, exit code 552, "));
  EXPECT_THAT(failed.Stdout, ::testing::EndsWith(" seconds\n\nError : Error in NewDays number\nAt Line #9 : "
                                                 "NEWDAYS x\nExit code 552\n"));
  EXPECT_EQ("Error : Error in NewDays number\nAt Line #9 : NEWDAYS x\nExit code 552\n", failed.Stderr);
}

TEST_F(OperatorRun, ErrorsAndWarningsAreWrittenOnceWhenBothStreamsGoToOneLog) {
  Configure({"FILESIDX C:\\OUT\\FILES.IDX"});
  // Here both streams end up in run.Output. A message that went to each of them, as in the runs
  // captured apart, would be counted twice.
  RunResult run = tree_.Run({"C:\\TARVEL.CTL"}, Env());  // 2>&1, as in a cron line
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(1u, Count(run.Output, "Warning : "));
  Configure({"NEWDAYS x"});
  run = tree_.Run({"C:\\TARVEL.CTL"}, Env());
  EXPECT_EQ(1u, Count(run.Output, "Error : Error in NewDays number"));
}

}  // namespace
}  // namespace tarvel
