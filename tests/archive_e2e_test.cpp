// archive_e2e_test.cpp -- The real binary packing its lists: with the host's real archivers, and with fake
// ones that record how they were called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <tuple>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::BbsTree;
using testing::FlSearchBbs;
using testing::kNow;
using testing::Lines;
using testing::operator+;
using testing::PathExists;
using testing::ReadFileBytes;

/// The Debian archivers, by their full names; the programs reach them only
/// through a scratch folder of links to them, which is their whole PATH.
const char* const kTools[] = {"/usr/bin/arj", "/usr/bin/arc", "/usr/bin/zip", "/usr/bin/unzip",
                              "/usr/bin/jlha", "/usr/bin/lha"};

// Goes through kTools in order and returns the first one that isn't executable, or an empty string
// when all of them are. The tests put that name in their skip message, so a host without the
// archivers skips instead of failing.
std::string MissingTool() {
  for (const char* tool : kTools)
    if (access(tool, X_OK) != 0) return tool;
  return {};
}

/// Runs a shell command line (the tools by full name) and returns its
/// output; `status` gets its exit status.
std::string Shell(const BbsTree& tree, const std::string& command, int* status = nullptr) {
  // The output file lies in the tree's top folder, outside OUT and the X- folders whose exact
  // contents the tests compare. Each call overwrites it. The path is put in single quotes, so it
  // must not contain an apostrophe.
  const std::string out = tree / "shell.out";
  const int result = std::system((command + " > '" + out + "' 2>&1").c_str());
  // A command killed by a signal, or one that std::system could not start, has no exit code and
  // gives -1. That can't be mistaken for the 0 the tests expect.
  if (status) *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return ReadFileBytes(out);
}

// One row per archiver for the run with real tools. Extension has to match letter for letter,
// because it is compared with names read back from a case-sensitive folder: arj and arc leave
// lower case here, the other two upper case.
struct Packer {
  const char* Pack;       // ALLPACK value
  const char* Extension;  // of the archive on disk, as the tool writes it
  const char* Test;       // the tool's own test command; the archive follows
  const char* Extract;    // extracts every member into the current directory
};
// Test and Extract are complete command beginnings to which the test adds a quoted archive path.
// The switches -y for arj and -o for unzip keep the tool from stopping at a question nobody would
// answer; -j makes unzip ignore stored folders, so members land directly in the current one.
const Packer kPackers[] = {
    {"ARJ", ".arj", "/usr/bin/arj t", "/usr/bin/arj e -y"},
    {"ZIP", ".ZIP", "/usr/bin/unzip -t", "/usr/bin/unzip -o -j"},
    {"LHA", ".LZH", "/usr/bin/lha t", "/usr/bin/lha e"},
    {"ARC", ".arc", "/usr/bin/arc t", "/usr/bin/arc e"},
};

/// A BBS with one area, the lists and up to two files to add in C:\OUT,
/// and PATH = a folder of links to the real tools.
struct RealPackBbs : BbsTree {
  // Sets up everything both lists need before any configuration is written. The two files are
  // dated five years apart, so a NEWDAYS window of 10 days can't hold both.
  RealPackBbs() {
    FlSearchArea("UTILS", 10, "Utilities", {"UTILS.ZIP    Great tools for everyone", "OLD.ZIP      An old one"});
    File("UTILS/UTILS.ZIP", 1000, 1995, 3, 15);
    File("UTILS/OLD.ZIP", 500, 1990, 1, 1);
    Write("OUT/README.TXT", "Read me first\r\n");
    // 3002 bytes: 3000 times the same letter plus CR LF. The members are later compared byte for
    // byte, so a change to the line end or a cut in the long run would show.
    Write("OUT/RULES.TXT", std::string(3000, 'r') + "\r\n");
    MakeDir("TOOLS");
    // Each link takes the tool's bare name, for example TOOLS/arj pointing to /usr/bin/arj. A link
    // can be made even if its target doesn't exist, so a test that needs zip and unzip alone can
    // use this fixture on a host without the others.
    for (const char* tool : kTools) fs::create_symlink(tool, Path() / "TOOLS" / fs::path(tool).filename());
  }
  // Puts the caller's lines after the fixed ones, which name both lists but no archiver. Pack({})
  // therefore leaves plain ALLFILES.LST and NEWFILES.LST in OUT, and packing starts with ALLPACK
  // or NEWPACK in the caller's lines.
  testing::RunResult Pack(const std::vector<std::string>& lines) {
    Config(std::vector<std::string>{"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES",
                                    "NEWFILE C:\\OUT\\NEWFILES", "NEWDAYS 10"} + lines);
    // PATH is the link folder and nothing else, so a tool in another folder of the host can't be
    // picked up by chance.
    return Run({}, {{"PATH", *this / "TOOLS"}, {"COMSPEC", ""}});
  }
};

// Makes four archivers times two sets of added files, eight trees in all. In each tree the program
// runs twice, first without packing to get the expected list text, then with packing. The archives
// are then checked and unpacked by the host's own tools, not by the program under test.
TEST(RealArchivers, PackBothListsWithTheAddedFilesAndKillLeavesOnlyTheArchives) {
  if (std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
  for (const Packer& packer : kPackers) {
    for (const std::vector<std::string>& added : {std::vector<std::string>{"README.TXT"},
                                                  std::vector<std::string>{"README.TXT", "RULES.TXT"}}) {
      SCOPED_TRACE(std::string(packer.Pack) + " with " + std::to_string(added.size()) + " added file(s)");
      RealPackBbs t;
      // The lists as they come out unpacked, to compare the members with.
      ASSERT_EQ(0, t.Pack({}).Status);
      const std::string all = t.Read("OUT/ALLFILES.LST"), fresh = t.Read("OUT/NEWFILES.LST");
      // Without these two checks, a run that wrote empty lists would still pass the comparison
      // with the unpacked members, since empty equals empty.
      ASSERT_NE(std::string::npos, all.find("UTILS.ZIP"));
      ASSERT_NE(std::string::npos, fresh.find("UTILS.ZIP"));
      // Last night's archives are in the way: an archiver must not add to them.
      t.Write("OUT/ALLFILES" + std::string(packer.Extension), "last night");
      t.Write("OUT/NEWPACK" + std::string(packer.Extension), "last night");
      // The allfiles archive takes its base name from the list, while COMPNEWFILE gives the other
      // a different one: NEWFILES.LST goes into NEWPACK. Both ways of naming an archive are
      // covered in one run.
      std::vector<std::string> lines = {"ALLPACK " + std::string(packer.Pack), "NEWPACK " + std::string(packer.Pack),
                                        "COMPNEWFILE C:\\OUT\\NEWPACK", "KILLALL", "KILLNEW"};
      for (const std::string& name : added) {
        lines.push_back("ADDALLFILE C:\\OUT\\" + name);
        lines.push_back("ADDNEWFILE C:\\OUT\\" + name);
      }
      const testing::RunResult run = t.Pack(lines);
      ASSERT_EQ(0, run.Status) << run.Output;
      // The program also ends with status 0 when a pack fails and reports it as a warning, so the
      // status alone doesn't prove that the lists were packed.
      EXPECT_EQ(std::string::npos, run.Output.find("Warning")) << run.Output;

      const std::string all_archive = "ALLFILES" + std::string(packer.Extension);
      const std::string new_archive = "NEWPACK" + std::string(packer.Extension);
      // The whole folder is compared, so a list that was not killed, a leftover response file or a
      // missing archive all fail here. README.TXT and RULES.TXT must still be there: KILLALL and
      // KILLNEW remove the lists, not the added files, and RULES.TXT stays even when it wasn't
      // added.
      std::vector<std::string> expected = {all_archive, new_archive, "README.TXT", "RULES.TXT"};
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(expected, t.Names("OUT")) << run.Output;

      // Pairs each archive with the list it must hold and with that list's text from the first
      // run, because NEWPACK can't be derived from NEWFILES.LST.
      for (const auto& [archive, list_name, list] :
           {std::tuple{all_archive, "ALLFILES.LST", all}, std::tuple{new_archive, "NEWFILES.LST", fresh}}) {
        SCOPED_TRACE(archive);
        int status = -1;
        const std::string tested = Shell(t, std::string(packer.Test) + " '" + (t / ("OUT/" + archive)) + "'", &status);
        EXPECT_EQ(0, status) << tested;
        // Every archive gets an empty folder of its own, such as X-ALLFILES.arj, so that what is
        // found there afterwards came from this archive.
        const std::string into = "X-" + archive;
        t.MakeDir(into);
        // The extract commands name no target and write to the current directory, hence the cd
        // first. Success is judged by the comparisons below, on names and on contents.
        Shell(t, "cd '" + (t / into) + "' && " + packer.Extract + " '" + (t / ("OUT/" + archive)) + "'", &status);
        // The exact set of members: the list first, then the added files, sorted for the
        // comparison. An extra member, such as the response file itself, fails just as a missing
        // one does.
        std::vector<std::string> members = {list_name};
        members.insert(members.end(), added.begin(), added.end());
        std::sort(members.begin(), members.end());
        EXPECT_EQ(members, t.Names(into));
        EXPECT_EQ(list, t.Read(into + "/" + list_name));
        for (const std::string& name : added) EXPECT_EQ(t.Read("OUT/" + name), t.Read(into + "/" + name)) << name;
      }
    }
  }
}

// ALLSFX asks for a DOS self-extractor that can't be made with these tools. The run must fall back
// to the plain archive, say why in a warning, leave an older ALLFILES.EXE as it was, and ignore
// KILLALL so that the list survives.
TEST(RealArchivers, SelfExtractingFormsKeepThePlainArchiveAndTheList) {
  if (std::string missing = MissingTool(); !missing.empty()) GTEST_SKIP() << missing << " is not installed";
  struct Case {
    const char* Pack;
    const char* Archive;
    const char* Why;
  } cases[] = {
      // Debian's arj makes a self-extractor for Linux, which is removed.
      {"ARJ", "ALLFILES.arj", "ARJ.EXE made a self-extractor for this host, not for DOS"},
      {"ZIP", "ALLFILES.ZIP", "no program on this host makes the DOS form (ZIP2EXE.EXE was not found)"},
      {"LHA", "ALLFILES.LZH", "no program on this host makes the DOS form (LHA is Tarvel's own wrapper)"},
      {"ARC", "ALLFILES.arc", "no program on this host makes the DOS form (MKSARC.EXE was not found)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Pack);
    RealPackBbs t;
    t.Write("OUT/ALLFILES.EXE", "last night's");
    const testing::RunResult run = t.Pack({"ALLPACK " + std::string(c.Pack), "ALLSFX", "KILLALL"});
    ASSERT_EQ(0, run.Status) << run.Output;
    // NEWFILES.LST is expected because no NEWPACK is given, and the two text files come from the
    // fixture. The archive keeps the spelling its tool gave it, for example ALLFILES.arj.
    std::vector<std::string> expected = {c.Archive, "ALLFILES.EXE", "ALLFILES.LST", "NEWFILES.LST", "README.TXT",
                                         "RULES.TXT"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, t.Names("OUT"));
    EXPECT_EQ("last night's", t.Read("OUT/ALLFILES.EXE"));
    // "ALLFILES." is nine characters long, so substr(9) leaves the extension: ALLFILES.arj gives
    // arj. The warning shows the DOS name in capitals, C:\OUT\ALLFILES.ARJ, although the file on
    // disk is in lower case.
    const std::string archive = "C:\\OUT\\ALLFILES." + std::string(c.Archive).substr(9);
    std::string upper = archive;
    // std::toupper is undefined for negative values other than EOF, and a plain char can be
    // negative, hence the cast to unsigned char.
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_NE(std::string::npos, run.Output.find("Warning : C:\\OUT\\ALLFILES.LST is packed into " + upper +
                                                  ", not into the self-extracting C:\\OUT\\ALLFILES.EXE: " + c.Why +
                                                  "\n"))
        << run.Output;
  }
}

// Installs the build into the scratch tree, renames the installed folder and packs from there. A
// wrapper path fixed at install time would point into PREFIX, which no longer exists by then. It
// needs zip and unzip alone, so it doesn't ask for the other archivers.
TEST(RealArchivers, InstalledProgramFindsItsWrappersAfterThePrefixMoved) {
  if (access("/usr/bin/zip", X_OK) != 0 || access("/usr/bin/unzip", X_OK) != 0) GTEST_SKIP() << "zip is not installed";
  RealPackBbs t;
  const testing::RunResult install =
      testing::RunProgram(TARVEL_CMAKE, TARVEL_BUILD_DIR, {"--install", ".", "--prefix", t / "PREFIX"});
  ASSERT_EQ(0, install.Status) << install.Output;
  EXPECT_TRUE(t.Exists("PREFIX/libexec/tarvel/archivers/pkzip"));
  EXPECT_TRUE(t.Exists("PREFIX/libexec/tarvel/archivers/lha"));
  // The installed tree, moved elsewhere, still finds its wrappers.
  fs::rename(t.Path() / "PREFIX", t.Path() / "MOVED");
  t.Config({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "KILLALL"});
  // The moved binary is started directly, so the clock, the C: drive and the state folder have to
  // be passed by hand. TOOLS has a link named zip but none named pkzip, so the ZIP pack depends on
  // the pkzip wrapper in the moved tree.
  const testing::RunResult run = testing::RunProgram(t / "MOVED/bin/tarvel", t.Path(), {"TARVEL.CTL"},
                                                     {{"TARVEL_NOW", t.Now},
                                                      {"TARVEL_DRIVE_C", t.Path().string()},
                                                      {"TARVEL_STATE_DIR", t.Path().string()},
                                                      {"PATH", t / "TOOLS"},
                                                      {"COMSPEC", ""}});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_FALSE(t.Exists("OUT/ALLFILES.LST")) << run.Output;
  int status = -1;
  // With -Z1 unzip prints bare member names, one to a line. Equality with a single line therefore
  // shows that the list is the archive's one and only member.
  EXPECT_EQ("ALLFILES.LST\n", Shell(t, "/usr/bin/unzip -Z1 '" + (t / "OUT/ALLFILES.ZIP") + "'", &status));
  EXPECT_EQ(0, status);
}

// Asks the shell to look the name up on the test's own PATH, where MissingTool checks fixed paths.
// The name goes into the command unquoted, so pass plain program names.
bool HaveProgram(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

/// Runs a shell command and returns what it wrote to standard output.
std::string ShellOutput(const testing::ScratchDir& dir, const std::string& command) {
  // Error output goes into the same file, so a complaint from the tool becomes part of the
  // returned text and breaks an exact comparison. The file is kept out of OUT, whose contents are
  // checked.
  const std::string out = dir / "shell.out";
  std::system((command + " > '" + out + "' 2>&1").c_str());
  return ReadFileBytes(out);
}

// Covers the same ground as the real-archiver tests but needs just zip and unzip anywhere on PATH.
// A small script stands in for PKZIP and turns its calling convention into zip's.
TEST(PackLists, RealZipPacksBothListsAndKillallLeavesOnlyTheArchive) {
  if (!HaveProgram("zip") || !HaveProgram("unzip")) GTEST_SKIP() << "zip and unzip are not installed";
  testing::ScratchDir root;
  root.MakeDir("OUT");
  root.Write("BBS/FLSEARCH.CTL", testing::CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  root.Write("FILES/UTILS/UTILS.ZIP", std::string(1000, 'x'));
  // The run's clock is set to 1995-03-20, so a file of 15 March is five days old and falls within
  // NEWDAYS 10.
  testing::SetFileTime(root.Path() / "FILES/UTILS/UTILS.ZIP", 1995, 3, 15);
  root.Write("FILES/UTILS/FILES.BBS", testing::CrLf({"UTILS.ZIP    Great tools for everyone"}));
  // PKZIP.EXE is found as the host program "pkzip": here the real zip,
  // which reads the names to pack from standard input.
  root.Write("bin/pkzip", "#!/bin/sh\nexec zip -q \"$1\" -@ < \"${2#@}\"\n");
  // The script has to be executable to be started by name. It is called with the archive base and
  // @file; ${2#@} strips the @, so @NAMES.TVL would be read as NAMES.TVL, and its lines reach zip
  // on standard input through -@.
  chmod((root / "bin/pkzip").c_str(), 0755);
  root.Write("TARVEL.CTL", testing::CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES",
                                           "NEWFILE C:\\OUT\\NEWFILES", "NEWDAYS 10", "ALLPACK ZIP", "KILLALL",
                                           "NEWPACK ZIP", "COMPNEWFILE C:\\OUT\\NEWPACK.ZIP"}));
  // The scratch bin folder goes in front so that its pkzip is found first. The rest of PATH is
  // still needed because the script calls zip by its bare name; a usual default replaces an unset
  // PATH, which getenv reports as null.
  const char* path = getenv("PATH");
  testing::RunResult run = testing::RunTarvelBinary(
      root.Path(), {},
      {{"TARVEL_NOW", "1995-03-20 12:00:00"},
       {"TARVEL_DRIVE_C", root.Path().string()},
       {"TARVEL_STATE_DIR", root.Path().string()},
       {"COMSPEC", ""},
       {"PATH", (root / "bin") + ":" + (path ? path : "/usr/bin:/bin")}});
  ASSERT_EQ(0, run.Status) << run.Output;

  EXPECT_FALSE(PathExists(root.Path() / "OUT/ALLFILES.LST"));  // KILLALL
  EXPECT_FALSE(PathExists(root.Path() / "OUT/ALLFILES.A$$"));
  EXPECT_FALSE(PathExists(root.Path() / "OUT/NEWFILES.N$$"));
  // There is no KILLNEW, so this list stays and can serve below as the expected text of its own
  // packed copy.
  ASSERT_TRUE(PathExists(root.Path() / "OUT/NEWFILES.LST"));
  // The extension is in lower case because the program passes the base without one and zip adds
  // .zip itself. That also holds for NEWPACK, although the configuration says NEWPACK.ZIP.
  const std::string all = ShellOutput(root, "unzip -p '" + (root / "OUT/ALLFILES.zip") + "' ALLFILES.LST");
  EXPECT_NE(std::string::npos, all.find("Allfiles listing for")) << all;
  EXPECT_NE(std::string::npos, all.find("UTILS.ZIP")) << all;
  EXPECT_EQ(ReadFileBytes(root / "OUT/NEWFILES.LST"),
            ShellOutput(root, "unzip -p '" + (root / "OUT/NEWPACK.zip") + "' NEWFILES.LST"));
  EXPECT_EQ("ALLFILES.LST\n", ShellOutput(root, "unzip -Z1 '" + (root / "OUT/ALLFILES.zip") + "'"));
  for (const auto& entry : std::filesystem::directory_iterator(root.Path() / "OUT"))
    EXPECT_NE(".TVL", entry.path().extension().string()) << entry.path();  // no response file left
}

// ---------------------------------------------------------------------------
// Fake archivers: what the program hands each archiver and what it keeps.
namespace fake_archivers {

// The runs happen at kNow, timestamp 2F6D6E40: the name of the response file.
constexpr const char* kResponse = "2F6D6E40.TVL";
// ---------------------------------------------------------------------------
// Packing the lists: fake archivers on PATH record their arguments and
// working directory and make the archive file (unless FAKE_NOTHING is set).
// A response file for a host archiver has LF line ends, each shown as ">".

constexpr const char* kFakeArchiver = R"SH(#!/bin/sh
n=$(basename "$0")
{ printf '%s|%s' "$n" "$(pwd -P)"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >> "$FAKELOG"
for a in "$@"; do case "$a" in @*|!*) f="${a#?}"; if [ -f "$f" ]; then
  printf 'RESP:' >> "$FAKELOG"; tr '\r\n' '<>' < "$f" >> "$FAKELOG"; printf '\n' >> "$FAKELOG"; fi;; esac; done
[ -n "$FAKE_NOTHING" ] && exit 0
case $(echo "$n" | tr A-Z a-z) in
  arj) if [ "$3" = -JE ]; then echo "$n" >> "$4.EXE"; else echo "$n" >> "$3.ARJ"; fi;;
  pkzip) echo "$n $2" >> "$1.ZIP";;
  zip2exe|mksarc) echo "$n" >> "${1%.*}.EXE";;
  lha) if [ "$1" = S ]; then echo "$n" >> "${2%.*}.EXE"; else echo "$n" >> "$2.LZH"; fi;;
  rar) if [ "$1" = S ]; then echo "$n" >> "${2%.*}.EXE"; else echo "$n" >> "$2.RAR"; fi;;
  arc) echo "$n" >> "$2.ARC";;
  zoo) echo "$n" >> "$2.ZOO";;
  uc) echo "$3" >> "$2.UC2";;
esac
exit ${FAKE_RC:-0}
)SH";

// Writes down its working directory and arguments and exits with 0 without carrying out the
// command. Tests that use it can check the command text but must not expect an archive.
constexpr const char* kFakeComspec = R"SH(#!/bin/sh
{ printf 'COMSPEC|%s' "$(pwd -P)"; for a in "$@"; do printf '|%s' "$a"; done; printf '\n'; } >> "$FAKELOG"
exit 0
)SH";

// Fixture for the tests with fake archivers. Program installs the fakes, Pack runs the binary with
// them first on PATH, and Calls and Files return what was started and what is left as plain
// strings that can be compared whole.
struct PackBbs : FlSearchBbs {
  std::string bin = root / "BIN";

  PackBbs() {
    Area("A1", "Area one", {"ONE.ZIP      one"});
    File("A1/ONE.ZIP", 10);
    // One script is installed under nine names and acts according to the name it was started by,
    // which is also the name in the log. The spelling here is therefore the one the expected calls
    // show: ZIP2EXE and ZOO in capitals, pkzip and lha in small letters.
    for (const char* name : {"arj", "pkzip", "ZIP2EXE", "lha", "arc", "mksarc", "ZOO", "uc", "rar"})
      Program("BIN/" + std::string(name));
    root.Write("BIN/comspec", kFakeComspec);
    fs::permissions(root / "BIN/comspec", fs::perms::owner_all, fs::perm_options::add);
  }

  // Also puts a fake into other folders, such as OUT/ARJ.EXE. The script knows names without an
  // extension, so ARJ.EXE logs its call but makes no archive. Fakes append to the archive file, so
  // an old archive that wasn't cleared away shows up as extra lines.
  void Program(const std::string& relative) {
    root.Write(relative, kFakeArchiver);
    fs::permissions(root / relative, fs::perms::owner_all, fs::perm_options::add);
  }

  testing::RunResult Pack(const Lines& config, std::map<std::string, std::string> env = {}) {
    // emplace does nothing if the key is already there, so a test's own PATH or COMSPEC wins over
    // these defaults. FAKELOG is assigned instead, because Calls reads that very file. The system
    // folders follow BIN since the fake script needs basename and tr.
    env.emplace("PATH", bin + ":/usr/bin:/bin");
    env.emplace("COMSPEC", "");
    env["FAKELOG"] = root / "calls.log";
    return Run(config, env);
  }

  /// The calls made, with the scratch root shown as ROOT.
  std::string Calls() const {
    std::string log = testing::ReadFileBytes(root / "calls.log");
    // The fakes log their folder with pwd -P, which resolves links, while the arguments carry the
    // path as the program was given it. If the scratch folder is reached through a link the two
    // differ, so both forms are replaced. The inner loop ends because each replacement removes one
    // occurrence.
    for (const std::string& from : {fs::canonical(root.Path()).string(), root.Path().string()})
      for (size_t at; (at = log.find(from)) != std::string::npos;) log.replace(at, from.size(), "ROOT");
    return log;
  }

  // Returns the names sorted, since directory order is unspecified, with a space after each one.
  // Expected strings thus end in a space, as in "ALLFILES.ARJ ALLFILES.LST ", and an empty folder
  // gives an empty string.
  std::string Files(const std::string& dir = "OUT") const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(root / dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string all;
    for (const auto& n : names) all += n + " ";
    return all;
  }
};

TEST(AcceptanceListPacking, EachArchiverWithAndWithoutSelfExtraction) {
  struct Case {
    std::string Pack;
    bool Sfx;
    std::string Calls, Files;
  };
  // The list stands in the response file by its bare name because the archiver runs in the list's
  // folder. The fake turns LF into ">" and CR into "<", so a DOS line end would show up as "<>".
  const std::string resp = std::string("RESP:ALLFILES.LST>\n");
  const std::string b = "ROOT/OUT/ALLFILES";
  // ARJ makes its self-extractor in one call with -JE. ZIP, LHA, ARC and RAR pack first and
  // convert in a second call, after which the plain archive must be gone; the fakes don't delete
  // it, so the program has to. ZOO and UC2 have no second step, so with ALLSFX they still leave
  // the plain archive.
  const Case cases[] = {
      {"ARJ", false, "arj|ROOT/OUT|A|-Y|" + b + "|!" + kResponse + "\n" + resp, "ALLFILES.ARJ ALLFILES.LST "},
      {"ARJ", true, "arj|ROOT/OUT|A|-Y|-JE|" + b + "|!" + kResponse + "\n" + resp, "ALLFILES.EXE ALLFILES.LST "},
      {"ZIP", false, "pkzip|ROOT/OUT|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.ZIP "},
      {"ZIP", true, "pkzip|ROOT/OUT|" + b + "|@" + kResponse + "\n" + resp + "ZIP2EXE|ROOT/OUT|" + b + ".ZIP\n",
       "ALLFILES.EXE ALLFILES.LST "},
      {"LHA", false, "lha|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.LZH "},
      {"LHA", true,
       "lha|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp + "lha|ROOT/OUT|S|" + b + ".LZH|@" + kResponse + "\n" + resp,
       "ALLFILES.EXE ALLFILES.LST "},
      {"ARC", false, "arc|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.ARC ALLFILES.LST "},
      {"ARC", true, "arc|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp + "mksarc|ROOT/OUT|" + b + ".ARC\n",
       "ALLFILES.EXE ALLFILES.LST "},
      {"ZOO", true, "ZOO|ROOT/OUT|a|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.ZOO "},
      {"UC2", true, "uc|ROOT/OUT|A|" + b + "|ALLFILES.LST\n", "ALLFILES.LST ALLFILES.UC2 "},
      {"RAR", false, "rar|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp, "ALLFILES.LST ALLFILES.RAR "},
      {"RAR", true,
       "rar|ROOT/OUT|A|" + b + "|@" + kResponse + "\n" + resp + "rar|ROOT/OUT|S|" + b + ".RAR|@" + kResponse + "\n" + resp,
       "ALLFILES.EXE ALLFILES.LST "},
  };
  for (const auto& k : cases) {
    PackBbs t;
    Lines ctl = {"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK " + k.Pack};
    if (k.Sfx) ctl.push_back("ALLSFX");
    const auto r = t.Pack(ctl);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(t.Calls(), k.Calls) << k.Pack << k.Sfx;
    // The response file is gone, the list keeps its final name.
    EXPECT_EQ(t.Files(), k.Files) << k.Pack << k.Sfx;
  }
}

// With COMSPEC set, each step becomes two arguments, /C and one text holding the whole command.
// The program is named by its host path, but the archive and the files keep their DOS names,
// unlike in a direct call.
TEST(AcceptanceListPacking, CommandProcessorGetsSlashCAndTheCommandText) {
  PackBbs t;
  t.root.Write("EXTRA.TXT", "extra");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "ALLSFX", "NEWFILE C:\\OUT\\NEWFILES.TXT",
                         "NEWPACK UC2", "ADDNEWFILE C:\\BBS\\FLSEARCH.CTL", "ADDNEWFILE EXTRA.TXT"},
                        {{"COMSPEC", t.bin + "/comspec"}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The bar after /C is the last one in each line: the spaces that follow are inside a single
  // argument.
  const std::string cs = "COMSPEC|ROOT/OUT|/C|ROOT/BIN/";
  EXPECT_EQ(t.Calls(), cs + "pkzip C:\\OUT\\ALLFILES @" + kResponse + "\n" +  //
                           cs + "ZIP2EXE C:\\OUT\\ALLFILES.ZIP \n" +          //
                           cs + "uc A C:\\OUT\\NEWFILES NEWFILES.LST\n" +     //
                           cs + "uc A C:\\OUT\\NEWFILES C:\\BBS\\FLSEARCH.CTL\n" + cs + "uc A C:\\OUT\\NEWFILES EXTRA.TXT\n");
  // The fake command processor packs nothing, so just the two lists remain. NEWFILES.TXT in the
  // configuration becomes NEWFILES.LST, as the extension given there isn't kept.
  EXPECT_EQ(t.Files(), "ALLFILES.LST NEWFILES.LST ");
}

// A program found in the list's folder is named without a path, since the command runs there. The
// LHA pack step still takes lha from BIN, while its self-extracting step picks LHARC.EXE beside
// the list. $[HOME] must arrive as written.
TEST(AcceptanceListPacking, CommandProcessorGetsTheNameFoundInTheListDirectory) {
  PackBbs t;
  t.Program("OUT/ARJ.EXE");
  t.Program("OUT/LHARC.EXE");
  // COMPALLFILE takes no environment references.
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ARJ", "COMPALLFILE C:\\OUT\\$[HOME]X",
                         "NEWFILE C:\\OUT\\NEW", "NEWPACK LHA", "NEWSFX"},
                        {{"COMSPEC", t.bin + "/comspec"}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string cs = "COMSPEC|ROOT/OUT|/C|";
  EXPECT_EQ(t.Calls(), cs + "ARJ.EXE A -Y C:\\OUT\\$[HOME]X !" + kResponse + "\n" +  //
                           cs + "ROOT/BIN/lha A C:\\OUT\\NEW @" + kResponse + "\n" +    //
                           cs + "LHARC.EXE S C:\\OUT\\NEW.LZH @" + kResponse + "\n");
}

// The added files follow the list in the order of the configuration. They are given by full host
// path because they lie outside the folder the archiver runs in.
TEST(AcceptanceListPacking, ResponseFileHoldsTheListThenTheAddedFiles) {
  PackBbs t;
  t.root.Write("A.TXT", "a");
  t.root.Write("BBS/B.TXT", "b");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "COMPALLFILE C:\\BBS\\PACKED.ZIP",
                         "ADDALLFILE C:\\A.TXT", "ADDALLFILE C:\\BBS\\B.TXT"},
                        {{"COMSPEC", ""}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The archiver runs in the list's directory; the archive goes where
  // COMPALLFILE names it, without the extension given there.
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|ROOT/BBS/PACKED|@" + std::string(kResponse) +
                           "\nRESP:ALLFILES.LST>ROOT/A.TXT>ROOT/BBS/B.TXT>\n");
  // The fake adds .ZIP to the base it receives, so if the extension from COMPALLFILE had been
  // passed on, the file would be PACKED.ZIP.ZIP.
  EXPECT_TRUE(testing::PathExists(t.root / "BBS/PACKED.ZIP"));
  EXPECT_EQ(t.Files(), "ALLFILES.LST ");
}

// A bare archive name reaches the archiver unchanged and resolves in its working directory, OUT.
// The file of the same name one folder up belongs to someone else and must not be touched.
TEST(AcceptanceListPacking, ArchiveNameWithoutDirectoryLivesBesideTheList) {
  PackBbs t;
  t.root.Write("OUT/PACKED.ZIP", "old\n");
  t.root.Write("PACKED.ZIP", "not ours\n");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ZIP", "COMPALLFILE PACKED"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|PACKED|@" + std::string(kResponse) + "\nRESP:ALLFILES.LST>\n");
  // A single line proves that the old archive was removed before packing; otherwise the fake would
  // have appended its line after "old".
  EXPECT_EQ(testing::ReadFileBytes(t.Out("PACKED.ZIP")), "pkzip @" + std::string(kResponse) + "\n");
  EXPECT_EQ(testing::ReadFileBytes(t.root / "PACKED.ZIP"), "not ours\n");
}

// UC gets no response file here: every name is an argument of its own call, so a list with two
// added files takes three calls on the same archive. KILLALL then removes the list once they have
// succeeded.
TEST(AcceptanceListPacking, UcRunsOnceForEveryResponseLine) {
  PackBbs t;
  t.root.Write("A.TXT", "a");
  t.root.Write("B.TXT", "b");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK UC2", "ADDALLFILE C:\\A.TXT", "ADDALLFILE C:\\B.TXT", "KILLALL"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  const std::string uc = "uc|ROOT/OUT|A|ROOT/OUT/ALLFILES|";
  EXPECT_EQ(t.Calls(), uc + "ALLFILES.LST\n" + uc + "ROOT/A.TXT\n" + uc + "ROOT/B.TXT\n");
  EXPECT_EQ(t.Files(), "ALLFILES.UC2 ");
}

TEST(AcceptanceListPacking, KillSettingsAndListsWithoutArchiver) {
  struct Case {
    Lines Config;
    std::string Calls, Files;
  };
  const std::string zip_all = "pkzip|ROOT/OUT|ROOT/OUT/ALLFILES|@" + std::string(kResponse) + "\nRESP:ALLFILES.LST>\n";
  const std::string zip_new = "pkzip|ROOT/OUT|ROOT/OUT/NEWFILES|@" + std::string(kResponse) + "\nRESP:NEWFILES.LST>\n";
  // A kill setting works only together with the archiver of the same list. In the third row
  // KILLALL has no ALLPACK beside it, so ALLFILES.LST stays, while KILLNEW removes the packed
  // NEWFILES.LST.
  const Case cases[] = {
      // No archiver: the lists take their final names, nothing runs, KILL has no effect.
      {{"KILLALL", "KILLNEW"}, "", "ALLFILES.LST NEWFILES.LST "},
      {{"ALLPACK ZIP", "KILLALL"}, zip_all, "ALLFILES.ZIP NEWFILES.LST "},
      {{"NEWPACK ZIP", "KILLNEW", "KILLALL"}, zip_new, "ALLFILES.LST NEWFILES.ZIP "},
      {{"ALLPACK ZIP", "NEWPACK ZIP", "KILLNEW"}, zip_all + zip_new, "ALLFILES.LST ALLFILES.ZIP NEWFILES.ZIP "},
  };
  for (const auto& k : cases) {
    PackBbs t;
    // An older list under the final name must be replaced. The first-byte check below tells them
    // apart, since the old text starts with "o".
    t.root.Write("OUT/ALLFILES.LST", "old list");
    const auto r = t.Pack(Lines{"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"} + k.Config);
    ASSERT_EQ(r.Status, 0) << r.Output;
    // When no archiver runs the log file is never created, so a missing file counts as no calls.
    EXPECT_EQ(testing::PathExists(t.root / "calls.log") ? t.Calls() : "", k.Calls) << k.Config.back();
    EXPECT_EQ(t.Files(), k.Files) << k.Config.back();
    if (testing::PathExists(t.Out("ALLFILES.LST"))) {
      EXPECT_EQ(testing::ReadFileBytes(t.Out("ALLFILES.LST")).substr(0, 1), "\xD5");
    }
  }
}

// Whatever stops the pack, the full list must stay despite KILLALL, the archive from the night
// before must come back unchanged, and the run must still end with status 0 and a single warning.
// A run without an archiver supplies the expected list text.
TEST(AcceptanceListPacking, ListIsKeptWhenThePackFails) {
  PackBbs reference;
  ASSERT_EQ(reference.Pack({"ALLFILE C:\\OUT\\ALLFILES"}).Status, 0);
  const std::string list = testing::ReadFileBytes(reference.Out("ALLFILES.LST"));
  struct Case {
    std::map<std::string, std::string> Env;
    std::string Warning;  // after "Warning : C:\OUT\ALLFILES.LST is not packed: "
  };
  // Four kinds of failure: program not found, non-zero exit code, exit code 0 without an archive,
  // and a command processor that can't be started.
  const Case cases[] = {
      // No archiver to be found: the PATH holds an empty folder only.
      {{{"PATH", "EMPTY"}}, "ARJ.EXE was not found (Debian package arj)"},
      {{{"FAKE_RC", "1"}}, "ARJ.EXE ended with exit code 1"},
      {{{"FAKE_NOTHING", "1"}}, "ARJ.EXE made no archive C:\\OUT\\ALLFILES.ARJ"},
      {{{"COMSPEC", "/nonexistent"}}, "ARJ.EXE could not be started (error 2)"},
  };
  for (const auto& k : cases) {
    PackBbs t;
    t.root.MakeDir("EMPTY");
    t.root.Write("OUT/ALLFILES.ARJ", "last night\n");
    std::map<std::string, std::string> env = k.Env;
    // The table can't know the scratch path, which is different for each tree, so its "EMPTY" is
    // just a marker replaced by the real folder here.
    if (env.count("PATH")) env["PATH"] = t.root / "EMPTY";
    const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK ARJ", "KILLALL"}, env);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(testing::ReadFileBytes(t.Out("ALLFILES.LST")), list) << k.Warning;
    // With FAKE_RC=1 the fake does write to ALLFILES.ARJ before it fails. The old content must be
    // back all the same, without the failed run's line.
    EXPECT_EQ(testing::ReadFileBytes(t.Out("ALLFILES.ARJ")), "last night\n") << k.Warning;
    EXPECT_EQ(t.Files(), "ALLFILES.ARJ ALLFILES.LST ") << k.Warning;
    const std::string line = "Warning : C:\\OUT\\ALLFILES.LST is not packed: " + k.Warning + "\n";
    EXPECT_NE(r.Output.find(line), std::string::npos) << r.Output;
    // One line on the screen's log and its copy on standard error.
    EXPECT_EQ(r.Output.find("Warning", r.Output.find(line) + line.size() + 1), std::string::npos) << r.Output;
  }
}

// The pack itself succeeds and the conversion fails with exit code 2. The plain archive must then
// stay, and so must the list, although KILLALL is set.
TEST(AcceptanceListPacking, FailedSelfExtractingStepKeepsTheArchive) {
  for (const std::string pack : {"ZIP", "ARC"}) {
    PackBbs t;
    const std::string sfx = pack == "ZIP" ? "ZIP2EXE.EXE" : "MKSARC.EXE";
    // A failing converter in OUT is taken ahead of the working fake in BIN, because the list's
    // folder is searched first.
    t.root.Write("OUT/" + sfx, "#!/bin/sh\nexit 2\n");
    fs::permissions(t.root / ("OUT/" + sfx), fs::perms::owner_all, fs::perm_options::add);
    const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK " + pack, "ALLSFX", "KILLALL"});
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_TRUE(testing::PathExists(t.Out("ALLFILES." + pack))) << t.Files();
    EXPECT_TRUE(testing::PathExists(t.Out("ALLFILES.LST"))) << t.Files();
    EXPECT_FALSE(testing::PathExists(t.Out("ALLFILES.EXE"))) << t.Files();
  }
}

TEST(AcceptanceListPacking, OldArchiveGoesFirstAndSharedBaseKeepsTheLastPack) {
  PackBbs t;
  // PACK.XYZ and PACK both come down to the base PACK, so the two lists share PACK.ZIP. PACK.ARJ
  // has the same base but another archiver's extension and must survive.
  t.root.Write("OUT/PACK.ZIP", "old archive\n");
  t.root.Write("OUT/PACK.ARJ", "other archiver\n");
  const auto r = t.Pack({"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES", "ALLPACK ZIP", "NEWPACK ZIP",
                         "COMPALLFILE C:\\OUT\\PACK.XYZ", "COMPNEWFILE C:\\OUT\\PACK", "KILLALL"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // Each step deletes the archive of its own base before packing: the
  // newfiles pack replaces the allfiles pack.
  EXPECT_EQ(testing::ReadFileBytes(t.Out("PACK.ZIP")), "pkzip @" + std::string(kResponse) + "\n");
  EXPECT_EQ(testing::ReadFileBytes(t.Out("PACK.ARJ")), "other archiver\n");
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|ROOT/OUT/PACK|@" + std::string(kResponse) + "\nRESP:ALLFILES.LST>\n" +
                           "pkzip|ROOT/OUT|ROOT/OUT/PACK|@" + kResponse + "\nRESP:NEWFILES.LST>\n");
  EXPECT_EQ(t.Files(), "NEWFILES.LST PACK.ARJ PACK.ZIP ");
}

TEST(AcceptanceListPacking, ProgramInTheListDirectoryComesFirst) {
  struct Case {
    std::string Program, Pack;
    bool Sfx;
    std::string Calls;
  };
  const std::string resp = "\nRESP:ALLFILES.LST>\n";
  const std::string b = "ROOT/OUT/ALLFILES";
  // Calls alone are compared, because a fake named ARJ.EXE or LHARC.EXE makes no archive. In the
  // last row the pack step still uses lha from PATH although LHARC.EXE lies beside the list; just
  // the second step takes it.
  const Case cases[] = {
      {"ARJ.EXE", "ARJ", false, "ARJ.EXE|ROOT/OUT|A|-Y|" + b + "|!" + kResponse + resp},
      // ARJ.EXE* matches ARJ.EXE.BAK, whose extension is not a program's.
      {"ARJ.EXE.BAK", "ARJ", false, "arj|ROOT/OUT|A|-Y|" + b + "|!" + kResponse + resp},
      // The self-extracting step names LHA without extension: LHA* finds LHARC.EXE.
      {"LHARC.EXE", "LHA", true,
       "lha|ROOT/OUT|A|" + b + "|@" + kResponse + resp + "LHARC.EXE|ROOT/OUT|S|" + b + ".LZH|@" + kResponse + resp},
  };
  for (const auto& k : cases) {
    PackBbs t;
    t.Program("OUT/" + k.Program);
    Lines ctl = {"ALLFILE C:\\OUT\\ALLFILES", "ALLPACK " + k.Pack};
    if (k.Sfx) ctl.push_back("ALLSFX");
    const auto r = t.Pack(ctl);
    ASSERT_EQ(r.Status, 0) << r.Output;
    EXPECT_EQ(t.Calls(), k.Calls) << k.Program;
  }
}

// The name holds a quote, a semicolon, a $(...) and backquotes. If a shell ever parsed it, the
// command would be split or ID would be run, and the logged argument would differ from the name in
// the configuration. The response file must carry it just as literally.
TEST(AcceptanceListPacking, NamesReachTheArchiverUnchangedByTheShell) {
  PackBbs t;
  const auto r = t.Pack({"ALLFILE C:\\OUT\\A'B;X$(ID)`ID`", "ALLPACK ZIP"});
  ASSERT_EQ(r.Status, 0) << r.Output;
  EXPECT_EQ(t.Calls(), "pkzip|ROOT/OUT|ROOT/OUT/A'B;X$(ID)`ID`|@" + std::string(kResponse) +
                           "\nRESP:A'B;X$(ID)`ID`.LST>\n");
  EXPECT_EQ(t.Files(), "A'B;X$(ID)`ID`.LST A'B;X$(ID)`ID`.ZIP ");
}

// The program is started in RUN while its list goes to the root of C:, so the two folders can't be
// confused. The log must show ROOT as the archiver's working directory, not ROOT/RUN.
TEST(AcceptanceListPacking, ListInTheRootOfADrive) {
  PackBbs t;
  t.root.MakeDir("RUN");
  t.root.Write("RUN/TARVEL.CTL", testing::CrLf({"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\ALL.LST", "ALLPACK ZIP"}));
  t.root.Write("BBS/FLSEARCH.CTL", testing::CrLf(t.area_lines));
  const auto r = testing::RunTarvelBinary(t.root / "RUN", {},
                                          {{"TARVEL_NOW", kNow},
                                           {"TARVEL_DRIVE_C", t.root.Path().string()},
                                           {"TARVEL_STATE_DIR", t.root.Path().string()},
                                           {"PATH", t.bin + ":/usr/bin:/bin"},
                                           {"COMSPEC", ""},
                                           {"FAKELOG", t.root / "calls.log"}});
  ASSERT_EQ(r.Status, 0) << r.Output;
  // The archiver runs where the list and the response file are.
  EXPECT_EQ(t.Calls(), "pkzip|ROOT|ROOT/ALL|@" + std::string(kResponse) + "\nRESP:ALL.LST>\n");
  EXPECT_TRUE(testing::PathExists(t.root / "ALL.ZIP"));
  // Nothing but the configuration may be in the starting folder: neither the response file nor the
  // archive belongs there.
  EXPECT_EQ(t.Files("RUN"), "TARVEL.CTL ");
}

}  // namespace fake_archivers

}  // namespace
}  // namespace tarvel
