// config_reader_test.cpp -- Reading configuration texts into the record, and their errors.
#include "config/config_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "areas/area_source.h"
#include "driver/exit_procedure.h"
#include "platform/host.h"
#include "test_support.h"
#include "util/config_record.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using ::testing::EndsWith;
using ::testing::Not;

/// A scratch directory that is the working directory while a test runs, so
/// configuration texts can name files and directories relatively.
class ConfigFileTest : public ::testing::Test {
 protected:
  // The reader works on process-wide globals, so every test starts from fresh copies of them and a
  // reset area source; anything left from an earlier test would otherwise count as read from the
  // text.
  void SetUp() override {
    Config = ConfigRecord{};
    Derived = ConfigCompanions{};
    Exit = ExitState{};
    ResetAreaSource();
    // Must be taken before the switch below, since TearDown returns to it. The working directory
    // belongs to the whole process, not to the fixture.
    saved_cwd_ = fs::current_path();
    fs::current_path(dir_.Path());
    dir_.MakeDir("files");
    dir_.MakeDir("bbs");
    dir_.Write("bbs/filecfg.dat", "");  // a QuickBBS without areas
    // Lower case on disk on purpose: the tests expect the stored name HEAD.ASC, so the file is
    // found only by a lookup that ignores case.
    dir_.Write("head.asc", "head\r\n");
  }
  // Leaves the scratch directory while dir_ still exists; the fixture's members are destroyed only
  // after TearDown.
  void TearDown() override {
    fs::current_path(saved_cwd_);
    ResetAreaSource();
  }

  /// Reads the text as TARVEL.CTL of the working directory; 0 or the code
  /// the run ended with.
  int Read(std::string_view text) {
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // reader opens it. Binary mode keeps the line ends as the test wrote them, and each call
    // replaces the file of the call before.
    std::ofstream(fs::current_path() / "TARVEL.CTL", std::ios::binary) << text;
    // Set again on every call, because the reader leaves the expanded name in it.
    name_ = "TARVEL.CTL";
    try {
      // An error in the text surfaces as a RunEnded exception, which is turned into a return value
      // here. Config, Derived and Exit are not reset by this helper: a test that reads several
      // texts must clear what it depends on.
      ReadConfiguration(name_);
    } catch (const RunEnded& ended) {
      os_error_ = ended.OsError;
      return ended.Code;
    }
    // Reached only when the reader returned normally, so 0 stands for a configuration read to its
    // end.
    return 0;
  }

  testing::ScratchDir dir_;
  fs::path saved_cwd_;
  // After Read it holds the name as the reader left it, which lets a test check the expansion.
  std::string name_;
  int os_error_ = 0;
};

/// The exit messages come from the exit procedure; until it is built its
/// stand-in returns nothing and the message checks wait for it.
bool MessagesAvailable() { return !ExitMessageText(430).empty(); }

// One text and the check of its outcome. Check is a function because the table is built before
// anything is read; the fields have to be looked at after the case's own Read.
struct FieldCase {
  const char* Title;
  std::string Text;  // "BBS QUICKBBS276" is added at the end
  std::function<void()> Check;
};

TEST_F(ConfigFileTest, ReadsEveryKeywordFamilyIntoTheRecord) {
  ::setenv("TVCFGDIR", dir_.Path().c_str(), 1);
  ::setenv("TVFREQ", "Lists/Freq", 1);
  // Longer than both limits it is used against: the 40 characters of a raw value and
  // kNameCapacity.
  const std::string long_text(50, 'x');
  // Lambdas that need dir_ capture by reference, which works because the table is used up within
  // this test.
  const std::vector<FieldCase> cases = {
      {"defaults and the after-reading values", "",
       [] {
         // Compared with a fresh record, so these checks show that the reader leaves the fields
         // alone without pinning the default texts here.
         ConfigRecord defaults;
         EXPECT_EQ(kQuickBbs276, Config.BbsType);
         EXPECT_EQ(defaults.BBSNAME, Config.BBSNAME);
         EXPECT_EQ(defaults.ORIGIN, Config.ORIGIN);
         EXPECT_EQ(defaults.MISSING, Config.MISSING);
         EXPECT_EQ(30, Config.NEWDAYS);
         EXPECT_EQ(14, Config.DEFAULTNEWDAYS);
         EXPECT_EQ(16, Config.MAXMESSAGESIZE);
         EXPECT_EQ(79, Config.WRAP);
         EXPECT_EQ(3, Config.NOTATION);
         EXPECT_EQ(2, Config.LENGTHDWNLDCOUNTER);
         EXPECT_TRUE(Config.GroupsOff);
         EXPECT_FALSE(Derived.AllListWanted);
         EXPECT_FALSE(Derived.NewListWanted);
         EXPECT_EQ(34, Derived.DescriptionColumn);
         EXPECT_EQ(kWorkBufferSize, Derived.WorkBuffer.size());
         // A packed name is derived only from a given ALLFILE; with no list named it stays empty.
         EXPECT_TRUE(Config.COMPALLFILE.empty());
       }},
      {"comments, blank lines, TABs and letter case",
       "; NEWDAYS 1\n   ;NEWDAYS 2\n\n\tnewDays\t7\n\t; NEWDAYS 3\n",
       [] { EXPECT_EQ(7, Config.NEWDAYS); }},
      {"the last line wins", "NEWDAYS 7\nNEWDAYS 9\n", [] { EXPECT_EQ(9, Config.NEWDAYS); }},
      {"text form keeps inner spaces, plain form drops them",
       "BBSNAME    My  Own   BBS   \nAREATAG my files.area\nMISSING < gone >\n",
       [] {
         // Blanks before and after the value are dropped in the text form too; only those between
         // words and the letter case stay.
         EXPECT_EQ("My  Own   BBS", Config.BBSNAME);
         // The plain form removes the blank in "my files.area" and upper-cases the rest.
         EXPECT_EQ("MYFILES.AREA", Config.AREATAG);
         EXPECT_EQ("<GONE>", Config.MISSING);
       }},
      {"raw value cut to 40 with its separating spaces",
       "SUBJECT " + long_text + "\nORIGIN   " + long_text + "\nTONAME " + long_text + "\n",
       [&] {
         // The 40 characters include the blanks after the keyword: one blank leaves 39 for
         // SUBJECT, three leave 37 for ORIGIN. TONAME is then shortened further to its field's
         // capacity.
         EXPECT_EQ(std::string(39, 'x'), Config.SUBJECT);
         EXPECT_EQ(std::string(37, 'x'), Config.ORIGIN);
         EXPECT_EQ(std::string(kNameCapacity, 'x'), Config.TONAME);
       }},
      {"numbers: hexadecimal, sign, one-byte truncation and WRAP",
       "MAXMESSAGESIZE $20\nNEWDAYS -1\nDEFAULTNEWDAYS +7\nFILENAMECASE $Ff\nWRAP 300\n",
       [] {
         EXPECT_EQ(32, Config.MAXMESSAGESIZE);
         // The field is one byte, so -1 wraps to 255.
         EXPECT_EQ(255, Config.NEWDAYS);
         EXPECT_EQ(7, Config.DEFAULTNEWDAYS);
         EXPECT_EQ(255, Config.FILENAMECASE);
         // 300 - 256 = 44. The default rule looks at this truncated value, and 44 lies above 33,
         // so it is kept.
         EXPECT_EQ(44, Config.WRAP);
       }},
      {"WRAP from 20 to 33 means the default", "WRAP 25\n", [] { EXPECT_EQ(79, Config.WRAP); }},
      {"WRAP 276 is stored as 20 and so means the default", "WRAP 276\n",
       [] { EXPECT_EQ(79, Config.WRAP); }},
      {"WRAP 34 and MAXMESSAGESIZE 64 are the edges", "WRAP 34\nMAXMESSAGESIZE 64\n",
       [] {
         // 33 would still be replaced by 79, and a size of 65 ends the run with code 554.
         EXPECT_EQ(34, Config.WRAP);
         EXPECT_EQ(64, Config.MAXMESSAGESIZE);
       }},
      {"numbers without a check store 0 for a word",
       "TYPEOFAREAHEADER 2\nTYPEOFAREAHEADER two\nLENGTHDWNLDCOUNTER x\n",
       [] {
         // The second line overwrites the 2 with 0: a word is not skipped, it counts as zero.
         EXPECT_EQ(0, Config.TYPEOFAREAHEADER);
         // A zero does not survive here; the field ends with the same 2 as when the keyword is
         // absent.
         EXPECT_EQ(2, Config.LENGTHDWNLDCOUNTER);
       }},
      {"LENGTHDWNLDCOUNTER given", "LENGTHDWNLDCOUNTER 5\n",
       [] { EXPECT_EQ(5, Config.LENGTHDWNLDCOUNTER); }},
      {"TOPFILES: the first non-zero value wins",
       "TOPFILES 0\nTOPFILES many\nTOPFILES 256\nTOPFILES 20\nTOPFILES 30\n",
       [] { EXPECT_EQ(20, Config.TOPFILES); }},
      {"TOPFILES above 100 is lowered", "TOPFILES 250\n", [] { EXPECT_EQ(100, Config.TOPFILES); }},
      {"FILEDATE 11 moves the description column", "FILEDATE 11\n",
       [] { EXPECT_EQ(31, Derived.DescriptionColumn); }},
      {"FILEDATE 6 keeps it", "FILEDATE 6\n", [] { EXPECT_EQ(34, Derived.DescriptionColumn); }},
      {"FILEDATE 9", "FILEDATE 9\n", [] { EXPECT_EQ(32, Derived.DescriptionColumn); }},
      {"FILEDATE 8", "FILEDATE 8\n", [] { EXPECT_EQ(33, Derived.DescriptionColumn); }},
      {"NOTATION by its first letter", "NOTATION kilobytes\n", [] { EXPECT_EQ(2, Config.NOTATION); }},
      {"NOTATION: other letters and nothing change nothing", "NOTATION b\nNOTATION xyz\nNOTATION\n",
       [] { EXPECT_EQ(1, Config.NOTATION); }},
      {"archivers", "ALLPACK rar\nNEWPACK Arj\n",
       [] {
         // Archiver names are matched without regard to case: "rar" and "Arj" are both accepted.
         EXPECT_EQ(Archiver::Rar, Config.ALLPACK);
         EXPECT_EQ(Archiver::Arj, Config.NEWPACK);
       }},
      {"character sets add up; counters take one character",
       "LONGDESC +|\nLONGDESC !\nLONGDESC\nBOXCHAR \xC4\xB3\nBEGDWNLDCOUNTER [x\nENDDWNLDCOUNTER ]\n",
       [] {
         // Two characters from the first line, one from the second and none from the empty third:
         // each line adds to the set instead of replacing it.
         EXPECT_EQ(3u, Config.LONGDESC.count());
         EXPECT_TRUE(Config.LONGDESC.test('+') && Config.LONGDESC.test('|') &&
                     Config.LONGDESC.test('!'));
         EXPECT_EQ(2u, Config.BOXCHAR.count());
         // Both characters lie above 127, so the reader has to index the set with an unsigned
         // byte; a signed char would give a negative index.
         EXPECT_TRUE(Config.BOXCHAR.test(0xC4) && Config.BOXCHAR.test(0xB3));
         // Given "[x", only the first character is kept.
         EXPECT_EQ("[", Config.BEGDWNLDCOUNTER);
         EXPECT_EQ("]", Config.ENDDWNLDCOUNTER);
       }},
      {"switches, with and without a value",
       "KILLMISSINGFILE\nKILLTEXT no\nKILLMISS\nNOTOTALS\nNOAREATOTALS\nEXCLDEFAULTAREAHDR\n"
       "STRIPDWNLDCOUNTER\nFILLSPACEDWNLDCOUNTER\nKILLALL\nKILLNEW\nALLSFX\nNEWSFX\n"
       "STRIPLEADING\nADDHEADER\nUSEGROUPS\n",
       [] {
         // Presence alone turns a switch on; its value is not read, so "KILLTEXT no" sets the flag
         // as well.
         for (bool flag : {Config.KILLMISSINGFILE, Config.KILLTEXT, Config.KILLMISS,
                           Config.NOTOTALS, Config.NOAREATOTALS, Config.EXCLDEFAULTAREAHDR,
                           Config.STRIPDWNLDCOUNTER, Config.FILLSPACEDWNLDCOUNTER, Config.KILLALL,
                           Config.KILLNEW, Config.ALLSFX, Config.NEWSFX, Config.STRIPLEADING,
                           Config.ADDHEADER}) {
           EXPECT_TRUE(flag);
         }
         // USEGROUPS works in the other direction: it clears a flag that is on by default.
         EXPECT_FALSE(Config.GroupsOff);
       }},
      {"packet password keeps its case and eight characters; host paths; JSON list",
       "PKTPASSWORD  Se cret99xyz\nHOSTPATHS\nJSONFILE $[tvfreq].jsonl\n",
       [] {
         // The leading blanks go, the inner one stays and counts: S, e, blank, c, r, e, t, 9 are
         // the eight characters.
         EXPECT_EQ("Se cret9", Config.PKTPASSWORD);
         EXPECT_TRUE(Config.HOSTPATHS);
         // The variable is found though written in lower case. Its value goes in with its own
         // case, while the text around it is upper-cased, hence "Lists/Freq" next to ".JSONL".
         EXPECT_EQ("Lists/Freq.JSONL", Config.JSONFILE);
       }},
      {"the new keywords are off by default", "",
       [] {
         EXPECT_EQ("", Config.PKTPASSWORD);
         EXPECT_FALSE(Config.HOSTPATHS);
         EXPECT_EQ("", Config.JSONFILE);
       }},
      {"ADDDWNLDCOUNTER needs both marker characters", "ADDDWNLDCOUNTER\nBEGDWNLDCOUNTER [\n",
       [] { EXPECT_FALSE(Config.ADDDWNLDCOUNTER); }},
      {"ADDDWNLDCOUNTER with both markers", "ADDDWNLDCOUNTER\nBEGDWNLDCOUNTER [\nENDDWNLDCOUNTER ]\n",
       [] { EXPECT_TRUE(Config.ADDDWNLDCOUNTER); }},
      {"stripping wins over adding",
       "ADDDWNLDCOUNTER\nSTRIPDWNLDCOUNTER\nBEGDWNLDCOUNTER [\nENDDWNLDCOUNTER ]\n",
       [] { EXPECT_FALSE(Config.ADDDWNLDCOUNTER); }},
      {"addresses", "TOADDR 2:280/100\nFROMADDR $2:280/ 7.5\n",
       [] {
         // "$2" is hexadecimal 2, and the blank before the 7 is dropped before the parts are
         // split. An address without a point gets point 0.
         EXPECT_EQ(2, Config.TOADDR.Zone);
         EXPECT_EQ(280, Config.TOADDR.Net);
         EXPECT_EQ(100, Config.TOADDR.Node);
         EXPECT_EQ(0, Config.TOADDR.Point);
         EXPECT_EQ(2, Config.FROMADDR.Zone);
         EXPECT_EQ(7, Config.FROMADDR.Node);
         EXPECT_EQ(5, Config.FROMADDR.Point);
       }},
      {"address parts that are no number become 0", "TOADDR 2:net/70000.x\n",
       [] {
         EXPECT_EQ(2, Config.TOADDR.Zone);
         EXPECT_EQ(0, Config.TOADDR.Net);
         // The part is cut to 16 bits, 70000 - 65536 = 4464. Bad parts are tolerated like this,
         // while missing or misplaced separators end the run with 550 or 551.
         EXPECT_EQ(uint16_t(70000), Config.TOADDR.Node);
         EXPECT_EQ(0, Config.TOADDR.Point);
       }},
      {"directories get their backslash and environment references",
       "TEMPPATH files\nPKTPATH $[TVCFGDIR]\\bbs\nFILESBBSPATH files\\\n",
       [&] {
         // A backslash is added only when it is missing: FILESBBSPATH, already ending in one, does
         // not get a second.
         EXPECT_EQ("FILES\\", Config.TEMPPATH);
         // The directory from the variable keeps its case and only the typed "\bbs" is
         // upper-cased.
         EXPECT_EQ(dir_.Path().string() + "\\BBS\\", Config.PKTPATH);
         EXPECT_EQ("FILES\\", Config.FILESBBSPATH);
         EXPECT_FALSE(Config.FileDatabaseMode);
       }},
      {"FILEBASEPATH turns file-database mode on for good",
       "FILEBASEPATH files\nFILESBBSPATH bbs\n",
       [] {
         // The later FILESBBSPATH line replaces the directory but does not switch the mode back
         // off.
         EXPECT_TRUE(Config.FileDatabaseMode);
         EXPECT_EQ("BBS\\", Config.FILESBBSPATH);
       }},
      {"existing templates, found without regard to case", "ALLHEAD head.asc\nPKTTAIL Head.Asc\n",
       [] {
         // The stored name is the upper-cased text of the line, not the spelling found on disk.
         EXPECT_EQ("HEAD.ASC", Config.ALLHEAD);
         EXPECT_EQ("HEAD.ASC", Config.PKTTAIL);
       }},
      {"output names: environment references, no check",
       "FREQFILE $[tvfreq].txt\nMISSINGFILE out\\missing.txt\nCOMPALLFILE $[TVFREQ]\n"
       "FILESIDX x:\\files.idx\nAREAOVERVIEW ov\nTOPDOWNLOAD top\n",
       [] {
         EXPECT_EQ("Lists/Freq.TXT", Config.FREQFILE);
         EXPECT_EQ("OUT\\MISSING.TXT", Config.MISSINGFILE);
         // This keyword does not resolve references, so the text stays as written, unlike FREQFILE
         // with the same variable.
         EXPECT_EQ("$[TVFREQ]", Config.COMPALLFILE);
         EXPECT_EQ("X:\\FILES.IDX", Config.FILESIDX);
         EXPECT_EQ("OV", Config.AREAOVERVIEW);
         EXPECT_EQ("TOP", Config.TOPDOWNLOAD);
       }},
      {"ALLFILE becomes a full .LST name; COMPALLFILE follows it", "ALLFILE lists\\allfiles.txt\n",
       [&] {
         // The relative name is made a full path, upper-cased, and its .txt is replaced by .LST.
         EXPECT_THAT(Config.ALLFILE, StartsWith(UpperCase(dir_.Path().string())));
         EXPECT_THAT(Config.ALLFILE, EndsWith("ALLFILES.LST"));
         // With no COMPALLFILE line the packed name copies the finished list name, so it has to be
         // derived after that name is complete.
         EXPECT_EQ(Config.ALLFILE, Config.COMPALLFILE);
         EXPECT_TRUE(Derived.AllListWanted);
         EXPECT_FALSE(Derived.NewListWanted);
       }},
      {"NEWFILE keeps its own packed name", "NEWFILE new\nCOMPNEWFILE new.zip\n",
       [] {
         EXPECT_THAT(Config.NEWFILE, EndsWith("NEW.LST"));
         // A packed name given in the text is kept as typed and is not made a full path.
         EXPECT_EQ("NEW.ZIP", Config.COMPNEWFILE);
         EXPECT_TRUE(Derived.NewListWanted);
       }},
      {"an empty ALLFILE names no list", "ALLFILE\n", [] { EXPECT_FALSE(Derived.AllListWanted); }},
      {"ADDALLFILE keeps five names; a sixth is ignored unchecked",
       "ADDALLFILE head.asc\nADDALLFILE $[NO_SUCH_VARIABLE_TV]\nADDALLFILE head.asc\n"
       "ADDALLFILE head.asc\nADDALLFILE head.asc\nADDALLFILE head.asc\nADDALLFILE missing.txt\n"
       "ADDNEWFILE head.asc\n",
       [] {
         EXPECT_EQ(std::vector<std::string>(5, "HEAD.ASC"), Config.ADDALLFILE);
         EXPECT_EQ(std::vector<std::string>{"HEAD.ASC"}, Config.ADDNEWFILE);
       }},
      {"selection lines before the area source change nothing",
       "INCLAREA 5\nEXCLPKT 1-3\nINCLGROUPMAXFILES 1\nEXCLGROUPMAXFILES\n",
       [] {
         // The BBS line follows these selections and no BBSPATH is given, so there is no area
         // source for them to act on.
         EXPECT_EQ(0u, Config.AreaCount);
         EXPECT_FALSE(Config.ListAreaSet.Exists());
       }},
  };
  for (const FieldCase& c : cases) {
    SCOPED_TRACE(c.Title);
    // Derived is not cleared between cases. The empty ALLFILE case expects no list although an
    // earlier case asked for one, so the reader has to work out Derived anew on each run.
    Config = ConfigRecord{};
    ResetAreaSource();
    // Without a BBS line the run would end with code 500, so one is added to each text. ASSERT
    // stops the test on a failed read, because Check would otherwise judge a half-filled record.
    ASSERT_EQ(0, Read(c.Text + "BBS QUICKBBS276\n"));
    // Lowered on success only; after an error in a line it stays raised.
    EXPECT_FALSE(Exit.ReadingConfiguration);
    c.Check();
  }
}

TEST_F(ConfigFileTest, ExpandsTheFileNameAndCountsEveryLine) {
  ASSERT_EQ(0, Read("; setup\n\nBBS QuickBBS276\n"));
  EXPECT_EQ(ExpandFullPath(dir_ / "TARVEL.CTL"), name_);
  // Comments and blank lines are counted, so the number matches what an editor shows.
  EXPECT_EQ(3, Exit.ConfigLineNumber);
  // The line is kept as written, for messages, even though the keyword itself is matched without
  // regard to case.
  EXPECT_EQ("BBS QuickBBS276", Exit.ConfigLine);
}

TEST_F(ConfigFileTest, KeepsOnly255CharactersOfALine) {
  // 11 + 300 = 311 characters, so 56 lie beyond the limit; the kept line is the keyword, its blank
  // and 244 times "y".
  std::string bad = "FROBNICATE " + std::string(300, 'y');
  EXPECT_EQ(430, Read("NEWDAYS 5\n" + bad + "\n"));
  EXPECT_EQ(2, Exit.ConfigLineNumber);
  EXPECT_EQ(bad.substr(0, 255), Exit.ConfigLine);
  // The rest of a long line is skipped, not read as a line of its own.
  ASSERT_EQ(0, Read("BBSNAME Name" + std::string(300, 'y') + "\nBBS SUPERBBS100\n"));
  // Had the remainder been taken as a line, it would have ended the run as an unknown keyword, and
  // the BBS line would not be number 2.
  EXPECT_EQ(2, Exit.ConfigLineNumber);
  // Two cuts apply in turn: the line at 255 characters, then the name at its capacity, of which
  // "Name" uses four.
  EXPECT_EQ("Name" + std::string(kNameCapacity - 4, 'y'), Config.BBSNAME);
}

TEST_F(ConfigFileTest, ListNamesLongerThan60CharactersStayWhole) {
  // 58 characters in itself. With the leading separator and "/ALL.LST" the full name has at least
  // 67, wherever the scratch directory lies.
  std::string deep = "a-rather-long-directory-name/and-another-long-one-below-it";
  dir_.MakeDir(deep);
  fs::current_path(dir_.Path() / deep);
  ASSERT_EQ(0, Read("ALLFILE all\nBBS QUICKBBS276\n"));
  EXPECT_EQ(UpperCase(ExpandFullPath("all")) + ".LST", Config.ALLFILE);
  // Guards the test itself: a shorter path would pass the comparison above without proving
  // anything.
  EXPECT_GT(Config.ALLFILE.size(), 60u);
}

// Every keyword that names a directory or a file keeps a long native path
// whole (the value runs on past its window without a blank), up to the
// line's 255 characters; a remark after blanks beyond the window is not part
// of it. Relative names are upper-cased by the plain form; the host finds
// them without regard to case.
TEST_F(ConfigFileTest, PathKeywordsKeepLongValuesWholeButNotRemarksBeyondTheWindow) {
  // Written in upper case so that the plain form leaves it unchanged and the expected value is
  // simply the input.
  const std::string dir = "A-DIRECTORY-NAME-WELL-PAST-THE-OLD-VALUE-WINDOW-OF-39-CHARACTERS";
  dir_.MakeDir(dir);
  dir_.Write(dir + "/TEMPLATE-WITH-A-LONG-NAME.ASC", "x\r\n");
  // Must exist, since template keywords check their file; the output name below is never created
  // because output names are not checked.
  const std::string file = dir + "/TEMPLATE-WITH-A-LONG-NAME.ASC";
  const std::string out = dir + "/AN-OUTPUT-FILE-WITH-A-LONG-NAME.TXT";
  struct Case {
    const char* Keyword;
    std::string Value;
    // Reads the field after the Read. The two list keywords test for an empty vector first, as
    // front() on one is undefined.
    std::function<std::string()> Stored;
  };
  const std::vector<Case> cases = {
      {"FILESBBSPATH", dir, [] { return Config.FILESBBSPATH; }},
      {"TEMPPATH", dir, [] { return Config.TEMPPATH; }},
      {"PKTPATH", dir, [] { return Config.PKTPATH; }},
      {"ALLAREAHDRPATH", dir, [] { return Config.ALLAREAHDRPATH; }},
      {"ALLAREATAILPATH", dir, [] { return Config.ALLAREATAILPATH; }},
      {"NEWAREAHDRPATH", dir, [] { return Config.NEWAREAHDRPATH; }},
      {"NEWAREATAILPATH", dir, [] { return Config.NEWAREATAILPATH; }},
      {"ALLHEAD", file, [] { return Config.ALLHEAD; }},
      {"NEWHEAD", file, [] { return Config.NEWHEAD; }},
      {"ALLTAIL", file, [] { return Config.ALLTAIL; }},
      {"NEWTAIL", file, [] { return Config.NEWTAIL; }},
      {"ALLAREA", file, [] { return Config.ALLAREA; }},
      {"NEWAREA", file, [] { return Config.NEWAREA; }},
      {"ALLTOTALTAIL", file, [] { return Config.ALLTOTALTAIL; }},
      {"NEWTOTALTAIL", file, [] { return Config.NEWTOTALTAIL; }},
      {"ALLAREATAIL", file, [] { return Config.ALLAREATAIL; }},
      {"NEWAREATAIL", file, [] { return Config.NEWAREATAIL; }},
      {"PKTHDR", file, [] { return Config.PKTHDR; }},
      {"PKTTAIL", file, [] { return Config.PKTTAIL; }},
      {"ADDALLFILE", file, [] { return Config.ADDALLFILE.empty() ? "" : Config.ADDALLFILE.front(); }},
      {"ADDNEWFILE", file, [] { return Config.ADDNEWFILE.empty() ? "" : Config.ADDNEWFILE.front(); }},
      {"COMPALLFILE", out, [] { return Config.COMPALLFILE; }},
      {"COMPNEWFILE", out, [] { return Config.COMPNEWFILE; }},
      {"FILESIDX", out, [] { return Config.FILESIDX; }},
      {"FREQFILE", out, [] { return Config.FREQFILE; }},
      {"MISSINGFILE", out, [] { return Config.MISSINGFILE; }},
      {"AREAOVERVIEW", out, [] { return Config.AREAOVERVIEW; }},
      {"TOPDOWNLOAD", out, [] { return Config.TOPDOWNLOAD; }},
      {"JSONFILE", out, [] { return Config.JSONFILE; }},
  };
  for (const Case& c : cases) {
    // The remark starts after blanks beyond the value window and so is left out. Within the window
    // it would count as part of the value, as "NEWDAYS 7 ; a week" shows by failing with 552.
    for (const char* remark : {"", "    ; a remark far to the right"}) {
      SCOPED_TRACE(std::string(c.Keyword) + remark);
      Config = ConfigRecord{};
      ASSERT_EQ(0, Read(std::string(c.Keyword) + " " + c.Value + remark + "\nBBS QUICKBBS276\n"));
      // Directories are told from files by their value, as only they are stored with a backslash
      // added.
      const bool directory = c.Value == dir;
      EXPECT_EQ(directory ? c.Value + "\\" : c.Value, c.Stored());
    }
  }
  // The list base names and the BBS directory as well.
  ASSERT_EQ(0, Read("BBSPATH " + dir + "/../bbs\nALLFILE " + dir + "/THE-LIST-OF-ALL-FILES-ON-THIS-BBS\n"
                    "BBS QUICKBBS276\n"));
  // BBSPATH keeps the relative form, with its ".." unresolved; only the list name below is
  // expanded to a full path.
  EXPECT_EQ(dir + "/../BBS\\", Config.BBSPATH);
  EXPECT_EQ(UpperCase(ExpandFullPath(dir + "/THE-LIST-OF-ALL-FILES-ON-THIS-BBS")) + ".LST", Config.ALLFILE);
}

// A text whose line number Line must end the run with Code. An empty MessagePart means that only
// code and line are checked.
struct ErrorCase {
  std::string Text;
  int Code;
  uint16_t Line;            // the line the error names
  std::string MessagePart;  // a piece of the message (checked once messages exist)
};

TEST_F(ConfigFileTest, EndsTheRunWithTheKeywordsCodeAndLine) {
  const std::string bbs = "BBS QUICKBBS276\n";
  // The number cases probe overflow: 4294967296 and $100000000 would wrap to 0 if only 32 bits
  // were looked at. WRAP 256 fails because its stored byte is 0, below 20. A template or directory
  // keyword without a value fails like a missing one. In the last two cases BBS and BBSPATH have
  // both been given, in either order, and from then on another line with either keyword is refused
  // with 430.
  const std::vector<ErrorCase> cases = {
      {"NEWDAYS 7\n\n; fine so far\nFROBNICATE 12\n", 430, 4, "Illegal command in ConfigFile !"},
      {"BBS WILDCAT\n", 499, 1, "Illegal BBS packet given!"},
      {"NEWDAYS 7 ; a week\n", 552, 1, "Error in NewDays number"},
      {"NEWDAYS\n", 552, 1, ""},
      {"NEWDAYS 1x\n", 552, 1, ""},
      {"NEWDAYS $\n", 552, 1, ""},
      {"NEWDAYS -\n", 552, 1, ""},
      {"NEWDAYS 4294967296\n", 552, 1, ""},
      {"NEWDAYS 2147483648\n", 552, 1, ""},
      {"NEWDAYS $100000000\n", 552, 1, ""},
      {"DEFAULTNEWDAYS many\n", 553, 1, "Error in DefaultNewDays number"},
      {"MAXMESSAGESIZE 65\n", 554, 1, "Error in MaxMessageSize Size (maximum = 64kB)"},
      {"FILENAMECASE upper\n", 555, 1, "Error in FileNameCase number"},
      {"FILEDATE 12\n", 556, 1, "Error in FileDate number"},
      {"WRAP 19\n", 557, 1, "Error in Wrap Number"},
      {"WRAP 256\n", 557, 1, ""},
      {"ALLPACK ZIPX\n", 558, 1, "Invalid pack archiver for the allfile"},
      {"NEWPACK\n", 559, 1, "Invalid pack archiver for the newfile"},
      {"TOADDR 2/280:100\n", 550, 1, "Error in ToAddr nodenumber!"},
      {"FROMADDR 2:280\n", 551, 1, "Error in ToAddr nodenumber!"},
      {"TOADDR 280/100\n", 550, 1, ""},
      {"BBSPATH nowhere\n", 460, 1, "BBS Path doesn't exists! : NOWHERE\\"},
      {"FILEBASEPATH nowhere\n", 461, 1, "FileBase Path doesn't exists! : NOWHERE\\"},
      {"FILESBBSPATH nowhere\n", 462, 1, "Alternate FILES.BBS Path doesn't exists! : NOWHERE\\"},
      {"PKTPATH nowhere\n", 463, 1, "PktPath doesn't exists! : NOWHERE\\"},
      {"TEMPPATH head.asc\n", 464, 1, "Temp Path doesn't exists! : HEAD.ASC\\"},
      {"ALLAREAHDRPATH nowhere\n", 465, 1, ""},
      {"NEWAREAHDRPATH nowhere\n", 466, 1, ""},
      {"ALLAREATAILPATH nowhere\n", 467, 1, ""},
      {"NEWAREATAILPATH\n", 468, 1, ""},
      {"ALLHEAD none.asc\n", 530, 1, "AllHead doesn't exists! : NONE.ASC"},
      {"NEWHEAD none.asc\n", 531, 1, ""},
      {"ALLTAIL none.asc\n", 532, 1, ""},
      {"NEWTAIL none.asc\n", 533, 1, ""},
      {"ALLAREA none.asc\n", 534, 1, ""},
      {"NEWAREA none.asc\n", 535, 1, ""},
      {"ALLTOTALTAIL none.asc\n", 536, 1, ""},
      {"NEWTOTALTAIL none.asc\n", 537, 1, ""},
      {"ALLAREATAIL none.asc\n", 538, 1, ""},
      {"NEWAREATAIL none.asc\n", 539, 1, ""},
      {"PKTHDR none.asc\n", 540, 1, ""},
      {"PKTTAIL\n", 541, 1, ""},
      {"ADDALLFILE head.asc\nADDALLFILE gone.txt\n", 560, 2,
       "File to be added to the AllFile doesn't exist! : GONE.TXT"},
      {"ADDNEWFILE gone.txt\n", 561, 1, "File to be added to the NewFile doesn't exist! : GONE.TXT"},
      {"EXCLAREA 3,5\n", 450, 1, "Invalid Excl. Number"},
      {"EXCLAREA 3  5\n", 450, 1, ""},
      {"INCL 1-x\n", 451, 1, "Invalid Incl. Number"},
      {"EXCLAREA @Uploads\n", 450, 1, ""},
      {"EXCLGROUPFREQ a\n", 452, 1, "Invalid Excl. Group"},
      {"INCLGROUP 1 -2\n", 453, 1, "Invalid Incl. Group"},
      {bbs + "BBSPATH bbs\nBBS PROBOARD200\n", 430, 3, ""},
      {"BBSPATH bbs\n" + bbs + "BBSPATH files\n", 430, 3, ""},
  };
  const bool messages = MessagesAvailable();
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.Text);
    // The previous case ended in an error and left its flag, line number and text behind; without
    // a reset they could satisfy the checks below.
    Exit = ExitState{};
    ResetAreaSource();
    // The good BBS line at the end makes sure that a wrongly accepted line shows up as 0 instead
    // of as the code for a missing BBS.
    ASSERT_EQ(c.Code, Read(c.Text + bbs));
    EXPECT_TRUE(Exit.ReadingConfiguration);
    EXPECT_EQ(c.Line, Exit.ConfigLineNumber);
    std::string line = c.Text;
    for (int n = 1; n < c.Line; ++n) line.erase(0, line.find('\n') + 1);
    line.erase(line.find('\n'));
    EXPECT_EQ(line, Exit.ConfigLine);
    if (messages && !c.MessagePart.empty()) {
      std::string message = ExitMessageText(c.Code);
      EXPECT_THAT(message, HasSubstr("Error : " + c.MessagePart));
      EXPECT_THAT(message, HasSubstr("At Line #" + std::to_string(c.Line) + " : " + line));
    }
  }
}

TEST_F(ConfigFileTest, EndsWithoutALineWhenTheFileIsMissingAndWithTheLastOneWithoutBbs) {
  // The driver's own name: the message of 420 shows it once expanded.
  tarvel::Run.ConfigFileName = "MISSING.CTL";
  // Read cannot be used here, as it would create the file.
  try {
    ReadConfiguration(tarvel::Run.ConfigFileName);
    FAIL() << "the run went on";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(420, ended.Code);
    EXPECT_EQ(kErrFileNotFound, ended.OsError);
  }
  EXPECT_EQ(ExpandFullPath(dir_ / "MISSING.CTL"), tarvel::Run.ConfigFileName);
  // The flag is raised only after the file has been opened, which is why the message of 420
  // carries no line.
  EXPECT_FALSE(Exit.ReadingConfiguration);
  if (MessagesAvailable()) {
    // Set by hand because the exception was caught here; the "(#2)" in the message comes from this
    // value.
    Exit.LastOsError = kErrFileNotFound;
    EXPECT_THAT(ExitMessageText(420), HasSubstr("Cannot find " + tarvel::Run.ConfigFileName + " ! (#2)"));
    EXPECT_THAT(ExitMessageText(420), Not(HasSubstr("At Line")));
  }

  // The lack of a BBS is noticed only at the end of the file, so the error names the last line
  // read, even though it is a comment.
  EXPECT_EQ(500, Read("NEWDAYS 3\n; no BBS here\n"));
  EXPECT_TRUE(Exit.ReadingConfiguration);
  // Values read before the error stay in the record; nothing is rolled back.
  EXPECT_EQ(3, Config.NEWDAYS);
  if (MessagesAvailable()) {
    EXPECT_THAT(ExitMessageText(500),
                HasSubstr("Error : No BBS system selected\nAt Line #2 : ; no BBS here\n"));
  }
}

TEST_F(ConfigFileTest, SelectionLinesActOnlyOnceTheAreaSourceIsOpen) {
  // FLSEARCH.CTL counts every area number there can be.
  dir_.Write("bbs/flsearch.ctl", "Area one\r\n");
  // The source opens only at BBSPATH, when type and directory are both known. The four selections
  // before it therefore have no effect, including the two that follow the BBS line; only EXCLFREQ
  // and EXCLGROUPLIST count.
  ASSERT_EQ(0, Read("EXCLAREA 5\nEXCLGROUP 3\nBBS FLSEARCH.CTL\nINCLPKT 1-9\nEXCLPKT 7\n"
                    "BBSPATH bbs\nEXCLFREQ 1-3 2001 65535\nEXCLGROUPLIST 4\n"));
  if (!AreaSourceOpen()) GTEST_SKIP() << "the area source is not built yet";
  // The highest 16-bit area number; EXCLFREQ excludes it too, testing the upper edge of the set.
  EXPECT_EQ(65535u, Config.AreaCount);
  EXPECT_FALSE(Config.FreqAreaSet.Test(2001));
  EXPECT_FALSE(Config.FreqAreaSet.Test(65535));
  EXPECT_TRUE(Config.FreqAreaSet.Test(2002));
  EXPECT_TRUE(Config.ListAreaSet.Test(5));
  EXPECT_TRUE(Config.PacketAreaSet.Test(7));
  // Ranges include both ends: 1-3 takes out area 3 and leaves area 4.
  EXPECT_FALSE(Config.FreqAreaSet.Test(3));
  EXPECT_TRUE(Config.FreqAreaSet.Test(4));
  EXPECT_TRUE(Config.ListGroupSet.test(2));  // group 3: the earlier line was wiped
  // Group sets count from zero, so EXCLGROUPLIST 4 clears bit 3.
  EXPECT_FALSE(Config.ListGroupSet.test(3));
  // The keyword touches the list set alone; the same group stays selected for packets.
  EXPECT_TRUE(Config.PacketGroupSet.test(3));
}

TEST_F(ConfigFileTest, SelectsMaximusAreasByTheNamesInTheirIndex) {
  const std::string real = testing::RealDataDir();
  if (real.empty()) GTEST_SKIP() << "no real BBS data";
  // FAREA.IDX written by SILT for four areas named 0 to 3.
  ASSERT_EQ(0, Read("BBS MAXIMUS300\nBBSPATH " + real + "/maximus3\nEXCLAREA @2\nEXCLPKT @none\n"));
  EXPECT_EQ(4u, Config.AreaCount);
  // The extra parentheses keep the macro from splitting the braced lists at their commas.
  EXPECT_EQ((std::vector<bool>{true, true, false, true}),
            (std::vector<bool>{Config.ListAreaSet.Test(1), Config.ListAreaSet.Test(2),
                               Config.ListAreaSet.Test(3), Config.ListAreaSet.Test(4)}));
  // The first byte is still full, bits beyond the four areas included, because "@none" removed
  // nothing.
  EXPECT_EQ(0xFF, Config.PacketAreaSet.Bytes[0]);
  EXPECT_TRUE(AreaNameTable.empty());  // only needed while reading
}

// What should be left of the two settings for one BBS type, both being set before the call.
struct LimitCase {
  uint8_t BbsType;
  bool FileDatabaseMode;
  bool FilesIdxKept;
};

TEST(ApplyBbsTypeLimits, ClearsFileDatabaseModeAndFilesIdxByBbsType) {
  // The two settings are limited independently: in these cases the mode survives for
  // kRemoteAccess200 and kRemoteAccess250, FILESIDX for the two kProBoard types, and neither for
  // the others.
  const LimitCase cases[] = {
      {kRemoteAccess111, false, false}, {kRemoteAccess200, true, false},
      {kRemoteAccess250, true, false},  {kProBoard130, false, true},
      {kProBoard200, false, true},      {kMaximus300, false, false},
      {kFlSearchCtl, false, false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(int(c.BbsType));
    Config = ConfigRecord{};
    Config.BbsType = c.BbsType;
    Config.FileDatabaseMode = true;
    Config.FILESBBSPATH = "D:\\FDB\\";
    Config.FILESIDX = "FILES.IDX";
    ApplyBbsTypeLimits();
    EXPECT_EQ(c.FileDatabaseMode, Config.FileDatabaseMode);
    EXPECT_EQ(c.FilesIdxKept, !Config.FILESIDX.empty());
    // Clearing the mode leaves the directory in place for every type tested.
    EXPECT_EQ("D:\\FDB\\", Config.FILESBBSPATH);
  }
}

TEST(ParseConfigNumber, AcceptsTheNumberSyntaxOnly) {
  struct Case {
    const char* Text;
    bool Valid;
    int32_t Value;
  };
  // Decimal values must fit the signed range, with the sign taken into account: -2147483648
  // passes, 2147483648 does not. Hexadecimal may fill all 32 bits, so $FFFFFFFF is read as -1.
  // Leading zeros do not mean octal, and blanks are refused, so a caller has to trim first.
  const Case cases[] = {
      {"0", true, 0},          {"42", true, 42},          {"+42", true, 42},
      {"-42", true, -42},      {"$ff", true, 255},        {"$FF", true, 255},
      {"-$10", true, -16},     {"$FFFFFFFF", true, -1},   {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},                   {"007", true, 7},
      {"", false, 0},          {"+", false, 0},           {"$", false, 0},
      {"2147483648", false, 0}, {"$100000000", false, 0}, {"12a", false, 0},
      {"$1G", false, 0},       {" 1", false, 0},          {"1 ", false, 0},
      {"--1", false, 0},       {"1.5", false, 0},         {"AB", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    int32_t value = 0;
    EXPECT_EQ(c.Valid, ParseConfigNumber(c.Text, value));
    // The value is compared for valid texts only; what a failed call leaves in it is not laid down
    // here.
    if (c.Valid) {
      EXPECT_EQ(c.Value, value);
    }
  }
}

}  // namespace
}  // namespace tarvel
