// acceptance_driver_config_test.cpp -- The real binary's command line, list files, exit messages and setup file rules, seen from outside.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"

namespace tarvel {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
namespace fs = std::filesystem;

// Friday 10 May 2024, noon: the clock of every run below.
constexpr const char* kNow = "2024-05-10 12:00:00";

// Maps a program exit code to the status the parent process sees. The status keeps the low eight
// bits, so 420 is seen as 164 and 513 as 1. A code such as 512 would leave 0 and look like
// success, so it is expected as 255.
int StatusOf(int code) { return (code & 0xFF) == 0 ? 255 : code & 0xFF; }

// Builds a byte string from numeric values, so bytes above 127 can be written as plain integers
// without depending on the encoding of the source file.
std::string Cp437(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += char(b);
  return s;
}

// The round parentheses select the count-and-character constructor. A negative count would turn
// into a huge size_t.
std::string Repeat(int byte, int times) { return std::string(size_t(times), char(byte)); }

// One area as both sides of a test need it: MakeArea puts it on disk, and the name and directory
// are later searched for in the output. The tables use positional initializers, so a new field
// belongs at the end or every table row has to change.
struct AreaDef {
  std::string Dir;   // directory under drive C:
  std::string Name;  // area title
  std::string File;  // the one file its FILES.BBS lists
  int Size;          // that file's size in bytes
  int AgeDays;       // its age at kNow
};

// Three areas: ages 20 (exactly NEWDAYS 20 old), 5 and 100 days.
const std::vector<AreaDef> kAreas = {
    {"A1", "Alpha Uploads", "ONE.ZIP", 1536, 20},
    {"A2", "Bravo Games", "TWO.ZIP", 2048, 5},
    {"A3", "Charlie Tools", "THREE.ZIP", 512, 100},
};

// A small BBS on drive C: the scratch dir. The area list is an FLSEARCH.CTL
// text list in C:\BBS; lists go to C:\OUT; C:\TPL holds templates.
class SmallBbs {
 public:
  SmallBbs() {
    // Fixing the clock keeps the ages, the new-file decisions and the date in the list heading the
    // same on every day the tests are run.
    dir_.Now = kNow;
    std::string ctl;
    // The position in kAreas becomes the area number in the program: A1 is area 1, A2 area 2 and
    // A3 area 3. The selection tests depend on this order.
    for (const AreaDef& a : kAreas) {
      ctl += "C:\\" + a.Dir + " 10 " + a.Name + "\r\n";
      MakeArea(a);
    }
    dir_.Write("bbs/FLSEARCH.CTL", ctl);
    // OUT starts empty, and several tests take an OUT that is still empty as proof that a run
    // wrote no list.
    dir_.MakeDir("out");
    dir_.MakeDir("tpl");
  }

  // Creates the FILES.BBS and the one file it lists, so the description and the file on disk
  // agree. It is public because the group test adds a fourth area, and const because it changes
  // the disk and not the object.
  void MakeArea(const AreaDef& a) const {
    // The description starts at column 13: ONE.ZIP has 7 characters and gets 6 blanks. A file name
    // above 13 characters would make the unsigned subtraction wrap, so names must stay within that
    // length.
    dir_.Write(a.Dir + "/FILES.BBS", a.File + std::string(13 - a.File.size(), ' ') + "Files of " +
                                         a.Name + "\r\n");
    // 2024-05-10 12:00 minus the age, as a calendar date.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 4;
    // The day may be zero or negative here, and mktime brings it back into range. Age 20 gives day
    // -10, which becomes 20 April 2024; age 100 gives day -90, which becomes 31 January 2024.
    tm.tm_mday = 10 - a.AgeDays;
    tm.tm_hour = 12;
    // With -1 the library works out daylight saving by itself. Starting from noon keeps an hour's
    // shift from moving the date to another day.
    tm.tm_isdst = -1;
    // Called for its side effect: it normalizes the fields of tm in place, so they must be read
    // after this call. The returned time is not needed.
    std::mktime(&tm);
    // A tm counts years from 1900 and months from 0, hence the two corrections.
    dir_.File(a.Dir + "/" + a.File, size_t(a.Size), tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  }

  // Gives tests direct access to the tree for extra files. The reference is valid as long as this
  // SmallBbs exists.
  const testing::BbsTree& Dir() const { return dir_; }
  std::string Path(std::string_view relative) const { return dir_ / relative; }
  std::string Read(std::string_view relative) const { return dir_.Read(relative); }
  bool Exists(std::string_view relative) const { return dir_.Exists(relative); }

  // Writes the setup file (CR LF lines) and runs the binary with it.
  testing::RunResult Run(const std::vector<std::string>& lines, std::vector<std::string> args = {},
                         std::map<std::string, std::string> env = {}) const {
    // The setup file must be on disk before the binary starts. Since every call writes it again,
    // one SmallBbs can serve a whole table of cases.
    dir_.Config(lines);
    return RunWith(std::move(args), std::move(env));
  }

  // Runs the binary without touching any setup file. The command line tests use it directly,
  // because they need setup files under other names or none at all.
  testing::RunResult RunWith(std::vector<std::string> args,
                             std::map<std::string, std::string> env = {}) const {
    return dir_.Run(args, env);
  }

 private:
  testing::BbsTree dir_;
};

// The usual first lines: the text area list and its directory.
std::vector<std::string> WithBbs(std::vector<std::string> lines) {
  // Inserting at the front makes the caller's first line number 3 of the setup file. Expected
  // messages count on that, such as "3 : " before an unknown command.
  lines.insert(lines.begin(), {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS"});
  return lines;
}

// Numbers of the areas whose marker occurs in the text, e.g. "1 3".
std::string Which(const std::string& text, const std::vector<std::string>& markers) {
  // Turns a text into a compact answer that can be compared with one string. The numbers are
  // positions in the marker list and not necessarily area numbers, and the order of the markers
  // within the text is not checked.
  std::string found;
  for (size_t i = 0; i < markers.size(); ++i) {
    // This is a plain substring search, so a marker must not be part of another marker or of
    // unrelated text in the same output.
    if (text.find(markers[i]) == std::string::npos) continue;
    if (!found.empty()) found += ' ';
    found += std::to_string(i + 1);
  }
  return found;
}

// Keeps the order of the areas, so that position i in the result stands for area i + 1 when Which
// numbers the matches.
std::vector<std::string> NamesOf(const std::vector<AreaDef>& areas) {
  std::vector<std::string> v;
  for (const AreaDef& a : areas) v.push_back(a.Name);
  return v;
}

// Each marker includes the closing backslash and the CR LF, so a match covers the line to its end:
// area 1 gives "C:\A1\" plus the line end.
std::vector<std::string> FreqLinesOf(const std::vector<AreaDef>& areas) {
  std::vector<std::string> v;
  for (const AreaDef& a : areas) v.push_back("C:\\" + a.Dir + "\\\r\n");
  return v;
}

// The log line of one area number, empty when there is none.
std::string LogLineOf(const std::string& output, int number) {
  // The number is right-aligned in five columns, so area 3 is searched as four blanks of padding
  // and "3". A number of more than five digits would make the unsigned padding wrap.
  std::string number_text = std::to_string(number);
  std::string start = "Processing : " + std::string(5 - number_text.size(), ' ') + number_text + " - ";
  size_t at = output.find(start);
  // An empty result lets a test state that an area was not logged at all, as the blank-name test
  // does for area 2.
  if (at == std::string::npos) return "";
  // When the last line has no newline, find returns npos; the count is then larger than the rest
  // of the text and substr stops at the end.
  return output.substr(at, output.find('\n', at) - at);
}

// Builds the four-line box and the blank line expected at the top of a list, byte for byte. Tests
// compare it for equality, so any change in the program's version text, clock format or box layout
// shows up here.
std::string Heading(const std::string& kind, const std::string& bbs_name) {
  std::string title = kind + " listing for " + bbs_name;
  // Centers the title in the 77 columns between the borders, with the odd blank going to the
  // right. "Allfiles listing for Two  Spaces" has 32 characters, so it gets 22 blanks on the left
  // and 23 on the right. A title above 77 characters would make the subtraction wrap.
  size_t left = (77 - title.size()) / 2;
  // The date is kNow as the program prints it. Cutting or filling to 55 makes the row fit: 11
  // blanks, 11 characters of "Created by " and 55 more are the 77 columns of the box.
  std::string created = "Tarvel/2 2.00b8 on Fri 10 May 24 at 12:00:00" + std::string(10, ' ');
  created.resize(55, ' ');
  return testing::CrLf({
      Cp437({213}) + Repeat(205, 77) + Cp437({184}),
      Cp437({179}) + std::string(left, ' ') + title + std::string(77 - title.size() - left, ' ') +
          Cp437({179}),
      Cp437({179}) + std::string(11, ' ') + "Created by " + created + Cp437({179}),
      Cp437({212}) + Repeat(205, 77) + Cp437({190}),
      "",
  });
}

// A run that ended with a program error: status, message, setup line, last line.
void ExpectEnded(const testing::RunResult& run, int code, const std::string& message,
                 const std::string& at_line = "") {
  // Printing the output with a failed comparison shows which error the run really ended with.
  EXPECT_EQ(StatusOf(code), run.Status) << run.Output;
  // The newlines on both sides pin the complete message line, so extra text after the message
  // fails. An empty message is also checked this way: the line must then end right after "Error :
  // ".
  EXPECT_THAT(run.Output, HasSubstr("\nError : " + message + "\n"));
  // An empty at_line is a claim of its own: the output must not name a setup line. It is the
  // expectation for errors raised before the first setup line is read or after the last one.
  if (at_line.empty()) {
    EXPECT_THAT(run.Output, Not(HasSubstr("At Line #")));
  } else {
    EXPECT_THAT(run.Output, HasSubstr("\nAt Line #" + at_line + "\n"));
  }
  // The last line shows the full code. That separates errors whose low eight bits agree and which
  // the process status alone cannot tell apart.
  EXPECT_THAT(run.Output, EndsWith("\nExit code " + std::to_string(code) + "\n"));
}

// ---------------------------------------------------------------------------
// Command line

TEST(AcceptanceCommandLine, TakesTheFirstNameAndIgnoresOptions) {
  SmallBbs bbs;
  // Each setup file is valid but asks for no list, so a run succeeds quietly and the name in the
  // "Reading setup file" line tells which one was taken.
  for (const char* name : {"TARVEL.CTL", "MY.CTL", "OTHER.CTL"}) {
    bbs.Dir().Write(name, testing::CrLf(WithBbs({std::string("BBSNAME ") + name})));
  }
  // Read is the name as the program shows it, which need not be the argument: a full path is shown
  // without its directory.
  struct Case {
    std::vector<std::string> Args;
    std::string Read;
  };
  // The first argument that is not an option names the setup file, wherever it stands, and later
  // names are ignored. Unknown options are skipped as well, and "/?x" counts as one of them and
  // not as a request for the usage text. Lower case "other.ctl" still finds OTHER.CTL but is
  // echoed as typed.
  const std::vector<Case> cases = {
      {{}, "TARVEL.CTL"},
      {{"-MONO", "MY.CTL", "OTHER.CTL"}, "MY.CTL"},
      {{"/h"}, "TARVEL.CTL"},
      {{"-x"}, "TARVEL.CTL"},
      {{"/?x"}, "TARVEL.CTL"},
      {{"-50LINES", "-COLOR", "OTHER.CTL", "-25LINES"}, "OTHER.CTL"},
      {{"other.ctl"}, "other.ctl"},
      {{bbs.Path("MY.CTL")}, "MY.CTL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    testing::RunResult run = bbs.RunWith(c.Args);
    EXPECT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(run.Output, HasSubstr("Reading setup file (" + c.Read + ") ...(done)"));
    EXPECT_THAT(run.Output, Not(HasSubstr("Exit code")));
  }
}

TEST(AcceptanceCommandLine, UsageParameterShowsTheUsageAndDoesNothingElse) {
  SmallBbs bbs;
  // This setup file would create a list if it were processed, which gives the check for an empty
  // OUT its meaning.
  bbs.Dir().Write("MY.CTL", testing::CrLf(WithBbs({"ALLFILE C:\\OUT\\ALL"})));
  const std::string usage =
      "TARVEL.EXE <ConfigFile>\n\n<ConfigFile> - The ConfigFile should be used, when not given\n"
      "               TARVEL.CTL will be taken as default.\n\n";
  // The usage parameter wins in any position, before or after a file name, and even when the named
  // setup file does not exist.
  const std::vector<std::vector<std::string>> cases = {
      {"/?"}, {"?"}, {"-?"}, {"MY.CTL", "/?"}, {"-MONO", "?", "MY.CTL"}, {"NOSUCH.CTL", "-?"}};
  for (const auto& args : cases) {
    SCOPED_TRACE(::testing::PrintToString(args));
    testing::RunResult run = bbs.RunWith(args);
    EXPECT_EQ(0, run.Status);
    // The whole output is compared, so a banner or a "Reading setup file" line would fail the
    // test.
    EXPECT_EQ(usage, run.Output);
    EXPECT_TRUE(fs::is_empty(bbs.Path("out")));
  }
}

TEST(AcceptanceCommandLine, MissingSetupFileIsNamedInFull) {
  // The constructor writes no TARVEL.CTL, so the default name is missing too and can be tested
  // without removing anything.
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Args;
    std::string Name;
  };
  const std::vector<Case> cases = {
      {{}, "TARVEL.CTL"},
      {{"NOSUCH.CTL"}, "NOSUCH.CTL"},
  };
  for (const Case& c : cases) {
    testing::RunResult run = bbs.RunWith(c.Args);
    // The expected path is the full path in the scratch directory, although the argument was a
    // bare name or absent. No setup line is expected, because none was read.
    ExpectEnded(run, 420, "Cannot find " + bbs.Path(c.Name) + " ! (#2)");
  }
  // A directory of that name cannot be read as the setup file.
  bbs.Dir().MakeDir("DIR.CTL");
  ExpectEnded(bbs.RunWith({"DIR.CTL"}), 420, "Cannot find " + bbs.Path("DIR.CTL") + " ! (#5)");
}

// ---------------------------------------------------------------------------
// Exit codes and messages of the setup file

struct ErrorCase {
  std::vector<std::string> Lines;  // the whole setup file
  // The full program code, before it is cut to eight bits; ExpectEnded derives the process status
  // from it.
  int Code;
  std::string Message;  // after "Error : "
  std::string AtLine;   // after "At Line #"
};

// Each case is a complete setup file with one error in it. A single SmallBbs serves the whole
// table, so the extra files written at the start are visible to every case.
TEST(AcceptanceSetupErrors, EveryFamilyShowsItsMessageLineAndStatus) {
  SmallBbs bbs;
  const std::string head = "; test setup";
  // Four lines come first, so the line under test is number 5. The comment and the blank line are
  // there to show that such lines are counted too.
  const std::vector<std::string> base = {head, "", "BBS FLSEARCH.CTL", "BBSPATH C:\\BBS"};
  // Builds a case whose fifth line is the wrong one. The expected setup line repeats the text
  // exactly as written, while paths inside the message appear in capitals and without blanks.
  auto at5 = [&](const std::string& line, int code, const std::string& message) {
    std::vector<std::string> lines = base;
    lines.push_back(line);
    // A valid line follows the wrong one, so reporting the last line of the file instead of the
    // failing line would be noticed.
    lines.push_back("KILLALL");
    return ErrorCase{lines, code, message, "5 : " + line};
  };
  // A template file that is not there: "<KEYWORD> C:\TPL\NONE.ASC" on line 5.
  auto no_file = [&](const std::string& keyword, int code, const std::string& name) {
    return at5(keyword + " C:\\TPL\\NONE.ASC", code, name + " doesn't exists! : C:\\TPL\\NONE.ASC");
  };
  // A length of 169 bytes leads to the version error and 168 bytes passes that check, so the
  // second directory gets as far as the missing FILES.RDX.
  bbs.Dir().Write("ra1/FILES.RA", std::string(169, '\0'));
  bbs.Dir().Write("ra2/FILES.RA", std::string(168, '\0'));
  const std::vector<ErrorCase> cases = {
      at5("FROBNICATE 1", 430, "Illegal command in ConfigFile !"),
      at5("ALLFILES C:\\OUT\\ALL", 430, "Illegal command in ConfigFile !"),
      at5("   Frob  the  BBS", 430, "Illegal command in ConfigFile !"),
      {{"BBS WILDCAT"}, 499, "Illegal BBS packet given!", "1 : BBS WILDCAT"},
      {{"BBS FLSEARCH"}, 499, "Illegal BBS packet given!", "1 : BBS FLSEARCH"},
      {{"BBS"}, 499, "Illegal BBS packet given!", "1 : BBS"},
      {{"BBS FLSEARCH.CTL", "bbspath c:\\nowhere"}, 460, "BBS Path doesn't exists! : C:\\NOWHERE\\",
       "2 : bbspath c:\\nowhere"},
      {{"BBSPATH C:\\OUT", "KILLALL", "BBS FLSEARCH.CTL"}, 503,
       "Cannot Open C:\\OUT\\FLSEARCH.CTL (#2)", "3 : BBS FLSEARCH.CTL"},
      {{"BBSPATH C:\\BBS", "KILLALL", "; end"}, 500, "No BBS system selected", "3 : ; end"},
      at5("FILEBASEPATH C:\\NOFDB", 461, "FileBase Path doesn't exists! : C:\\NOFDB\\"),
      at5("FILESBBSPATH c:\\no files\\", 462,
          "Alternate FILES.BBS Path doesn't exists! : C:\\NOFILES\\"),
      at5("PKTPATH C:\\NOPKT", 463, "PktPath doesn't exists! : C:\\NOPKT\\"),
      at5("TEMPPATH C:\\NOTMP", 464, "Temp Path doesn't exists! : C:\\NOTMP\\"),
      at5("ALLAREAHDRPATH C:\\NO", 465, "AllFile AreaHeader Path doesn't exists! : C:\\NO\\"),
      at5("NEWAREAHDRPATH C:\\NO", 466, "NewFile AreaHeader Path doesn't exists! : C:\\NO\\"),
      at5("ALLAREATAILPATH C:\\NO", 467, "AllFile AreaTail Path doesn't exists! : C:\\NO\\"),
      at5("NEWAREATAILPATH C:\\NO", 468, "NewFile AreaTail Path doesn't exists! : C:\\NO\\"),
      // A file, not a directory, fails the directory test.
      at5("TEMPPATH C:\\BBS\\FLSEARCH.CTL", 464,
          "Temp Path doesn't exists! : C:\\BBS\\FLSEARCH.CTL\\"),
      at5("ALLHEAD c:\\tpl\\none.asc", 530, "AllHead doesn't exists! : C:\\TPL\\NONE.ASC"),
      no_file("NEWHEAD", 531, "NewHead"),
      no_file("ALLTAIL", 532, "AllTail"),
      no_file("NEWTAIL", 533, "NewTail"),
      no_file("ALLAREA", 534, "AllArea"),
      no_file("NEWAREA", 535, "NewArea"),
      no_file("ALLTOTALTAIL", 536, "All Total Tail"),
      no_file("NEWTOTALTAIL", 537, "New Total Tail"),
      no_file("ALLAREATAIL", 538, "AllAreaTail"),
      no_file("NEWAREATAIL", 539, "NewAreaTail"),
      no_file("PKTHDR", 540, "Pkt Header"),
      no_file("PKTTAIL", 541, "Pkt Tail"),
      at5("PKTTAIL", 541, "Pkt Tail doesn't exists! : "),
      at5("TOADDR 2/280:100", 550, "Error in ToAddr nodenumber!"),
      at5("TOADDR 2:280", 550, "Error in ToAddr nodenumber!"),
      at5("TOADDR 2-280-100", 550, "Error in ToAddr nodenumber!"),
      at5("FROMADDR 2 280 100", 551, "Error in ToAddr nodenumber!"),
      at5("FROMADDR", 551, "Error in ToAddr nodenumber!"),
      at5("NEWDAYS 7 ; one week", 552, "Error in NewDays number"),
      at5("NEWDAYS", 552, "Error in NewDays number"),
      at5("NEWDAYS seven", 552, "Error in NewDays number"),
      at5("NEWDAYS $", 552, "Error in NewDays number"),
      at5("NEWDAYS +", 552, "Error in NewDays number"),
      at5("NEWDAYS 1.5", 552, "Error in NewDays number"),
      at5("NEWDAYS $1G", 552, "Error in NewDays number"),
      at5("NEWDAYS 0x10", 552, "Error in NewDays number"),
      at5("DEFAULTNEWDAYS 1e", 553, "Error in DefaultNewDays number"),
      at5("MAXMESSAGESIZE 65", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("MAXMESSAGESIZE 321", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("MAXMESSAGESIZE $41", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("MAXMESSAGESIZE -1", 554, "Error in MaxMessageSize Size (maximum = 64kB)"),
      at5("FILENAMECASE upper", 555, "Error in FileNameCase number"),
      at5("FILEDATE 12", 556, "Error in FileDate number"),
      at5("FILEDATE 268", 556, "Error in FileDate number"),
      at5("WRAP 19", 557, "Error in Wrap Number"),
      at5("WRAP 275", 557, "Error in Wrap Number"),
      at5("WRAP 0", 557, "Error in Wrap Number"),
      at5("WRAP -237", 557, "Error in Wrap Number"),
      at5("ALLPACK PKZIP", 558, "Invalid pack archiver for the allfile"),
      at5("ALLPACK", 558, "Invalid pack archiver for the allfile"),
      at5("NEWPACK ZIP2", 559, "Invalid pack archiver for the newfile"),
      at5("ADDALLFILE c:\\tpl\\gone.txt", 560,
          "File to be added to the AllFile doesn't exist! : C:\\TPL\\GONE.TXT"),
      at5("ADDNEWFILE C:\\TPL\\GONE.TXT", 561,
          "File to be added to the NewFile doesn't exist! : C:\\TPL\\GONE.TXT"),
      at5("EXCLAREA 3,5", 450, "Invalid Excl. Number"),
      at5("EXCLAREA 3  5", 450, "Invalid Excl. Number"),
      at5("EXCLAREA @Alpha Uploads", 450, "Invalid Excl. Number"),
      at5("EXCLAREA 1-", 450, "Invalid Excl. Number"),
      at5("EXCLAREA -1", 450, "Invalid Excl. Number"),
      at5("EXCLCDROM 1-x", 450, "Invalid Excl. Number"),
      at5("EXCLFREQ 2 x", 450, "Invalid Excl. Number"),
      at5("EXCLPKT a", 450, "Invalid Excl. Number"),
      at5("EXCLFILESIDXPB 1/2", 450, "Invalid Excl. Number"),
      at5("INCL 1 2 three", 451, "Invalid Incl. Number"),
      at5("INCLAREA x-2", 451, "Invalid Incl. Number"),
      at5("INCLFREQ 2;", 451, "Invalid Incl. Number"),
      at5("INCLPKT 1-x", 451, "Invalid Incl. Number"),
      at5("INCLCDROM 1,2", 451, "Invalid Incl. Number"),
      at5("INCLFILESIDXPB $", 451, "Invalid Incl. Number"),
      at5("EXCLGROUP 5,6", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPLIST a", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPFILESIDXPB 1  2", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPFREQ 1-", 452, "Invalid Excl. Group"),
      at5("EXCLGROUPPKT x", 452, "Invalid Excl. Group"),
      at5("INCLGROUP 5,6", 453, "Invalid Incl. Group"),
      at5("INCLGROUPLIST a", 453, "Invalid Incl. Group"),
      at5("INCLGROUPFILESIDXPB -", 453, "Invalid Incl. Group"),
      at5("INCLGROUPFREQ 1 x", 453, "Invalid Incl. Group"),
      at5("INCLGROUPPKT 1.2", 453, "Invalid Incl. Group"),
      at5("NEWDAYS 99999999999", 552, "Error in NewDays number"),
      // Codes whose low 8 bits are 0 end with status 255; from 513 on the
      // status wraps round.
      {{"BBS REMOTEACCESS200", "BBSPATH C:\\RA1"}, 512, "Illegal FILES.RA version!",
       "2 : BBSPATH C:\\RA1"},
      {{"BBSPATH C:\\RA2", "BBS REMOTEACCESS250"}, 513, "Cannot Open C:\\RA2\\FILES.RDX (#2)",
       "2 : BBS REMOTEACCESS250"},
      {{}, 500, "No BBS system selected", "0 : "},
      {{std::string(300, ';'), "NEWDAYS x"}, 552, "Error in NewDays number", "2 : NEWDAYS x"},
  };
  // One test walks the whole table, so the trace is needed to tell which case failed.
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.AtLine);
    testing::RunResult run = bbs.Run(c.Lines);
    ExpectEnded(run, c.Code, c.Message, c.AtLine);
    // Nothing is written before the setup file has been read.
    EXPECT_TRUE(fs::is_empty(bbs.Path("out")));
  }
}

TEST(AcceptanceSetupErrors, ShowsTheLineAsReadCutTo255) {
  SmallBbs bbs;
  // The line has 308 characters, so the 255 that are shown are "UNKNOWN " and 247 letters. The "3
  // : " in front is not part of that count.
  const std::string long_line = "UNKNOWN " + std::string(300, 'q');
  testing::RunResult run = bbs.Run(WithBbs({long_line}));
  ExpectEnded(run, 430, "Illegal command in ConfigFile !", "3 : " + long_line.substr(0, 255));
}

// An error after the setup file: no setup line; a list created so far is
// removed with the run's other working files, and the old list is untouched.
TEST(AcceptanceListFiles, FailedCreationEndsTheRunAndLeavesNoWorkingList) {
  SmallBbs bbs;
  // The old list stands under the final name, so finding it unchanged shows that the new list was
  // being built under another name.
  bbs.Dir().Write("out/ALLFILES.LST", "old list\r\n");
  testing::RunResult run =
      bbs.Run(WithBbs({"BBSNAME Test", "ALLFILE c:\\out\\allfiles.txt", "NEWFILE C:\\NOPE\\NEW"}));
  // The path in the message already has the .LST ending, although the setup line gave none. The
  // code 601 arrives as status 89.
  ExpectEnded(run, 601, "Can't create Newfile : C:\\NOPE\\NEW.LST (#3)");
  EXPECT_EQ("old list\r\n", bbs.Read("out/ALLFILES.LST"));
  // A list grows under a working name, the final name with A$$ or N$$ as its extension, and the
  // failed run has to remove it.
  EXPECT_FALSE(bbs.Exists("out/ALLFILES.A$$"));

  // The same failure with the roles exchanged: now the allfiles list cannot be created, and no
  // working newfiles list may be left.
  run = bbs.Run(WithBbs({"ALLFILE C:\\NOPE\\ALL", "NEWFILE C:\\OUT\\NEW"}));
  ExpectEnded(run, 600, "Can't create Allfile : C:\\NOPE\\ALL.LST (#3)");
  EXPECT_FALSE(bbs.Exists("out/NEW.N$$"));
}

// ---------------------------------------------------------------------------
// List files

// Area templates that name a directory fail when the first area needs them.
TEST(AcceptanceListFiles, AreaTemplatesThatCannotBeOpenedEndTheRun) {
  SmallBbs bbs;
  // A directory exists under the given name, so the existence check during setup accepts it and
  // the failure moves to the moment the template is opened.
  bbs.Dir().MakeDir("tpl/TDIR");
  struct Case {
    std::string Line;
    int Code;
    std::string Message;
  };
  // The two tail templates end with code 549 and an empty message, while the two area templates
  // have a code and a text each.
  const std::vector<Case> cases = {
      {"ALLAREATAIL C:\\TPL\\TDIR", 549, ""},
      {"NEWAREATAIL C:\\TPL\\TDIR", 549, ""},
      {"ALLAREA C:\\TPL\\TDIR", 610, "Can't open AllArea : C:\\TPL\\TDIR (#5)"},
      {"NEWAREA C:\\TPL\\TDIR", 611, "Can't open NewArea : C:\\TPL\\TDIR (#5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    testing::RunResult run =
        bbs.Run(WithBbs({"ALLFILE C:\\OUT\\ALL", "NEWFILE C:\\OUT\\NEW", c.Line}));
    // No setup line is passed, so the output must not blame one: by this time the setup file has
    // been read completely.
    ExpectEnded(run, c.Code, c.Message);
    EXPECT_FALSE(bbs.Exists("out/ALL.LST"));
    EXPECT_FALSE(bbs.Exists("out/NEW.LST"));
  }
}


// A tail that names a directory passes the setup check but cannot be read
// at the end: the run ends there, its working lists are removed and the old
// lists stay in place.
TEST(AcceptanceListFiles, FailedEndLeavesTheOldListsAndNoWorkingFiles) {
  SmallBbs bbs;
  // Like a missing template this cannot be read, but it passes the setup check, so the run gets
  // through all areas before it fails.
  bbs.Dir().MakeDir("tpl/TAILDIR");
  const std::vector<std::string> lists = {"ALLFILE C:\\OUT\\ALL", "NEWFILE C:\\OUT\\NEW"};
  // This first run has no tail line and proves that the two lists can be completed with this
  // setup. Otherwise the later failures might have another cause.
  ASSERT_EQ(0, bbs.Run(WithBbs(lists)).Status);
  const std::string complete_all = bbs.Read("out/ALL.LST");
  // Short marker texts replace the finished lists, so a list replaced by a failed run would be
  // recognized at once.
  bbs.Dir().Write("out/ALL.LST", "old all\r\n");
  bbs.Dir().Write("out/NEW.LST", "old new\r\n");

  std::vector<std::string> lines = WithBbs(lists);
  // The template line is added last so that the second half of the test can exchange it through
  // lines.back().
  lines.push_back("NEWTAIL c:\\tpl\\taildir");
  ExpectEnded(bbs.Run(lines), 617, "Can't open NewTail : C:\\TPL\\TAILDIR");
  EXPECT_FALSE(complete_all.empty());
  EXPECT_FALSE(bbs.Exists("out/ALL.A$$"));
  EXPECT_FALSE(bbs.Exists("out/NEW.N$$"));
  // The newfiles tail failed, yet the allfiles list must be the old one as well: neither list
  // takes its final name until both could be finished.
  EXPECT_EQ("old all\r\n", bbs.Read("out/ALL.LST"));
  EXPECT_EQ("old new\r\n", bbs.Read("out/NEW.LST"));

  // The other tail is tested with the same directory. The old texts are still in place from the
  // first failure, so they need not be written again.
  lines.back() = "ALLTAIL C:\\TPL\\TAILDIR";
  ExpectEnded(bbs.Run(lines), 616, "Can't open AllTail : C:\\TPL\\TAILDIR");
  EXPECT_EQ("old all\r\n", bbs.Read("out/ALL.LST"));
  EXPECT_EQ("old new\r\n", bbs.Read("out/NEW.LST"));
}


TEST(AcceptanceListFiles, HeadingAndEndOfARunWithoutListedAreas) {
  SmallBbs bbs;
  // Exactly as long as the longest name the heading shows. One case appends XYZ to it and expects
  // those three characters to be cut off.
  const std::string full_name = "The Thirty-Five Character BBS Name!";  // 35
  // Stops the test if somebody edits the name to another length, since the cutting case would then
  // prove nothing.
  ASSERT_EQ(35u, full_name.size());
  struct Case {
    std::vector<std::string> Lines;
    std::string Name;
    std::string AllHead;  // lines of the allfiles list after its heading
    std::string NewEnd;   // end of the newfiles list
  };
  // The head template is expected to come out as written, with @NAME left in place, while the
  // total tail below has its @TOTFILE replaced by 0.
  bbs.Dir().Write("tpl/HEAD.ASC", "Welcome @NAME\r\n\r\n");
  bbs.Dir().Write("tpl/NTT.ASC", "new total @TOTFILE\r\n");
  // The standard end of a list: a blank line and the totals, here for no files at all.
  const std::string zero = testing::CrLf({"", "0 Files, 0.0 MegaBytes"});
  // Every case excludes all areas, so a list consists of its heading, templates and totals.
  // Without BBSNAME a built-in name appears. Blanks around a given name are dropped, but the two
  // inside it stay. NEWTOTALTAIL takes the place of the standard totals in the newfiles list and
  // leaves the allfiles list alone.
  const std::vector<Case> cases = {
      {{"EXCL 1-2000"}, "Quillmark Development!", "", zero},
      {{"BBSNAME " + full_name + "XYZ", "EXCL 1-3"}, full_name, "", zero},
      {{"BBSNAME   Two  Spaces  ", "ALLHEAD c:\\tpl\\head.asc", "NEWTOTALTAIL C:\\TPL\\NTT.ASC",
        "EXCL 1-3"},
       "Two  Spaces",
       "Welcome @NAME\r\n\r\n",
       "new total 0\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALLFILES");
    lines.push_back("NEWFILE C:\\OUT\\NEWFILES.TXT");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    // Comparing complete files proves that nothing else is written, such as a heading for an
    // excluded area.
    EXPECT_EQ(Heading("Allfiles", c.Name) + c.AllHead + zero, bbs.Read("out/ALLFILES.LST"));
    EXPECT_EQ(Heading("Newfiles", c.Name) + c.NewEnd, bbs.Read("out/NEWFILES.LST"));
    EXPECT_FALSE(bbs.Exists("out/ALLFILES.A$$"));
    EXPECT_FALSE(bbs.Exists("out/NEWFILES.N$$"));
  }
  // An empty area list gives the same lists.
  bbs.Dir().Write("bbs/FLSEARCH.CTL", "");
  testing::RunResult run = bbs.Run(WithBbs({"ALLFILE C:\\OUT\\ALLFILES"}));
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(Heading("Allfiles", "Quillmark Development!") + zero, bbs.Read("out/ALLFILES.LST"));
}

TEST(AcceptanceListFiles, OnlyTheConfiguredListsAreWrittenUnderTheirFinalNames) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Lines;
    std::vector<std::string> Files;  // everything in C:\OUT afterwards
  };
  // The last extension is replaced by .LST, so A.B.C becomes A.B.LST. A second ALLFILE line
  // replaces the first without creating its file. The name in $[tvl_out] is found although the
  // variable is set in capitals.
  const std::vector<Case> cases = {
      {{"NEWFILE C:\\OUT\\new.txt"}, {"NEW.LST"}},
      {{"ALLFILE c:\\out\\allfiles.txt"}, {"ALLFILES.LST"}},
      {{"ALLFILE C:\\OUT\\A.B.C", "NEWFILE C:\\OUT\\N"}, {"A.B.LST", "N.LST"}},
      {{"ALLFILE C:\\OUT\\X", "ALLFILE C:\\OUT\\Y"}, {"Y.LST"}},
      {{"ALLFILE $[tvl_out]\\ALL"}, {"ALL.LST"}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    // A fresh directory for each case, because lists from the case before would otherwise be
    // counted.
    fs::remove_all(bbs.Path("out"));
    bbs.Dir().MakeDir("out");
    testing::RunResult run = bbs.Run(WithBbs(c.Lines), {}, {{"TVL_OUT", "C:\\OUT"}});
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(bbs.Path("out"))) files.push_back(e.path().filename());
    // Directory iteration has no defined order, so the names are sorted before they are compared
    // with the sorted expectation.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(c.Files, files);
  }
}

// ---------------------------------------------------------------------------
// Values: plain and text forms, cutting, numbers

TEST(AcceptanceSetupValues, KeepsPathValuesWholePastTheWindowButNotRemarksFarRight) {
  // The file named in each line is absent, so the error message echoes the value as the program
  // understood it. This makes the parsing visible without a working template.
  SmallBbs bbs;
  const std::string value(50, 'v');
  struct Case {
    std::string Line;
    std::string Shown;
  };
  // Blanks and tabs between keyword and value make no difference. In the line of four ten-letter
  // words the inner blanks vanish and all 40 letters survive. In the remark case HEAD.ASC is not
  // created either, so its name alone must appear in the message.
  const std::vector<Case> cases = {
      {"ALLHEAD " + value, std::string(50, 'V')},
      {"ALLHEAD   " + value, std::string(50, 'V')},
      {"ALLHEAD\t" + value, std::string(50, 'V')},
      {"ALLHEAD  \t" + value, std::string(50, 'V')},
      // Spaces inside the window are dropped; the word that runs on past it
      // is kept up to its blank.
      {"ALLHEAD abcdefghij abcdefghij abcdefghij abcdefghij",
       "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ"},
      // A remark after blanks beyond the window is still ignored.
      {"ALLHEAD C:\\TPL\\HEAD.ASC" + std::string(30, ' ') + "; the header", "C:\\TPL\\HEAD.ASC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    testing::RunResult run = bbs.Run(WithBbs({c.Line}));
    EXPECT_EQ(StatusOf(530), run.Status);
    EXPECT_THAT(run.Output, HasSubstr("\nError : AllHead doesn't exists! : " + c.Shown + "\n"));
  }
  // A directory value is kept whole and gets its backslash.
  testing::RunResult run = bbs.Run(WithBbs({"TEMPPATH C:\\" + value}));
  // The message shows the value in capitals and with a backslash added, while the setup line keeps
  // its original spelling.
  ExpectEnded(run, 464, "Temp Path doesn't exists! : C:\\" + std::string(50, 'V') + "\\",
              "3 : TEMPPATH C:\\" + value);
}

TEST(AcceptanceSetupValues, PlainFormFindsTheFileTextFormKeepsInnerSpaces) {
  SmallBbs bbs;
  // The file name has no blank, but the setup line asks for "my head.asc". The run finds it
  // because the plain form drops blanks and the file is found whatever the case of its letters.
  bbs.Dir().Write("tpl/myhead.asc", "My header line\r\n");
  const std::string bbs_name = "  The  Test   BBS  ";
  // The setup is written without WithBbs because the first lines are part of the test: comments,
  // blank lines, tabs after keywords and keywords in mixed case.
  testing::RunResult run = bbs.Run({
      ";  comment",
      "   ; an indented comment",
      "",
      "\t",
      "bbs\tflsearch.ctl",
      "BbsPath c:\\bbs",
      "bbsname" + std::string(3, ' ') + bbs_name,
      "AllHead\tc:\\TPL\\my head.asc",
      "EXCL 1-3",
      "allfile c:\\out\\all",
  });
  ASSERT_EQ(0, run.Status) << run.Output;
  // One comparison covers both forms: the name lost its outer blanks and kept the inner ones, and
  // the header line is there because its path lost a blank.
  EXPECT_EQ(Heading("Allfiles", "The  Test   BBS") + "My header line\r\n" +
                testing::CrLf({"", "0 Files, 0.0 MegaBytes"}),
            bbs.Read("out/ALL.LST"));
}

// NEWDAYS decides which areas reach the newfiles list: ages 20, 5 and 100.
TEST(AcceptanceSetupValues, NumberSyntaxAndByteCuttingOfNewDays) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Lines;
    std::string NewAreas;
  };
  // An area is listed when its file's age is at most NEWDAYS: 20 includes the file of exactly 20
  // days and 19 does not. A dollar sign marks hexadecimal, so $14 is 20, $13 is 19 and $6e is 110.
  // A value is cut to its low byte, so 276 acts as 20 and -156 as 100. When the line is repeated,
  // the last one counts.
  const std::vector<Case> cases = {
      {{}, "1 2"},  // 30 days
      {{"NEWDAYS 10"}, "2"},
      {{"NEWDAYS 20"}, "1 2"},
      {{"NEWDAYS 19"}, "2"},
      {{"NEWDAYS +20"}, "1 2"},
      {{"NEWDAYS $14"}, "1 2"},
      {{"NEWDAYS $13"}, "2"},
      {{"NEWDAYS $6e"}, "1 2 3"},
      {{"NEWDAYS 276"}, "1 2"},  // low byte 20
      {{"NEWDAYS 275"}, "2"},    // low byte 19
      {{"NEWDAYS -156"}, "1 2 3"},  // low byte 100
      {{"NEWDAYS 1 9"}, "2"},       // the plain form drops the space
      {{"NEWDAYS 4"}, ""},
      {{"NEWDAYS 100", "NEWDAYS 10"}, "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("NEWFILE C:\\OUT\\NEW");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    // The area name serves as the marker, so this also shows that an area without new files leaves
    // no heading in the newfiles list.
    EXPECT_EQ(c.NewAreas, Which(bbs.Read("out/NEW.LST"), NamesOf(kAreas)));
  }
}

TEST(AcceptanceSetupValues, NotationTakesTheFirstLetterOnly) {
  SmallBbs bbs;
  struct Case {
    std::vector<std::string> Lines;
    std::string Totals;
  };
  // The three files add up to 1536 + 2048 + 512 = 4096 bytes, which is 4.0 in kilobytes and rounds
  // to 0.0 in megabytes. An unknown letter or a missing value keeps the setting made before it, as
  // the last two cases show.
  const std::vector<Case> cases = {
      {{}, "3 Files, 0.0 MegaBytes"},
      {{"NOTATION kilo"}, "3 Files, 4.0 kiloBytes"},
      {{"NOTATION b"}, "3 Files, 4096 Bytes"},
      {{"NOTATION Mega"}, "3 Files, 0.0 MegaBytes"},
      {{"NOTATION K", "NOTATION xyz"}, "3 Files, 4.0 kiloBytes"},
      {{"NOTATION K", "NOTATION"}, "3 Files, 4.0 kiloBytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(bbs.Read("out/ALL.LST"), EndsWith("\r\n\r\n" + c.Totals + "\r\n"));
  }
}

// Settings derived after reading, seen in the entry line of ONE.ZIP (no
// newfiles list, so no new mark).
TEST(AcceptanceSetupValues, DerivedSettingsShowInTheEntryLines) {
  SmallBbs bbs;
  // The name and the right-aligned size take 21 columns with the blank after them. The date
  // follows, so the description starts at column 34 with an 11-character date and at 31 with an
  // 8-character one.
  const std::string head = "ONE.ZIP         1536 ";
  const std::string desc = "Files of Alpha Uploads";
  struct Case {
    std::vector<std::string> Lines;
    std::string Entry;
  };
  const std::string counters = "BEGDWNLDCOUNTER [";
  // Numbers are cut to a byte here too: FILEDATE 267 acts as 11, and a counter length of $104 acts
  // as 4 and gives four zeros instead of the usual two. The counter appears when both of its
  // brackets are set, and STRIPDWNLDCOUNTER takes it away again.
  const std::vector<Case> cases = {
      {{}, head + "20-Apr-2024  " + desc},
      {{"FILEDATE 6"}, head + "20/Apr/2024  " + desc},
      {{"FILEDATE 267"}, head + "04/20/24  " + desc},
      {{"FILEDATE 3"}, head + "20-Apr-24  " + desc},
      {{counters, "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER"}, head + "20-Apr-2024  [00] " + desc},
      {{counters, "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "LENGTHDWNLDCOUNTER $104"},
       head + "20-Apr-2024  [0000] " + desc},
      {{counters, "ADDDWNLDCOUNTER"}, head + "20-Apr-2024  " + desc},
      {{counters, "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER", "STRIPDWNLDCOUNTER"},
       head + "20-Apr-2024  " + desc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    // The line ends on both sides make this a check of the full entry line, so a leftover counter
    // or a different column width fails.
    EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("\r\n" + c.Entry + "\r\n"));
  }
  // WRAP keeps its low byte, and 20 to 33 mean 79.
  auto list_with = [&](const std::string& line) {
    // Returns the list produced with one extra setup line. It uses EXPECT_EQ because the ASSERT
    // macros return without a value and do not compile in a function that returns a string.
    testing::RunResult run = bbs.Run(WithBbs({line, "ALLFILE C:\\OUT\\ALL"}));
    EXPECT_EQ(0, run.Status) << run.Output;
    return bbs.Read("out/ALL.LST");
  };
  // A comment line stands in for the WRAP line, which gives the reference list for the default
  // width.
  const std::string plain = list_with("; no wrap");
  EXPECT_EQ(plain, list_with("WRAP 25"));
  EXPECT_EQ(plain, list_with("WRAP 33"));
  // At 44 columns the entry has to break: the description starts at column 34 and has 22
  // characters, so it would reach 56. A value of 300 has the low byte 44 and must give the same
  // list.
  const std::string narrow = list_with("WRAP 44");
  EXPECT_NE(plain, narrow);
  EXPECT_EQ(narrow, list_with("WRAP 300"));
  EXPECT_THAT(narrow, Not(HasSubstr(desc)));
}

// LONGDESC lines add to one set of marker characters.
TEST(AcceptanceSetupValues, LongDescLinesAddUp) {
  SmallBbs bbs;
  // The second and third lines start with a blank and a possible marker character. Whether they
  // count as continued descriptions depends on LONGDESC alone.
  bbs.Dir().Write("A1/FILES.BBS", "ONE.ZIP      desc\r\n +more\r\n |again\r\n");
  const std::string entry = "ONE.ZIP         1536 20-Apr-2024  desc";
  const std::string indent(34, ' ');
  struct Case {
    std::vector<std::string> Lines;
    std::string Part;
  };
  // A line with a known marker loses it and is indented to the description column; a line with an
  // unknown one is copied unchanged. Markers may come from separate lines or from one, and an
  // empty LONGDESC line neither adds to the set nor clears it.
  const std::vector<Case> cases = {
      {{}, testing::CrLf({entry, " +more", " |again"})},
      {{"LONGDESC +"}, testing::CrLf({entry, indent + "more", " |again"})},
      {{"LONGDESC +", "LONGDESC |"}, testing::CrLf({entry, indent + "more", indent + "again"})},
      {{"LONGDESC + |"}, testing::CrLf({entry, indent + "more", indent + "again"})},
      {{"LONGDESC |", "LONGDESC"}, testing::CrLf({entry, " +more", indent + "again"})},
      // FILEDATE 267 keeps 11: a 31-character prefix.
      {{"LONGDESC +", "FILEDATE 267"},
       testing::CrLf({"ONE.ZIP         1536 04/20/24  desc", std::string(31, ' ') + "more"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("\r\n" + c.Part));
  }
}

// Lines that must be accepted: values in range after byte cutting, numbers
// that are not checked, switches with or without a value, the list limit.
TEST(AcceptanceSetupValues, AcceptsEveryValidValue) {
  SmallBbs bbs;
  bbs.Dir().Write("tpl/ADD.TXT", "extra\r\n");
  // Several values sit exactly on a limit after cutting: WRAP 300 is 44, MAXMESSAGESIZE 320 is 64
  // and FILEDATE 267 is 11. The sixth ADDALLFILE names a file that does not exist and still
  // passes, because the first five fill the list. Area numbers out of range and the reversed range
  // 3-1 are accepted here, and the selection test shows that they change nothing.
  const std::vector<std::vector<std::string>> cases = {
      {"WRAP 20"}, {"WRAP 25"}, {"WRAP 300"}, {"WRAP 255"}, {"wrap $4F"},
      {"MAXMESSAGESIZE 64"}, {"MAXMESSAGESIZE 320"}, {"MAXMESSAGESIZE $40"}, {"MAXMESSAGESIZE 0"},
      {"FILEDATE 11"}, {"FILEDATE 267"}, {"FILEDATE 0"}, {"FILENAMECASE 2"},
      {"DEFAULTNEWDAYS -1"},
      {"TYPEOFAREAHEADER junk"}, {"LENGTHDWNLDCOUNTER x"}, {"TOPFILES many"},
      {"TOADDR 2:280/100"}, {"FROMADDR 2:280/100.7"}, {"TOADDR a:b/c.d"}, {"FROMADDR :/"},
      {"ALLPACK arj"}, {"ALLPACK ZIP"}, {"NEWPACK lha"}, {"NEWPACK ARC"}, {"NEWPACK ZOO"},
      {"ALLPACK UC2"}, {"NEWPACK rar"},
      {"KILLALL"}, {"KILLNEW please"}, {"NOTOTALS", "NOAREATOTALS yes"}, {"USEGROUPS"},
      {"INCLGROUPMAXFILES 1-3"}, {"EXCLGROUPMAXFILES 2"},
      {"LONGDESC +|", "BOXCHAR"}, {"BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "ADDDWNLDCOUNTER"},
      {"ADDALLFILE c:\\tpl\\add.txt", "ADDALLFILE C:\\TPL\\ADD.TXT", "ADDALLFILE C:\\TPL\\ADD.TXT",
       "ADDALLFILE C:\\TPL\\ADD.TXT", "ADDALLFILE C:\\TPL\\ADD.TXT", "ADDALLFILE C:\\TPL\\GONE.TXT"},
      {"ADDNEWFILE $[NO_SUCH_TARVEL_VAR]", "ADDNEWFILE C:\\TPL\\ADD.TXT"},
      {"AREATAG NEWFILES", "MISSING <gone>", "SUBJECT New files", "ORIGIN  My BBS", "TONAME All",
       "FROMNAME Sysop"},
      {"FILESBBSPATH C:\\OUT", "PKTPATH c:\\out\\", "TEMPPATH $[TVL_OUT]"},
      {"EXCLAREA 1", "INCLAREA $1"}, {"EXCLAREA 0", "EXCLAREA 70000", "EXCLAREA 3-1"},
  };
  for (const auto& lines : cases) {
    SCOPED_TRACE(::testing::PrintToString(lines));
    // The variable is passed for every case, though it is needed just by the TEMPPATH line.
    testing::RunResult run = bbs.Run(WithBbs(lines), {}, {{"TVL_OUT", "C:\\OUT"}});
    EXPECT_EQ(0, run.Status) << run.Output;
    // A clean status alone would not reveal a message printed on the way, so the output is
    // searched as well.
    EXPECT_THAT(run.Output, Not(HasSubstr("Error")));
  }
}

// ---------------------------------------------------------------------------
// Selection lists, seen through the allfiles list, the FREQ list and the log

struct SelectionCase {
  // Area sets are written the way Which returns them, numbers in rising order with single blanks.
  // The split into Before and After exists because selections made before the area source is open
  // are lost.
  std::vector<std::string> Before;  // lines before the BBS lines
  std::vector<std::string> After;   // lines after them
  std::string Listed;               // areas in the allfiles list
  std::string Freq;                 // areas in the FREQ list
  // The default lets the many cases without a skipped area leave this field out.
  std::string Skipped = "";         // areas shown as "-- Skip --"
};

void CheckSelection(const SmallBbs& bbs, const std::vector<AreaDef>& areas,
                    const std::vector<std::string>& bbs_lines, const SelectionCase& c) {
  // The order is the point of this helper: first the early lines, then the pair that opens the
  // source, then the rest. The two output files come last and are the same for each case.
  std::vector<std::string> lines = c.Before;
  lines.insert(lines.end(), bbs_lines.begin(), bbs_lines.end());
  lines.insert(lines.end(), c.After.begin(), c.After.end());
  lines.push_back("ALLFILE C:\\OUT\\ALL");
  lines.push_back("FREQFILE C:\\OUT\\FREQ.TXT");
  SCOPED_TRACE(::testing::PrintToString(lines));
  testing::RunResult run = bbs.Run(lines);
  // A failed ASSERT leaves this helper and not the calling test, so the remaining cases are still
  // checked.
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(c.Listed, Which(bbs.Read("out/ALL.LST"), NamesOf(areas)));
  EXPECT_EQ(c.Freq, Which(bbs.Read("out/FREQ.TXT"), FreqLinesOf(areas)));
  std::string skipped;
  for (size_t i = 1; i <= areas.size(); ++i) {
    // Every area must have a log line, even a skipped one. A missing line comes back empty and
    // fails the StartsWith check.
    std::string line = LogLineOf(run.Output, int(i));
    EXPECT_THAT(line, StartsWith("Processing : "));
    if (line.find("-- Skip --") == std::string::npos) continue;
    const std::string& name = areas[i - 1].Name;
    // The name is padded to 40 columns before the status, so names in these tables must not be
    // longer than that.
    EXPECT_THAT(line, EndsWith(" - " + name + std::string(40 - name.size(), ' ') + "-- Skip --"));
    if (!skipped.empty()) skipped += ' ';
    skipped += std::to_string(i);
  }
  EXPECT_EQ(c.Skipped, skipped);
}

TEST(AcceptanceSelection, AreaListsPickTheAreasOfEachOutput) {
  SmallBbs bbs;
  // EXCL and INCL act on all outputs, EXCLAREA on the file lists and EXCLFREQ on the request list.
  // Lines work in order, so a later INCLAREA restores an area and a later EXCLAREA removes it
  // again. "Skip" appears when the area, packet and index selections all leave an area out; it can
  // still be in the request list. In the long value twenty 1s and their blanks fill the 39
  // characters. The last two cases set exclusions too early and lose them.
  const std::vector<SelectionCase> cases = {
      {{}, {}, "1 2 3", "1 2 3"},
      {{}, {"EXCL 1-200", "INCL 2"}, "2", "2", "1 3"},
      {{}, {"EXCLAREA 1 3"}, "2", "1 2 3"},
      {{}, {"EXCLAREA 3 1-2"}, "", "1 2 3"},
      {{}, {"EXCLAREA 3-1"}, "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA 0", "EXCLAREA 2001", "EXCLAREA 70000"}, "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA 1--2"}, "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA $2"}, "1 3", "1 2 3"},
      {{}, {"EXCLAREA +2"}, "1 3", "1 2 3"},
      {{}, {"EXCLAREA $1-$2"}, "3", "1 2 3"},
      {{}, {"EXCLAREA    2   "}, "1 3", "1 2 3"},
      // Only 39 characters of value: the trailing 3 is cut off.
      {{}, {"EXCLAREA 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 3"}, "2 3", "1 2 3"},
      {{}, {"EXCLFREQ 2"}, "1 2 3", "1 3"},
      {{}, {"EXCLAREA 2", "EXCLPKT 2", "EXCLFILESIDXPB 2"}, "1 3", "1 2 3", "2"},
      {{}, {"EXCLAREA 2", "EXCLPKT 2"}, "1 3", "1 2 3"},
      {{}, {"EXCL 2"}, "1 3", "1 3", "2"},
      {{}, {"EXCL 1-3", "INCLFREQ 1-3"}, "", "1 2 3", "1 2 3"},
      {{}, {"EXCLAREA 1-3", "INCLAREA 2"}, "2", "1 2 3"},
      {{}, {"INCLAREA 2", "EXCLAREA 1-3"}, "", "1 2 3"},
      {{}, {"EXCLCDROM 1-3", "INCLCDROM 0"}, "1 2 3", "1 2 3"},
      {{"EXCLAREA 2", "EXCL 3"}, {}, "1 2 3", "1 2 3"},
      {{"BBS FLSEARCH.CTL", "EXCLAREA 2"}, {}, "1 2 3", "1 2 3"},
  };
  for (const SelectionCase& c : cases) {
    CheckSelection(bbs, kAreas, {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS"}, c);
  }
  // The other order of the two BBS lines opens the same source.
  CheckSelection(bbs, kAreas, {"BBSPATH C:\\BBS", "BBS FLSEARCH.CTL"},
                 {{}, {"EXCLAREA 2"}, "1 3", "1 2 3"});
}

// Once the area source is open, a later BBS or BBSPATH line may be refused
// or ignored, but the areas must still come from the source that was opened.
TEST(AcceptanceSelection, ALaterSourceLineCannotSwitchTheSource) {
  SmallBbs bbs;
  // Gives C:\PB a file that the other area format could read, so a program that did switch its
  // source would have something to switch to.
  bbs.Dir().Write("pb/FILECFG.PRO", std::string(266, '\0'));
  for (const std::string& line : {std::string("BBS PROBOARD200"), std::string("BBSPATH C:\\PB")}) {
    SCOPED_TRACE(line);
    testing::RunResult run = bbs.Run(WithBbs({line, "ALLFILE C:\\OUT\\ALL"}));
    if (run.Status == 0) {
      EXPECT_EQ("1 2 3", Which(bbs.Read("out/ALL.LST"), NamesOf(kAreas)));
    } else {
      EXPECT_THAT(run.Output, HasSubstr("\nAt Line #3 : " + line + "\n"));
      EXPECT_TRUE(fs::is_empty(bbs.Path("out")));
    }
  }
}

// A ProBoard 2.00 FILECFG.PRO of four areas, 266-byte records.
std::string FileCfgRecord(const std::string& name, const std::string& dir, int access,
                          std::vector<int> groups, bool all_groups) {
  // The record starts as zeros, so each text written into it is followed by a zero byte and unset
  // fields read as 0.
  std::string r(266, '\0');
  // Replacing as many bytes as the text has keeps the length at 266 and the later offsets valid.
  // The name must stay below 80 bytes, because the list path starts there.
  r.replace(0, name.size(), name);
  const std::string list = "C:\\" + dir + "\\FILES.BBS";
  r.replace(80, list.size(), list);
  const std::string path = "C:\\" + dir + "\\";
  r.replace(160, path.size(), path);
  // The access level is stored as 16 bits with the low byte first, so 10 becomes the bytes 10 and
  // 0.
  r[240] = char(access & 0xFF);
  r[241] = char(access >> 8);
  // There is room for four groups, at offsets 253 to 256. A fifth would land on the flag for all
  // groups at 257.
  for (size_t i = 0; i < groups.size(); ++i) r[253 + i] = char(groups[i]);
  r[257] = all_groups ? 1 : 0;
  return r;
}

// Areas: 1 in group 5; 2 in groups 5 and 7; 3 in every group; 4 in none.
TEST(AcceptanceSelection, GroupListsWithProBoard) {
  SmallBbs bbs;
  std::vector<AreaDef> areas = kAreas;
  // The fourth area belongs to no group and is needed to show what USEGROUPS does to such an area.
  // It goes into a copy, so kAreas stays as the other tests expect it.
  areas.push_back({"A4", "Delta Docs", "FOUR.ZIP", 100, 1});
  bbs.MakeArea(areas[3]);
  // The record order sets the area numbers. In the second record the groups stand between zeros,
  // so a reader that stopped at the first 0 would miss both.
  bbs.Dir().Write("bbs/FILECFG.PRO", FileCfgRecord(areas[0].Name, "A1", 10, {5}, false) +
                                         FileCfgRecord(areas[1].Name, "A2", 10, {0, 7, 5, 0}, false) +
                                         FileCfgRecord(areas[2].Name, "A3", 10, {}, true) +
                                         FileCfgRecord(areas[3].Name, "A4", 10, {}, false));
  // Without USEGROUPS the group lists have no effect; with it, area 4 is skipped for having no
  // group. Excluding 5 drops area 1, but area 2 stays through group 7 until that is excluded as
  // well. Area 3 belongs to all groups and survives even the exclusion of 1-1040. INCLAREA cannot
  // bring back an area its groups rule out. The last case shows that USEGROUPS itself outlasts the
  // opening of the source.
  const std::vector<SelectionCase> cases = {
      {{}, {}, "1 2 3 4", "1 2 3 4"},
      {{}, {"EXCLGROUPLIST 5"}, "1 2 3 4", "1 2 3 4"},
      {{}, {"USEGROUPS"}, "1 2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPLIST 5"}, "2 3", "1 2 3", "4"},
      {{"USEGROUPS"}, {"EXCLGROUPLIST 5 7"}, "3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPFREQ 7"}, "1 2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPFREQ 5"}, "1 2 3", "2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUP 5"}, "2 3", "2 3", "1 4"},
      {{}, {"USEGROUPS", "EXCLGROUP 5", "INCLGROUPFREQ 5"}, "2 3", "1 2 3", "1 4"},
      {{}, {"USEGROUPS", "EXCLGROUPLIST 1-1040", "INCLGROUPLIST 7"}, "2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "EXCLGROUPLIST $5", "INCLAREA 1-4"}, "2 3", "1 2 3", "4"},
      {{}, {"USEGROUPS", "INCLGROUPLIST 1-1040", "EXCLAREA 2"}, "1 3", "1 2 3", "4"},
      // Group lines before the area source is open are wiped when it opens.
      {{"USEGROUPS", "EXCLGROUPLIST 5 7"}, {}, "1 2 3", "1 2 3", "4"},
  };
  for (const SelectionCase& c : cases) {
    CheckSelection(bbs, areas, {"BBS PROBOARD200", "BBSPATH C:\\BBS"}, c);
  }
  // ProBoard 1.30 has no groups.
  CheckSelection(bbs, areas, {"BBS PROBOARD130", "BBSPATH C:\\BBS"},
                 {{}, {"USEGROUPS", "EXCLGROUPLIST 5"}, "1 2 3 4", "1 2 3 4"});
}

// FILES.IDX is written for ProBoard only; FILEBASEPATH outside RemoteAccess
// 2.x leaves the areas to the FILES.BBS lister.
TEST(AcceptanceSelection, ProBoardOnlyOutputsAndFileBaseMode) {
  SmallBbs bbs;
  bbs.Dir().Write("bbs/FILECFG.PRO", FileCfgRecord(kAreas[0].Name, "A1", 10, {5}, false));
  // An empty directory: if the file-database mode were switched on by mistake, no descriptions
  // could be found in it.
  bbs.Dir().MakeDir("fdb");
  struct Case {
    std::string Bbs;
    bool Index;
  };
  for (const Case& c : std::vector<Case>{{"PROBOARD200", true}, {"PROBOARD130", true},
                                         {"FLSEARCH.CTL", false}}) {
    SCOPED_TRACE(c.Bbs);
    // The index file of one case must not be taken for the result of the next.
    fs::remove_all(bbs.Path("out"));
    bbs.Dir().MakeDir("out");
    testing::RunResult run = bbs.Run({"BBS " + c.Bbs, "BBSPATH C:\\BBS", "FILEBASEPATH C:\\FDB",
                                      "FILESIDX C:\\OUT\\FILES.IDX", "ALLFILE C:\\OUT\\ALL"});
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(c.Index, bbs.Exists("out/FILES.IDX"));
    // The percentage in the log shows that the area was really processed, and the description
    // below shows that it came from FILES.BBS.
    EXPECT_THAT(LogLineOf(run.Output, 1), HasSubstr("(100%"));
    EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("Files of Alpha Uploads"));
  }
}

// Puts a text in the form these records use, one length byte and then the characters. One byte can
// hold lengths up to 255.
std::string LengthPrefixed(const std::string& text) { return char(text.size()) + text; }

// FILEBASEPATH turns file-database mode on only for RemoteAccess 2.x; for
// RemoteAccess 1.11 the directory serves as the alternate FILES.BBS place.
TEST(AcceptanceSelection, FileBasePathOutsideTheFileDatabase) {
  SmallBbs bbs;
  // One record each for the two formats, 126 and 168 bytes long, with everything not set below
  // left at zero.
  std::string ra111(126, '\0'), ra200(168, '\0');
  // The counts include the length byte: 14 for the 13 letters of the name and 7 for the 6 of the
  // path. They must match the inserted text, or the record would change its size and the following
  // offsets would move.
  ra111.replace(0, 14, LengthPrefixed("Alpha Uploads"));
  ra111.replace(32, 7, LengthPrefixed("C:\\A1\\"));
  ra200.replace(4, 14, LengthPrefixed("Alpha Uploads"));
  ra200.replace(46, 7, LengthPrefixed("C:\\A1\\"));
  bbs.Dir().Write("ra111/FILES.RA", ra111);
  bbs.Dir().Write("ra200/FILES.RA", ra200);
  // The alternate list is found by area number, hence the extension 1. It names the same ONE.ZIP,
  // so the description tells which list was used.
  bbs.Dir().Write("fdb/FILES.1", "ONE.ZIP      From the alternate list\r\n");
  struct Case {
    std::vector<std::string> Lines;
    std::string Status;  // end of the log line of area 1
    std::string Description;
  };
  // With the older format FILEBASEPATH and FILESBBSPATH give the same result. With the 2.x format
  // FILEBASEPATH asks for a database that is not there, so the area has no list, and a
  // FILESBBSPATH line after it does not change that.
  const std::vector<Case> cases = {
      {{"BBS REMOTEACCESS111", "BBSPATH C:\\RA111"}, "(100%)", "Files of Alpha Uploads"},
      {{"BBS REMOTEACCESS111", "BBSPATH C:\\RA111", "FILEBASEPATH C:\\FDB"}, "(100%)",
       "From the alternate list"},
      {{"BBS REMOTEACCESS111", "BBSPATH C:\\RA111", "FILESBBSPATH C:\\FDB"}, "(100%)",
       "From the alternate list"},
      {{"BBS REMOTEACCESS200", "BBSPATH C:\\RA200", "FILEBASEPATH C:\\FDB"}, "-- No List --", ""},
      // File-database mode stays on once FILEBASEPATH has been seen.
      {{"BBS REMOTEACCESS200", "BBSPATH C:\\RA200", "FILEBASEPATH C:\\FDB",
        "FILESBBSPATH C:\\FDB"},
       "-- No List --", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = c.Lines;
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_THAT(LogLineOf(run.Output, 1), EndsWith(c.Status));
    // Cases that end without a list have no description to look for, so the log line is their
    // whole check.
    if (!c.Description.empty()) {
      EXPECT_THAT(bbs.Read("out/ALL.LST"), HasSubstr("20-Apr-2024  " + c.Description + "\r\n"));
    }
  }
}

// ---------------------------------------------------------------------------
// The area loop as the log, the FREQ list and the missing-file list show it

TEST(AcceptanceAreaLoop, BlankNamesMissingDirectoriesAndCdRomAreas) {
  SmallBbs bbs;
  // The empty second line still uses up a number, so Gone Area is area 3 and Charlie Tools area 4.
  // The directory C:\GONE is not created.
  bbs.Dir().Write("bbs/FLSEARCH.CTL",
                  "C:\\A1 10 Alpha Uploads\r\n\r\nC:\\GONE 10 Gone Area\r\n"
                  "C:\\A3 10 Charlie Tools\r\n");
  struct Case {
    std::vector<std::string> Lines;
    std::string Gone;  // status of area 3
  };
  // The status of area 3 depends on how far it gets. Normally the missing directory stops it;
  // marked as a CD-ROM area it passes that check and then has no list; and when all three
  // selections exclude it, it is skipped before its directory matters.
  for (const Case& c : std::vector<Case>{{{}, "-- No Path --"},
                                         {{"INCLCDROM 3"}, "-- No List --"},
                                         {{"EXCLAREA 3", "EXCLPKT 3", "EXCLFILESIDXPB 3"},
                                          "-- Skip --"}}) {
    SCOPED_TRACE(::testing::PrintToString(c.Lines));
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("FREQFILE C:\\OUT\\FREQ.TXT");
    lines.push_back("ALLFILE C:\\OUT\\ALL");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ("", LogLineOf(run.Output, 2));
    // Gone Area has 9 characters, so 31 blanks fill the 40 columns in front of the status.
    EXPECT_EQ("Processing :     3 - Gone Area" + std::string(31, ' ') + c.Gone,
              LogLineOf(run.Output, 3));
    EXPECT_THAT(LogLineOf(run.Output, 4), StartsWith("Processing :     4 - Charlie Tools "));
    // The request list names the missing directory in every case, even when the area is skipped.
    // The blank area adds no line.
    EXPECT_EQ("C:\\A1\\\r\nC:\\GONE\\\r\nC:\\A3\\\r\n", bbs.Read("out/FREQ.TXT"));
    // These numbers are positions in the marker list given here, so 3 means Charlie Tools,
    // although the program counts it as area 4.
    EXPECT_EQ("1 3", Which(bbs.Read("out/ALL.LST"), {"Alpha Uploads", "Gone Area", "Charlie Tools"}));
  }
}

TEST(AcceptanceAreaLoop, MissingFileListGrowsUnlessKilledAndEmptySideListsVanish) {
  SmallBbs bbs;
  // LOST.ZIP is listed but not on disk, which makes it the one entry for the missing-file list.
  bbs.Dir().Write("A1/FILES.BBS", "ONE.ZIP      Here\r\nLOST.ZIP     Not here\r\n");
  const std::string old_line = "an older missing line\r\n";
  struct Case {
    std::vector<std::string> Lines;
    bool KeepsOld;
  };
  for (const Case& c : std::vector<Case>{{{}, true}, {{"KILLMISSINGFILE"}, false}}) {
    // The old content is written anew for each case, because the first run adds to the file.
    bbs.Dir().Write("out/MISS.TXT", old_line);
    std::vector<std::string> lines = WithBbs(c.Lines);
    lines.push_back("MISSINGFILE C:\\OUT\\MISS.TXT");
    testing::RunResult run = bbs.Run(lines);
    ASSERT_EQ(0, run.Status) << run.Output;
    const std::string missing = bbs.Read("out/MISS.TXT");
    // Searching backwards from position 0 can match just at the start, so this asks whether the
    // file begins with the old line.
    EXPECT_EQ(c.KeepsOld, missing.rfind(old_line, 0) == 0) << missing;
    EXPECT_THAT(missing, HasSubstr("LOST.ZIP"));
    // Two lines when the old one is kept and one when it is dropped, so LOST.ZIP is reported
    // exactly once.
    EXPECT_EQ(c.KeepsOld ? 2u : 1u, size_t(std::count(missing.begin(), missing.end(), '\n')));
  }
  // Nothing missing, nothing requested: both side lists are removed.
  bbs.Dir().Write("A1/FILES.BBS", "ONE.ZIP      Here\r\n");
  // Removes what the second case left, so the check at the end concerns this run alone.
  fs::remove(bbs.Path("out/MISS.TXT"));
  // All three areas are excluded from the request list and no file is missing. Both lists
  // therefore stay empty, and empty ones must not remain on disk.
  testing::RunResult run = bbs.Run(WithBbs({"EXCLFREQ 1-3", "MISSINGFILE C:\\OUT\\MISS.TXT",
                                            "KILLMISSINGFILE", "FREQFILE C:\\OUT\\FREQ.TXT"}));
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_FALSE(bbs.Exists("out/MISS.TXT"));
  EXPECT_FALSE(bbs.Exists("out/FREQ.TXT"));
}

TEST(AcceptanceAreaLoop, NormalRunEndsWithoutMessage) {
  SmallBbs bbs;
  testing::RunResult run = bbs.Run(WithBbs({"ALLFILE C:\\OUT\\ALL", "NEWFILE C:\\OUT\\NEW"}));
  EXPECT_EQ(0, run.Status);
  EXPECT_THAT(run.Output, Not(HasSubstr("Error")));
  // The exit code line belongs to runs that end with an error, so a normal run must not print it.
  EXPECT_THAT(run.Output, Not(HasSubstr("Exit code")));
  EXPECT_THAT(run.Output, HasSubstr("Reading setup file (TARVEL.CTL) ...(done)"));
  // Area numbers start at 1 and the table at 0. The five blanks before the number in the expected
  // text are right for one-digit numbers, which is enough for three areas.
  for (int i = 1; i <= 3; ++i) {
    const std::string& name = kAreas[size_t(i - 1)].Name;
    EXPECT_THAT(LogLineOf(run.Output, i),
                StartsWith("Processing :     " + std::to_string(i) + " - " + name +
                           std::string(40 - name.size(), ' ') + "(100%"));
  }
}

}  // namespace
}  // namespace tarvel
