// list_archiving_test.cpp -- Command texts of the archivers and packing the lists with fake archivers.
#include "archive/list_archiving.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "archive/command_runner.h"
#include "console/screen.h"
#include "platform/host.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {
namespace {

using testing::ScopedEnv;

using testing::PathExists;
using testing::ReadFileBytes;
using testing::ScratchDir;

// Flattens a plan into one text with a line for each step, so that a single comparison covers the
// commands, their number and their order. A deletion shows as a fixed marker in place of its
// Command. A plan without steps gives "", which is what Archiver::None and the unknown value 8
// expect.
std::string JoinSteps(const std::vector<PackStep>& steps) {
  std::string out;
  for (const PackStep& step : steps) out += (step.DeleteArchive ? std::string("<delete archive>") : step.Command) + "\n";
  return out;
}

// The texts are compared character by character, including the space left after the archive name
// in the ZIP2EXE and MKSARC commands. ARJ takes its response file with "!", the other users of a
// response file with "@".
TEST(PlanPackSteps, CommandTextsOfEveryArchiver) {
  struct Case {
    Archiver archiver;
    bool sfx;
    // In the form JoinSteps gives, so a newline ends each step, the last one too.
    std::string steps;
  } cases[] = {
      {Archiver::None, true, ""},
      {Archiver::Arj, false, "ARJ.EXE A -Y C:\\BBS\\ALL !0ABC1234.TVL\n"},
      // The self-extracting form replaces the plain command.
      {Archiver::Arj, true, "ARJ.EXE A -Y -JE C:\\BBS\\ALL !0ABC1234.TVL\n"},
      {Archiver::Zip, false, "PKZIP.EXE C:\\BBS\\ALL @0ABC1234.TVL\n"},
      {Archiver::Zip, true, "PKZIP.EXE C:\\BBS\\ALL @0ABC1234.TVL\nZIP2EXE.EXE C:\\BBS\\ALL.ZIP \n<delete archive>\n"},
      {Archiver::Lha, false, "LHA.EXE A C:\\BBS\\ALL @0ABC1234.TVL\n"},
      {Archiver::Lha, true, "LHA.EXE A C:\\BBS\\ALL @0ABC1234.TVL\nLHA S C:\\BBS\\ALL.LZH @0ABC1234.TVL\n<delete archive>\n"},
      {Archiver::Arc, false, "ARC.EXE A C:\\BBS\\ALL @0ABC1234.TVL\n"},
      {Archiver::Arc, true, "ARC.EXE A C:\\BBS\\ALL @0ABC1234.TVL\nMKSARC.EXE C:\\BBS\\ALL.ARC \n<delete archive>\n"},
      {Archiver::Zoo, false, "ZOO.EXE a C:\\BBS\\ALL @0ABC1234.TVL\n"},
      {Archiver::Zoo, true, "ZOO.EXE a C:\\BBS\\ALL @0ABC1234.TVL\n"},
      // One command per line of the response file.
      {Archiver::Uc2, true, "UC.EXE A C:\\BBS\\ALL ALL.LST\nUC.EXE A C:\\BBS\\ALL README.TXT\nUC.EXE A C:\\BBS\\ALL ..\\X.TXT\n"},
      {Archiver::Rar, false, "RAR.EXE A C:\\BBS\\ALL @0ABC1234.TVL\n"},
      {Archiver::Rar, true, "RAR.EXE A C:\\BBS\\ALL @0ABC1234.TVL\nRAR S C:\\BBS\\ALL.RAR @0ABC1234.TVL\n<delete archive>\n"},
      {static_cast<Archiver>(8), false, ""},
  };
  for (const Case& c : cases) {
    PackJob job;
    job.Kind = c.archiver;
    job.SelfExtracting = c.sfx;
    job.Base = "C:\\BBS\\ALL";
    // The extension reaches the expected text only where a second command names the archive:
    // "C:\BBS\ALL" plus ".ZIP" gives the argument of ZIP2EXE.EXE. The first command gets Base,
    // without an extension.
    job.Archive = job.Base + ArchiveExtension(c.archiver);
    job.ResponseName = "0ABC1234.TVL";
    // Just the UC2 case shows these in its commands, three items giving three steps. The other
    // plans mention the response file and not its lines.
    job.Items = {"ALL.LST", "README.TXT", "..\\X.TXT"};
    EXPECT_EQ(c.steps, JoinSteps(PlanPackSteps(job))) << int(c.archiver) << " " << c.sfx;
  }
}

/// Drive Q: is a scratch tree with the lists in Q:\OUT (as the run leaves
/// them under their final names) and fake archivers alone on PATH, so that
/// no archiver of the machine is ever found.
class PackListsTest : public ::testing::Test {
 protected:
  // C++ initialises members in the order of their declaration, and this list depends on it: dir_
  // must exist before drive_value_ and path_value_ are built from its path, and each value string
  // comes before the ScopedEnv that takes it. Keep both orders in step when adding a member.
  PackListsTest()
      : drive_value_(dir_.Path().string()),
        drive_("TARVEL_DRIVE_Q", drive_value_),
        path_value_(dir_ / "bin"),
        path_("PATH", path_value_),
        now_value_("1995-03-20 12:00:00"),
        now_("TARVEL_NOW", now_value_),
        comspec_("COMSPEC", nullptr) {
    // Config and Derived are globals shared by the tests, so they are reset here. Otherwise an
    // ALLPACK or KILLALL set by one test would still hold in the next.
    Config = ConfigRecord{};
    Derived = ConfigCompanions{};
    // From here on the console output gathers in console_, where the warning test searches for its
    // messages.
    SetupConsoleMode(ConsoleMode{}, &console_);
    dir_.MakeDir("bin");
    dir_.Write("OUT/ALLFILES.LST", "all list\r\n");
    dir_.Write("OUT/ReadMe.txt", "read me\r\n");
    dir_.Write("OUT/Docs/Info.txt", "info\r\n");
    // COMPALLFILE gives the archive its name and ALLFILE is the list to pack. With both equal, the
    // archiver is handed Q:\OUT\ALLFILES, the list's name without its extension.
    Config.ALLFILE = Config.COMPALLFILE = "Q:\\OUT\\ALLFILES.LST";
    Derived.AllListWanted = true;
    // The name is built from the current time, which TARVEL_NOW has fixed by now, so the tests can
    // foretell the response file that PackLists writes. Computed before now_ was set, it would
    // follow the real clock and not match.
    response_ = HexLong(uint32_t(NowTimestamp())) + ".TVL";
  }

  /// A fake archiver: logs its name, directory and arguments (and the
  /// lines of a response file named by "@" or "!") into calls.txt, writes
  /// `makes` (a file name relative to its directory, "" for none) and exits
  /// with `exit_code`.
  void FakeArchiver(const std::string& name, int exit_code, const std::string& makes = "") {
    // Each run appends one line: the name, the directory, every argument in brackets, then the
    // response file's content in braces. There tr turns CR into "~" and LF into "|", so the line
    // ends are checked as well: "{ALLFILES.LST|}" is one line ending in a bare LF.
    const std::string log = dir_ / "calls.txt";
    // The fake finds its own tools whatever PATH the test gives the program.
    std::string body = "#!/bin/sh\nPATH=/usr/bin:/bin\n{ printf '%s %s' \"" + name + "\" \"$(pwd)\"\n"
                       "for a in \"$@\"; do printf ' [%s]' \"$a\"\n"
                       "  case \"$a\" in @*|!*) printf ' {%s}' \"$(/usr/bin/tr '\\r\\n' '~|' < \"${a#?}\")\";; esac; done\n"
                       "echo; } >> '" + log + "'\n";
    // "NAME.???" makes NAME.lzh, or NAME.exe for the self-extracting "S".
    if (makes.ends_with(".???"))
      body += "if [ \"$1\" = S ]; then printf new >> " + makes.substr(0, makes.size() - 4) + ".exe; else printf new >> " +
              makes.substr(0, makes.size() - 4) + ".lzh; fi\n";
    else if (!makes.empty())
      body += "printf new >> \"" + makes + "\"\n";
    // The exit comes after the archive is written, so a fake with exit code 1 still leaves a file
    // behind. The tests of failing archivers rely on that.
    body += "exit " + std::to_string(exit_code) + "\n";
    dir_.Write("bin/" + name, body);
    // Without the execute bit the script could not be started from PATH.
    chmod((dir_ / ("bin/" + name)).c_str(), 0755);
  }

  /// The calls made, with the scratch directory shown as "%" and the
  /// response file's name as "R".
  std::string Calls() {
    // The log exists only once a fake has run, so "" means that no archiver was started.
    if (!PathExists(dir_.Path() / "calls.txt")) return "";
    std::string text = ReadFileBytes(dir_ / "calls.txt");
    // Makes the log independent of the run: "@0ABC1234.TVL" becomes "@R" if that is the response
    // file's name. Each search goes on behind the text just put in, so a replacement is not
    // searched again.
    for (const auto& [from, to] : {std::pair{dir_.Path().string(), std::string("%")}, std::pair{response_, std::string("R")}}) {
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    }
    return text;
  }
  // Looks at the host's files directly and not through drive Q:, so on a case-sensitive file
  // system ALLFILES.zip and ALLFILES.ZIP are two different names here.
  bool Exists(const std::string& relative) { return PathExists(dir_.Path() / relative); }

  ScratchDir dir_;
  std::string drive_value_;
  ScopedEnv drive_;
  std::string path_value_;
  ScopedEnv path_;
  std::string now_value_;
  ScopedEnv now_;
  // By default no command shell is configured, and the fakes receive their arguments one by one
  // with host paths. The COMSPEC test sets its own value.
  ScopedEnv comspec_;
  std::string response_;
  std::string console_;
  // Declared after console_ and therefore destroyed before it, while the string whose address went
  // to SetupConsoleMode still exists.
  testing::ConsoleCaptureReset console_reset_;
};

// Added names found beside the list are written relative to it in their disk spelling, so
// README.TXT becomes ReadMe.txt. One given with its drive, or found only in the program's current
// directory, is written with its full host path. The list comes first, the rest keep their
// configured order, and a file named twice stays in twice.
TEST_F(PackListsTest, PacksTheListWithTheAddedFilesAndReplacesTheOldArchive) {
  dir_.Write("OUT/ALLFILES.zip", "old");
  FakeArchiver("pkzip", 0, "ALLFILES.zip");
  Config.ALLPACK = Archiver::Zip;
  Config.KILLALL = true;
  // TOP.TXT is only where the program runs, not beside the list.
  dir_.Write("Top.txt", "top\r\n");
  // The current directory belongs to the whole process, so it is remembered and put back before
  // the results are checked and the scratch tree goes.
  const std::string old_cwd = CurrentDirectory('\0');
  ASSERT_EQ(0, ChangeDirectory(dir_.Path().string()));
  Config.ADDALLFILE = {"README.TXT", "DOCS\\INFO.TXT", "Q:\\OUT\\DOCS\\INFO.TXT", "TOP.TXT"};
  PackLists();
  ASSERT_EQ(0, ChangeDirectory(old_cwd));
  EXPECT_EQ("pkzip %/OUT [%/OUT/ALLFILES] [@R] "
            "{ALLFILES.LST|ReadMe.txt|Docs/Info.txt|%/OUT/Docs/Info.txt|%/Top.txt|}\n",
            Calls());
  // The fake appends to its archive, so "new" alone shows that the old archive was out of the way
  // before the archiver started. Had it still been there, the text would be "oldnew".
  EXPECT_EQ("new", ReadFileBytes(dir_ / "OUT/ALLFILES.zip"));
  EXPECT_FALSE(Exists("OUT/ALLFILES.OL$"));
  EXPECT_FALSE(Exists("OUT/ALLFILES.LST"));  // KILLALL after a good pack
  EXPECT_FALSE(Exists("OUT/" + response_));
}

// KILLALL is on in both passes, yet the list must stay because nothing was packed. In the failing
// pass the fake does write an archive before it exits with 1, so reading "old" means that its
// output was dropped and the earlier file came back.
TEST_F(PackListsTest, ArchiverThatFailsOrIsMissingKeepsLastNightsArchive) {
  Config.ALLPACK = Archiver::Zip;
  Config.KILLALL = true;
  for (bool missing : {false, true}) {
    SCOPED_TRACE(missing ? "missing" : "failing");
    // The failing pass runs first and leaves its pkzip in bin. Without this removal the second
    // pass would find it and would not test a missing archiver.
    std::filesystem::remove_all(dir_.Path() / "bin");
    dir_.Write("OUT/ALLFILES.LST", "all list\r\n");
    dir_.Write("OUT/ALLFILES.zip", "old");
    if (!missing) FakeArchiver("pkzip", 1, "ALLFILES.zip");
    PackLists();
    EXPECT_EQ("old", ReadFileBytes(dir_ / "OUT/ALLFILES.zip"));
    EXPECT_FALSE(Exists("OUT/ALLFILES.OL$"));
    EXPECT_TRUE(Exists("OUT/ALLFILES.LST"));
  }
}

// The name holds a quote, a semicolon and a $( ) substitution. It has to arrive as one argument
// with exactly this spelling. If a shell acted on its parts, a touch would leave pwned or pwned2
// behind, and the last check looks for them both in the scratch root and in OUT.
TEST_F(PackListsTest, NamesCannotAddShellCommands) {
  // UC2 puts every name on a command line of its own.
  const std::string odd = "it's;touch pwned $(touch pwned2)";
  dir_.Write("OUT/" + odd, "odd\r\n");
  // This fake succeeds but makes no archive, and the second command is still expected: the first
  // UC2 run is not judged by whether an archive exists yet.
  FakeArchiver("uc", 0);
  Config.ALLPACK = Archiver::Uc2;
  Config.ADDALLFILE = {odd};
  PackLists();
  EXPECT_EQ("uc %/OUT [A] [%/OUT/ALLFILES] [ALLFILES.LST]\nuc %/OUT [A] [%/OUT/ALLFILES] [" + odd + "]\n", Calls());
  for (const char* name : {"pwned", "pwned2", "OUT/pwned", "OUT/pwned2"}) EXPECT_FALSE(Exists(name)) << name;
}

// With COMSPEC set, the shell gets "/C" and the whole command as one argument. The response file
// then keeps the names as configured, such as readme.txt and Q:\OUT\DOCS\INFO.TXT, and ends its
// lines with CR LF, seen as "~|". Without COMSPEC the same file would hold disk spellings and host
// paths with a bare LF.
TEST_F(PackListsTest, ComspecGetsTheNamesAsConfigured) {
  const std::string log = dir_ / "calls.txt";
  // The fake shell logs its two arguments first. Then the unquoted $2 in "set --" splits the
  // command at its spaces, so that the loop can find the word starting with "@" and print that
  // file.
  dir_.Write("bin/cmd", "#!/bin/sh\nPATH=/usr/bin:/bin\n{ pwd; printf '[%s] [%s]' \"$1\" \"$2\"; set -- $2\n"
                        "for a; do case \"$a\" in @*) printf ' {%s}' \"$(/usr/bin/tr '\\r\\n' '~|' < \"${a#@}\")\";; esac; done\n"
                        "echo; } >> '" + log + "'\n");
  chmod((dir_ / "bin/cmd").c_str(), 0755);
  // It only has to be found, since its path goes into the command text. The fake shell logs the
  // command without running it, so no line of pkzip's own appears in the log.
  FakeArchiver("pkzip", 0);
  const std::string comspec = dir_ / "bin/cmd";
  ScopedEnv set_comspec("COMSPEC", comspec);
  // Only the fakes are on PATH: an ARJ the machine has must not be found.
  ScopedEnv only_fakes("PATH", dir_ / "bin");
  Config.ALLPACK = Archiver::Zip;
  // The name has no directory, so the command says just PACKED, its extension dropped. The run
  // still takes place in Q:\OUT, where the list is.
  Config.COMPALLFILE = "PACKED.ZIP";
  Config.ADDALLFILE = {"readme.txt", "Q:\\OUT\\DOCS\\INFO.TXT"};
  Config.NEWFILE = Config.COMPNEWFILE = "Q:\\OUT\\NEWFILES.LST";
  dir_.Write("OUT/NEWFILES.LST", "new list\r\n");
  Derived.NewListWanted = true;
  Config.NEWPACK = Archiver::Arj;
  Config.KILLNEW = true;
  PackLists();
  EXPECT_EQ("%/OUT\n[/C] [%/bin/pkzip PACKED @R] {ALLFILES.LST~|readme.txt~|Q:\\OUT\\DOCS\\INFO.TXT~|}\n",
            Calls());
  // ARJ.EXE was not found, so nothing was started for it and the list stays.
  EXPECT_TRUE(Exists("OUT/NEWFILES.LST"));
  // KILLALL is off here and no archive was made, so the list has two reasons to stay.
  EXPECT_TRUE(Exists("OUT/ALLFILES.LST"));
}

// The current directory is moved to Q:\OUT first, so that a run in the wrong place would be logged
// as "rar %/OUT". The expected "rar %" is the root of the drive itself.
TEST_F(PackListsTest, ListInADriveRootIsPackedInThatRoot) {
  dir_.Write("ALLFILES.LST", "all list\r\n");
  ASSERT_EQ(0, ChangeDirectory("Q:\\OUT"));
  FakeArchiver("rar", 0);
  Config.ALLFILE = Config.COMPALLFILE = "Q:\\ALLFILES.LST";
  Config.ALLPACK = Archiver::Rar;
  PackLists();
  EXPECT_EQ("rar % [A] [%/ALLFILES] [@R] {ALLFILES.LST|}\n", Calls());
  EXPECT_EQ("Q:\\OUT\\", CurrentDirectory('Q'));  // the drive's current directory is left alone
  ASSERT_EQ(0, ChangeDirectory("Q:\\"));
}

// KILLALL is on in every case, so whether ALLFILES.LST is still there afterwards tells if
// PackLists took the list as fully packed. A failed self-extracting step does not count as such,
// even though the plain archive is kept.
TEST_F(PackListsTest, ArchiverOutcomesAndSelfExtractingForms) {
  struct Fake {
    std::string name;
    int exit_code;
    std::string makes;
  };
  struct Case {
    const char* what;
    Archiver archiver;
    bool sfx;
    std::vector<Fake> programs;
    // The expected log in the form Calls() gives, with the runs in order; "" where no program may
    // be started.
    std::string calls;
    std::vector<std::string> present, absent;  // files in OUT afterwards
  } cases[] = {
      {"no archiver: the list stays, nothing runs", Archiver::None, true, {{"pkzip", 0, "ALLFILES.zip"}}, "",
       {"ALLFILES.LST"}, {"ALLFILES.zip"}},
      // What a failing archiver leaves is not offered as the archive.
      {"a failing archiver keeps the list", Archiver::Zip, false, {{"pkzip", 1, "ALLFILES.zip"}},
       "pkzip %/OUT [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\n", {"ALLFILES.LST"}, {"ALLFILES.zip"}},
      {"an archiver that makes no archive keeps the list", Archiver::Zip, false, {{"pkzip", 0, ""}},
       "pkzip %/OUT [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\n", {"ALLFILES.LST"}, {"ALLFILES.zip"}},
      {"a missing archiver keeps the list", Archiver::Zip, false, {}, "", {"ALLFILES.LST"}, {}},
      {"ZIP self-extracting: the .ZIP gives way", Archiver::Zip, true,
       {{"pkzip", 0, "ALLFILES.zip"}, {"zip2exe", 0, "ALLFILES.exe"}},
       "pkzip %/OUT [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\nzip2exe %/OUT [%/OUT/ALLFILES.zip]\n",
       {"ALLFILES.exe"}, {"ALLFILES.LST", "ALLFILES.zip"}},
      {"a failed self-extracting step keeps the archive and the list", Archiver::Zip, true,
       {{"pkzip", 0, "ALLFILES.zip"}, {"zip2exe", 2, ""}},
       "pkzip %/OUT [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\nzip2exe %/OUT [%/OUT/ALLFILES.zip]\n",
       {"ALLFILES.LST", "ALLFILES.zip"}, {}},
      {"ARJ self-extracting runs only the -JE command", Archiver::Arj, true, {{"arj", 0, "ALLFILES.exe"}},
       "arj %/OUT [A] [-Y] [-JE] [%/OUT/ALLFILES] [!R] {ALLFILES.LST|}\n", {"ALLFILES.exe"}, {"ALLFILES.LST"}},
      {"ZOO has no self-extracting form", Archiver::Zoo, true, {{"zoo", 0, "ALLFILES.zoo"}},
       "zoo %/OUT [a] [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\n", {"ALLFILES.zoo"}, {"ALLFILES.LST"}},
      {"LHA self-extracting: the same program, then the archive goes", Archiver::Lha, true, {{"lha", 0, "ALLFILES.???"}},
       "lha %/OUT [A] [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\n"
       "lha %/OUT [S] [%/OUT/ALLFILES.lzh] [@R] {ALLFILES.LST|}\n",
       {"ALLFILES.exe"}, {"ALLFILES.LST", "ALLFILES.lzh"}},
      {"a self-extracting step that makes no program keeps the archive and the list", Archiver::Lha, true,
       {{"lha", 0, "ALLFILES.lzh"}},
       "lha %/OUT [A] [%/OUT/ALLFILES] [@R] {ALLFILES.LST|}\n"
       "lha %/OUT [S] [%/OUT/ALLFILES.lzh] [@R] {ALLFILES.LST|}\n",
       {"ALLFILES.LST", "ALLFILES.lzh"}, {"ALLFILES.exe"}},
      {"UC2: one run for each line of the response file", Archiver::Uc2, false, {{"uc", 0, "ALLFILES.uc2"}},
       "uc %/OUT [A] [%/OUT/ALLFILES] [ALLFILES.LST]\nuc %/OUT [A] [%/OUT/ALLFILES] [ReadMe.txt]\n",
       {"ALLFILES.uc2"}, {"ALLFILES.LST"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.Path() / "bin");
    // The fakes append to the log, so the calls of the case before would otherwise stand in front
    // of these.
    std::filesystem::remove(dir_.Path() / "calls.txt");
    // A file left by one case would spoil a later one: the successful LHA case makes ALLFILES.exe,
    // and the case right after it expects that no such file exists.
    for (const char* name : {"ALLFILES.zip", "ALLFILES.exe", "ALLFILES.zoo", "ALLFILES.lzh", "ALLFILES.uc2"})
      std::filesystem::remove(dir_.Path() / "OUT" / name);
    // Written anew each time, because a successful case deletes the list.
    dir_.Write("OUT/ALLFILES.LST", "all list\r\n");
    for (const Fake& fake : c.programs) FakeArchiver(fake.name, fake.exit_code, fake.makes);
    Config.ALLPACK = c.archiver;
    Config.ALLSFX = c.sfx;
    Config.KILLALL = true;
    // UC2 gets one added file, so its response file has two lines and two runs are expected. The
    // others pack the list alone.
    Config.ADDALLFILE = c.archiver == Archiver::Uc2 ? std::vector<std::string>{"readme.txt"} : std::vector<std::string>{};
    PackLists();
    EXPECT_EQ(c.calls, Calls());
    for (const std::string& name : c.present) EXPECT_TRUE(Exists("OUT/" + name)) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(Exists("OUT/" + name)) << name;
    // Holds for every outcome in the table, whether the archiver succeeded, failed or was missing.
    EXPECT_FALSE(Exists("OUT/" + response_));
  }
}

TEST_F(PackListsTest, EveryFailureIsOneWarningNamingListProgramAndCause) {
  struct Case {
    const char* what;
    Archiver archiver;
    bool sfx;
    std::string script;  // the fake's body after its log line; "" for no fake
    std::string warning;
    // The order matters: the list comes first and the archive second, because the check of last
    // night's content reads present[1].
    std::vector<std::string> present, absent = {};  // files in OUT afterwards
  } cases[] = {
      {"missing, with its Debian package", Archiver::Arj, false, "", "is not packed: ARJ.EXE was not found (Debian package arj)",
       {"ALLFILES.LST", "ALLFILES.ARJ"}},
      {"missing, without one", Archiver::Zoo, false, "",
       "is not packed: ZOO.EXE was not found (Debian has no package of it: put a program of that name on the PATH)",
       {"ALLFILES.LST", "ALLFILES.ZOO"}},
      // The shipped pkzip finds no zip on this PATH.
      {"the wrapper misses its archiver", Archiver::Zip, false, "",
       "is not packed: PKZIP.EXE ended with exit code 127: a program it runs was not found (Debian package zip)",
       {"ALLFILES.LST", "ALLFILES.ZIP"}},
      {"failing", Archiver::Arc, false, "printf new > ALLFILES.arc; exit 3", "is not packed: ARC.EXE ended with exit code 3",
       {"ALLFILES.LST", "ALLFILES.ARC"}},
      {"an empty archive", Archiver::Arc, false, ": > ALLFILES.arc", "is not packed: ARC.EXE made no archive Q:\\OUT\\ALLFILES.ARC",
       {"ALLFILES.LST", "ALLFILES.ARC"}},
      // A host ARJ makes a self-extractor for the host under the bare name:
      // it goes, and the plain archive is made instead.
      {"a self-extractor for the host", Archiver::Arj, true,
       "if [ \"$3\" = -JE ]; then printf elf > ALLFILES; else printf new > ALLFILES.arj; fi",
       "is packed into Q:\\OUT\\ALLFILES.ARJ, not into the self-extracting Q:\\OUT\\ALLFILES.EXE: "
       "ARJ.EXE made a self-extractor for this host, not for DOS",
       {"ALLFILES.LST", "ALLFILES.arj", "ALLFILES.EXE"}, {"ALLFILES"}},
      {"no DOS self-extracting program", Archiver::Zip, true, "printf new > ALLFILES.zip",
       "is packed into Q:\\OUT\\ALLFILES.ZIP, not into the self-extracting Q:\\OUT\\ALLFILES.EXE: "
       "no program on this host makes the DOS form (ZIP2EXE.EXE was not found)",
       {"ALLFILES.LST", "ALLFILES.zip", "ALLFILES.EXE"}},
  };
  // Indexed by the numeric value of Archiver, with "" standing at None, so the order must follow
  // the enum. An archiver added to the cases with a script needs its program name here.
  const std::string names[] = {"", "arj", "pkzip", "lha", "arc", "zoo", "uc", "rar"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_.Path() / "OUT");
    std::filesystem::remove_all(dir_.Path() / "bin");
    dir_.MakeDir("bin");
    dir_.Write("OUT/ALLFILES.LST", "all list\r\n");
    // Last night's archive and self-extracting archive come back.
    dir_.Write("OUT/ALLFILES" + ArchiveExtension(c.archiver), "last night");
    dir_.Write("OUT/ALLFILES.EXE", "last night's program");
    if (!c.script.empty()) {
      // The case's script is the whole fake and writes no calls.txt. For ARJ it tells two runs
      // apart by the third argument: "A -Y -JE" makes the bare ALLFILES, and the later run without
      // -JE makes ALLFILES.arj.
      dir_.Write("bin/" + names[static_cast<size_t>(c.archiver)], "#!/bin/sh\n" + c.script + "\n");
      chmod((dir_ / ("bin/" + names[static_cast<size_t>(c.archiver)])).c_str(), 0755);
    }
    Config.ALLPACK = c.archiver;
    Config.ALLSFX = c.sfx;
    Config.KILLALL = true;
    // The captured text piles up over the cases, and a message of an earlier one could otherwise
    // satisfy the search below.
    console_.clear();
    // The counter runs on through the whole program, so the test compares the difference: exactly
    // one warning more, however many steps went wrong.
    const int warnings = WarningCount();
    PackLists();
    EXPECT_EQ(warnings + 1, WarningCount());
    // The searched text runs from the list's name to the line end, so nothing may follow the
    // cause. On a mismatch the whole captured output is printed.
    EXPECT_NE(std::string::npos, console_.find("Warning : Q:\\OUT\\ALLFILES.LST " + c.warning + "\n")) << console_;
    for (const std::string& name : c.present) EXPECT_TRUE(Exists("OUT/" + name)) << name;
    for (const std::string& name : c.absent) EXPECT_FALSE(Exists("OUT/" + name)) << name;
    // The list survives with KILLALL on even in the cases that end with a plain archive, because
    // the self-extracting form asked for was not made.
    EXPECT_EQ("all list\r\n", ReadFileBytes(dir_ / "OUT/ALLFILES.LST"));
    EXPECT_EQ("last night's program", ReadFileBytes(dir_ / "OUT/ALLFILES.EXE"));
    // Two names mark the cases without a new archive, where the second must still hold last
    // night's text. The cases with three names end with a newly made plain archive, so that check
    // does not apply to them.
    if (c.present.size() == 2) {
      EXPECT_EQ("last night", ReadFileBytes(dir_ / ("OUT/" + c.present[1])));
    }
    EXPECT_FALSE(Exists("OUT/ALLFILES.OL$"));
    EXPECT_FALSE(Exists("OUT/ALLFILES.OE$"));
  }
}

// The fake leaves mode 0600, so neither expected mode can come from it. In the first case 0640 can
// only be the old archive's, as the list has 0644; in the second there is no old archive and the
// list's 0664 is taken over.
TEST_F(PackListsTest, NewArchiveTakesTheAccessOfTheOldOneOrOfTheList) {
  // The fake makes its archive readable by its owner alone, as arc does.
  dir_.Write("bin/arc", "#!/bin/sh\nprintf new > ALLFILES.arc\n/bin/chmod 600 ALLFILES.arc\n");
  chmod((dir_ / "bin/arc").c_str(), 0755);
  Config.ALLPACK = Archiver::Arc;
  struct Case {
    mode_t old_archive;  // 0: none
    mode_t list;
    mode_t expected;
  } cases[] = {{0640, 0644, 0640}, {0, 0664, 0664}};
  for (const Case& c : cases) {
    // Without this the archive of the first case would be the old one of the second, and its 0640
    // would win over the list's 0664.
    std::filesystem::remove_all(dir_.Path() / "OUT");
    dir_.Write("OUT/ALLFILES.LST", "all list\r\n");
    // Set explicitly, because the mode of a newly written file depends on the umask.
    chmod((dir_ / "OUT/ALLFILES.LST").c_str(), c.list);
    if (c.old_archive != 0) {
      dir_.Write("OUT/ALLFILES.arc", "old");
      chmod((dir_ / "OUT/ALLFILES.arc").c_str(), c.old_archive);
    }
    PackLists();
    struct stat st {};
    // Stops the test if there is no archive, rather than comparing the mode of a zeroed structure.
    ASSERT_EQ(0, stat((dir_ / "OUT/ALLFILES.arc").c_str(), &st));
    EXPECT_EQ("new", ReadFileBytes(dir_ / "OUT/ALLFILES.arc"));
    // The mask removes the file type from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(c.expected, st.st_mode & 07777) << std::oct << c.expected;
  }
}

}  // namespace
}  // namespace tarvel
