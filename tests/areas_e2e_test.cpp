// areas_e2e_test.cpp -- End-to-end runs of the binary over the area files of every BBS package.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "areas/area_test_writers.h"
#include "config/selection.h"
#include "driver/exit_procedure.h"
#include "bbs_tree.h"
#include "test_support.h"
#include "util/bytes.h"

namespace tarvel {
namespace {

using namespace tarvel::testing;

/// What the log shows for one area: listed ("") or one of the status texts.
struct LogWant {
  // The area's place in the package's area file, counting records that yield no area. Numbers in a
  // want list may therefore jump, as from 1 to 3 where record 2 is blank.
  int Number;
  std::string Name;
  // The text that must follow the 40-column name exactly. When it is empty, ExpectAreas asks just
  // for a line that goes on with "(".
  std::string Status;
};

const std::string kListed;

/// A BBS tree on drive C: (TARVEL_DRIVE_C = <scratch>/c); directories on
/// disk are in mixed case, the BBS files name them in upper case.
class AreasRun : public ::testing::Test {
 protected:
  // C:\OUT must exist before anything looks at it: Run points ALLFILE there, and the directory
  // iterator in AllList throws on a missing directory.
  void SetUp() override { dir_.MakeDir("c/Out"); }
  void Write(std::string_view relative, std::string_view bytes) const { dir_.Write("c/" + std::string(relative), bytes); }
  /// An area directory holding one file whose FILES.BBS line carries `description`.
  void AreaDir(std::string_view relative, std::string_view description, std::string_view list_name = "files.bbs") const {
    // The file name is padded to 13 columns, so the description starts in column 14. The entry
    // says AREA.ZIP while the file on disk is area.zip, so the lookup has to ignore case.
    std::string entry = "AREA.ZIP     " + std::string(description) + "\r\n";
    Write(std::string(relative) + "/" + std::string(list_name), entry);
    Write(std::string(relative) + "/area.zip", "zip");
  }
  /// Runs with BBS and BBSPATH (and extra lines after them).
  RunResult Run(std::string_view bbs, std::string_view bbs_path, std::string_view extra = "") const {
    // The extra lines come last, so options such as EXCL or FILESBBSPATH are read after the
    // package and its path are known. A second Run in the same test overwrites TARVEL.CTL but
    // keeps the rest of the tree.
    std::string config = "BBS " + std::string(bbs) + "\r\nBBSPATH " + std::string(bbs_path) +
                         "\r\nALLFILE C:\\OUT\\ALLFILES\r\n" + std::string(extra);
    Write("TARVEL.CTL", config);
    return dir_.Run({"C:\\TARVEL.CTL"}, {{"TARVEL_NOW", "2024-05-06 07:08:09"}});
  }
  // Walks the directory and compares names exactly, so the list must have been created as
  // ALLFILES.LST in upper case. If there is no such file the result is an empty string, and
  // ExpectAreas then fails on the first description it wants.
  std::string AllList() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "c" / "Out"))
      if (entry.path().filename() == "ALLFILES.LST") return ReadFileBytes(entry.path());
    return {};
  }
  /// Checks the "Processing : " lines, and that exactly the listed areas'
  /// descriptions reached the allfiles list.
  void ExpectAreas(const RunResult& run, const std::vector<LogWant>& wants,
                   const std::vector<std::string>& listed, const std::vector<std::string>& not_listed) const {
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on with
    // its next statement.
    ASSERT_EQ(0, run.Status) << run.Output;
    // Collects the log lines for the areas, dropping the CR that getline leaves when a line ends
    // in CR LF. Their number must match the wants, so an area that should stay silent cannot slip
    // in unnoticed.
    std::vector<std::string> lines;
    std::istringstream in(run.Output);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("Processing : ")) lines.push_back(line);
    }
    ASSERT_EQ(wants.size(), lines.size()) << run.Output;
    for (size_t i = 0; i < wants.size(); ++i) {
      std::string number = std::to_string(wants[i].Number);
      // Rebuilds the fixed columns: the number right-aligned in 5, the name left-aligned in 40.
      // Number 3 with "Gone" gives four spaces, "3", " - Gone" and 36 spaces. Wants must keep to 5
      // digits and 40 characters, because the unsigned subtraction would otherwise wrap and the
      // string constructor would throw.
      std::string prefix = "Processing : " + std::string(5 - number.size(), ' ') + number + " - " + wants[i].Name +
                           std::string(40 - wants[i].Name.size(), ' ');
      const std::string& line = lines[i];
      ASSERT_TRUE(line.starts_with(prefix)) << "want: " << prefix << "\ngot:  " << line;
      std::string status = line.substr(prefix.size());
      // A listed area's line goes on with text that these tests do not pin down, so its first
      // character is enough; a status text must match to the end of the line.
      if (wants[i].Status.empty()) EXPECT_TRUE(status.starts_with("(")) << line;
      else EXPECT_EQ(wants[i].Status, status) << line;
    }
    std::string list = AllList();
    // This is a plain substring search over the whole list, area names included. A description
    // used in not_listed must therefore not occur inside the name or description of an area that
    // is listed.
    for (const std::string& d : listed) EXPECT_NE(std::string::npos, list.find(d)) << d;
    for (const std::string& d : not_listed) EXPECT_EQ(std::string::npos, list.find(d)) << d;
  }
  // gtest builds a new fixture object for each TEST_F, so the tree is shared by the runs within
  // one test. Files written for an earlier run are still there for the next one unless they are
  // overwritten.
  BbsTree dir_{"c", "state"};
};

// One FILECFG.PRO is read under two package names with the same options. The results differ in
// area 6 alone: PROBOARD200 honours EXCLGROUP 9 and skips it, PROBOARD130 lists it.
TEST_F(AreasRun, ProBoardGroupsAndStatuses) {
  AreaDir("Pb/Files/Uploads", "Uploaded stuff");
  AreaDir("Pb/Files/Group9", "Group nine stuff");
  std::string pro;
  pro += ProBoardRecord({"Uploads", "C:\\PB\\FILES\\UPLOADS\\FILES.BBS", "C:\\PB\\FILES\\UPLOADS", 5, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({});  // a record of zero bytes: no area, no line
  // Neither the directory nor the list exists here, and the status wanted is "-- No Path --", so
  // the directory is judged before the list.
  pro += ProBoardRecord({"Gone", "C:\\PB\\GONE\\FILES.BBS", "C:\\PB\\GONE", 1, {1, 0, 0, 0}, 0});
  // The directory exists and even holds a files.bbs, but the list field names a missing file.
  // ProBoard must report "-- No List --" and not fall back to the directory's own list.
  pro += ProBoardRecord({"No list", "C:\\PB\\NONE.BBS", "C:\\PB\\FILES\\UPLOADS\\", 1, {1, 0, 0, 0}, 0});
  // Uses the directory and list of area 1, which is listed, so nothing but EXCL 5 can keep this
  // one out. The 5 counts the zero record too: this is the fifth record, though the fourth real
  // area.
  pro += ProBoardRecord({"Excluded", "C:\\PB\\FILES\\UPLOADS\\FILES.BBS", "C:\\PB\\FILES\\UPLOADS", 1, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({"Group nine", "C:\\PB\\FILES\\GROUP9\\FILES.BBS", "C:\\PB\\FILES\\GROUP9", 1, {9, 0, 0, 0}, 0});
  Write("Pb/FILECFG.PRO", pro);
  const char* groups = "EXCL 5\r\nUSEGROUPS\r\nEXCLGROUP 9\r\n";
  {
    SCOPED_TRACE("PROBOARD200");
    ExpectAreas(Run("PROBOARD200", "C:\\PB\\", groups),
                {{1, "Uploads", kListed}, {3, "Gone", "-- No Path --"}, {4, "No list", "-- No List --"},
                 {5, "Excluded", "-- Skip --"}, {6, "Group nine", "-- Skip --"}},
                {"Uploaded stuff"}, {"Group nine stuff"});
  }
  {
    SCOPED_TRACE("PROBOARD130 has no groups");
    ExpectAreas(Run("PROBOARD130", "C:\\PB\\", groups),
                {{1, "Uploads", kListed}, {3, "Gone", "-- No Path --"}, {4, "No list", "-- No List --"},
                 {5, "Excluded", "-- Skip --"}, {6, "Group nine", kListed}},
                {"Uploaded stuff", "Group nine stuff"}, {});
  }
}

TEST_F(AreasRun, MaximusBothVersions) {
  AreaDir("Max/File/Utils", "Maximus utilities");
  AreaDir("Max/File/Games", "Maximus games");
  Write("Max/Lists/GAMES.LST", "GAMES.ZIP    Games from the named list\r\n");
  std::string dat;
  dat += AreaDatRecord({"UTILS", "c:\\max\\file\\utils", "", "Utilities", 10}, 1248);
  // Games has a files.bbs in its directory as well as a list of its own. The named list must win,
  // which is why "Maximus games" has to be missing from the output.
  dat += AreaDatRecord({"GAMES", "c:\\max\\file\\games\\", "C:\\MAX\\LISTS\\GAMES.LST", "Games", 10}, 1248);
  dat += AreaDatRecord({"MSGONLY", "", "", "", 10}, 1248);  // a message area: no file area
  // The configuration says "@skipme" in lower case, so the short name has to match whatever its
  // case. The directory is the valid one of area 1, which leaves the exclusion as the reason for
  // the status.
  dat += AreaDatRecord({"SKIPME", "c:\\max\\file\\utils", "", "Skipped by name", 10}, 1248);
  dat += AreaDatRecord({"NOWHERE", "c:\\max\\nowhere", "", "Nowhere", 10}, 1248);
  Write("Max/AREA.DAT", dat);
  {
    SCOPED_TRACE("MAXIMUS200");
    ExpectAreas(Run("MAXIMUS200", "C:\\MAX\\", "EXCL @skipme\r\n"),
                {{1, "Utilities", kListed}, {2, "Games", kListed}, {4, "Skipped by name", "-- Skip --"},
                 {5, "Nowhere", "-- No Path --"}},
                {"Maximus utilities", "Games from the named list"}, {"Maximus games"});
  }
  // Index entries and FAREA.DAT records belong together by position. EXCL @GAMES hits the third
  // entry and so the third record, which is why EMPTY must stay in the index although its record
  // yields no area.
  std::string idx = FAreaIdxRecord("UTILS", AreaNameHash("Utils")) + FAreaIdxRecord("EMPTY", AreaNameHash("Empty")) +
                    FAreaIdxRecord("GAMES", AreaNameHash("Games"));
  std::string farea = FAreaDatHeader();
  farea += FAreaRecord("Utilities", "c:\\max\\file\\utils", "");
  farea += FAreaRecord("", "c:\\max\\file\\utils", "");  // no description: no area
  farea += FAreaRecord("Games", "c:\\max\\file\\games", "", 80, 2);
  // The fourth record has no entry among the three in the index, yet it is still an area: it must
  // be logged as number 4 with "-- No Path --".
  farea += FAreaRecord("Past the index", "c:\\max\\nowhere", "");
  Write("Max/FAREA.IDX", idx);
  Write("Max/FAREA.DAT", farea);
  {
    SCOPED_TRACE("MAXIMUS300");
    ExpectAreas(Run("MAXIMUS300", "C:\\MAX\\", "EXCL @GAMES\r\n"),
                {{1, "Utilities", kListed}, {3, "Games", "-- Skip --"}, {4, "Past the index", "-- No Path --"}},
                {"Maximus utilities"}, {"Maximus games"});
  }
}

// Runs the same two areas through the three RemoteAccess formats with FILES.02 in the alternate
// directory. That list belongs to whichever area has number 2, so the source of the Alt area's
// entries shows how the package numbers its areas.
TEST_F(AreasRun, RemoteAccessAllVersions) {
  AreaDir("Ra/Files/Main", "Main area files");
  AreaDir("Ra/Files/Alt", "Alt area own list");
  Write("Ra/Lists/FILES.02", "AREA.ZIP     Alternate list two\r\n");
  RemoteAccessArea main{"Main files", "C:\\RA\\FILES\\MAIN", 1};
  RemoteAccessArea alt{"Alt files", "C:\\RA\\FILES\\ALT\\", 1};
  // Entry i of the index holds the record number of area i, and 0 leaves the area out. With {2, 0,
  // 1}, area 1 is record 2 (Alt), area 2 does not exist and area 3 is record 1 (Main). The file is
  // already there for the 1.11 and 2.00 runs, which must number by record regardless.
  Write("Ra/FILES.RDX", [] {
    std::string rdx;
    for (uint16_t k : {2, 0, 1}) AppendWord(rdx, k);
    return rdx;
  }());
  const char* extra = "FILESBBSPATH C:\\RA\\LISTS\\\r\n";
  Write("Ra/FILES.RA", RemoteAccess1Record(main) + RemoteAccess1Record(alt));
  {
    SCOPED_TRACE("REMOTEACCESS111");
    ExpectAreas(Run("REMOTEACCESS111", "C:\\RA\\", extra), {{1, "Main files", kListed}, {2, "Alt files", kListed}},
                {"Main area files", "Alternate list two"}, {"Alt area own list"});
  }
  // Replaces the 1.11 records with the 2.x layout under the same file name. The REMOTEACCESS200
  // and REMOTEACCESS250 runs below both read this version.
  Write("Ra/FILES.RA", RemoteAccess2Record(main) + RemoteAccess2Record(alt));
  {
    SCOPED_TRACE("REMOTEACCESS200");
    ExpectAreas(Run("REMOTEACCESS200", "C:\\RA\\", extra), {{1, "Main files", kListed}, {2, "Alt files", kListed}},
                {"Main area files", "Alternate list two"}, {"Alt area own list"});
  }
  {
    SCOPED_TRACE("REMOTEACCESS250: the index puts record 2 first");
    // Alt is now area 1 and no area has number 2, so FILES.02 goes unused and Alt falls back to
    // the files.bbs in its directory. The expected descriptions are the reverse of those in the
    // two runs above.
    ExpectAreas(Run("REMOTEACCESS250", "C:\\RA\\", extra), {{1, "Alt files", kListed}, {3, "Main files", kListed}},
                {"Main area files", "Alt area own list"}, {"Alternate list two"});
  }
}

// Sets the packages' handling of an empty list field side by side. QuickBBS reports "-- No List
// --" although the directory holds a files.bbs, while SuperBBS looks for FILES.n in the alternate
// directory.
TEST_F(AreasRun, QuickBbsAndSuperBbs) {
  AreaDir("Qbbs/Dl/One", "Quick one");
  AreaDir("Qbbs/Dl/Two", "Quick two");
  Write("Qbbs/FILECFG.DAT", QuickBbsRecord({"Quick one", "C:\\QBBS\\DL\\ONE", "C:\\QBBS\\DL\\ONE\\FILES.BBS", 1}) +
                                QuickBbsRecord({"Quick two", "C:\\QBBS\\DL\\TWO", "", 1}));
  for (const char* version : {"QUICKBBS276", "QUICKBBS280"}) {
    SCOPED_TRACE(version);
    ExpectAreas(Run(version, "C:\\QBBS\\"), {{1, "Quick one", kListed}, {2, "Quick two", "-- No List --"}},
                {"Quick one"}, {"Quick two"});
  }
  // The list is called OWN.LST and the directory has no files.bbs, so "Super own list" can reach
  // the output solely through the record's list field.
  AreaDir("Sbbs/Dl/One", "Super own list", "OWN.LST");
  AreaDir("Sbbs/Dl/Two", "Super two in dir");
  // Area 2's list field holds just blanks and must count as empty. Both this FILES.02 and the
  // directory's files.bbs would serve; the alternate one has to win.
  Write("Sbbs/Alt/FILES.02", "AREA.ZIP     Super two alternate\r\n");
  Write("Sbbs/FLSEARCH.BBS", SuperBbsRecord({"Super one", "C:\\SBBS\\DL\\ONE", "C:\\SBBS\\DL\\ONE\\OWN.LST", 1}) +
                                 SuperBbsRecord({"Super two", "C:\\SBBS\\DL\\TWO", "   ", 1}));
  ExpectAreas(Run("SUPERBBS100", "C:\\SBBS\\", "FILESBBSPATH C:\\SBBS\\ALT\\\r\n"),
              {{1, "Super one", kListed}, {2, "Super two", kListed}}, {"Super own list", "Super two alternate"},
              {"Super two in dir"});
}

TEST_F(AreasRun, FlSearchCtlTextList) {
  AreaDir("Ctl/Files/Util", "Text list utilities");
  // The line number is the area number, so the blank second line uses up number 2 without a log
  // line. A line without a space becomes the name of an area with no directory. The two spaces
  // inside the first name must survive.
  Write("Ctl/FLSEARCH.CTL",
        "c:\\ctl\\files\\util 10 Utilities and  tools\r\n"
        "\r\n"
        "NoSpaceAtAll\r\n"
        "C:\\CTL\\FILES\\GONE 5 Gone area\r\n");
  ExpectAreas(Run("FLSEARCH.CTL", "C:\\CTL\\"),
              {{1, "Utilities and  tools", kListed}, {3, "NoSpaceAtAll", "-- No Path --"},
               {4, "Gone area", "-- No Path --"}},
              {"Text list utilities"}, {});
}

// The level each package stores reaches the area header, the name is cut
// to 40 characters, and the directory is found in its mixed-case form.
TEST_F(AreasRun, LevelAndNameOfEveryPackageReachTheAreaHeader) {
  AreaDir("Bbs/Files/Area", "The one file");
  // The name has 47 characters. Cut to 40 it ends in "forty characte", and in the 30 characters of
  // RemoteAccess 1.11 it ends in "fort".
  const std::string name = "An area name of more than forty characters, cut";
  const char* path = "C:\\BBS\\FILES\\AREA";
  const char* list = "C:\\BBS\\FILES\\AREA\\FILES.BBS";
  struct Case {
    const char* Bbs;
    std::vector<std::pair<std::string, std::string>> Files;
    // The level as the area header prints it: left-aligned in six columns, padded with blanks.
    // 65535 in the MAXIMUS200 case also shows that the stored word is read as unsigned.
    std::string Level;
    size_t NameLength = 40;  // RemoteAccess 1.11 holds 30 characters
  } cases[] = {
      {"PROBOARD200", {{"FILECFG.PRO", ProBoardRecord({name, list, path, 1234, {}, 0})}}, "1234  "},
      {"QUICKBBS276", {{"FILECFG.DAT", QuickBbsRecord({name, path, list, 4321})}}, "4321  "},
      {"SUPERBBS100", {{"FLSEARCH.BBS", SuperBbsRecord({name, path, "", 77})}}, "77    "},
      {"REMOTEACCESS111", {{"FILES.RA", RemoteAccess1Record({name, path, 111})}}, "111   ", 30},
      {"REMOTEACCESS250",
       {{"FILES.RA", RemoteAccess2Record({name, path, 250})}, {"FILES.RDX", std::string("\1\0", 2)}},
       "250   "},
      {"MAXIMUS200", {{"AREA.DAT", AreaDatRecord({"SHORT", path, "", name, 65535}, 1248)}}, "65535 "},
      {"MAXIMUS300",
       {{"FAREA.IDX", FAreaIdxRecord("SHORT", 1)}, {"FAREA.DAT", FAreaDatHeader() + FAreaRecord(name, path, "")}},
       "0     "},
      {"FLSEARCH.CTL", {{"FLSEARCH.CTL", std::string("c:\\bbs\\files\\area 9 ") + name + "\r\n"}}, "9     "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bbs);
    // Clears the previous package's files, since names such as FILES.RA recur in another record
    // layout. A case must pass on the files it brings itself.
    std::filesystem::remove_all(dir_.Path() / "c" / "Bbs" / "Data");
    for (const auto& [file, bytes] : c.Files) Write("Bbs/Data/" + file, bytes);
    RunResult run = Run(c.Bbs, "C:\\BBS\\DATA\\", "TYPEOFAREAHEADER 3\r\n");
    ExpectAreas(run, {{1, name.substr(0, c.NameLength), kListed}}, {"The one file"}, {});
    // The byte B3, the vertical line of code page 437, directly after the padded level fixes the
    // width of the field. Without it, "77" would also be found at the start of a longer number.
    EXPECT_NE(std::string::npos, AllList().find("Access Level : " + c.Level + "\xB3")) << AllList();
  }
}

TEST_F(AreasRun, DamagedAreaFileEndsWithItsCode) {
  // A ProBoard record is 266 bytes, so 267 cannot be a whole number of records.
  Write("Pb/FILECFG.PRO", std::string(267, '\0'));
  RunResult run = Run("PROBOARD200", "C:\\PB\\");
  // 502 does not fit the 8 bits of a process exit status. UnusableAreaFilesEndTheRun spells out
  // the conversion for this code too: 502 % 256 = 246.
  EXPECT_EQ(ProcessStatusOf(502), run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Illegal FILECFG.PRO version!")) << run.Output;
}

// ---------------------------------------------------------------------------
// Every package's area file written field by field, run through the binary.
namespace field_by_field {

// Lower-cases ASCII letters, then shifts by four bits and adds each character, so "AB" and "ab"
// both give 0x61 * 16 + 0x62 = 0x672. Bits that reach the top four are ORed back into bits 4-7,
// and the final mask clears bit 31. Short names such as "AREA1" (0x688B41) stay well below the
// fold.
uint32_t MaximusNameHash(std::string_view name) {
  uint32_t h = 0;
  for (char ch : name) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    h = (h << 4) + c;
    uint32_t g = h & 0xF0000000u;
    if (g != 0) h |= g >> 24;
  }
  return h & 0x7FFFFFFFu;
}

// One area in package-neutral form; AreaFiles turns it into the record layout of a given package.
// Fields that a package does not store are dropped there, such as the list for RemoteAccess or the
// access level for MAXIMUS300.
struct AreaSpec {
  std::string name, path, list;
  uint16_t access;
};

// Area 1 is listed, area 2 has a blank name, area 3 names a directory that
// does not exist, area 4 has a directory but no file list, area 5 is listed
// again (its directory already ends in a backslash).
const std::vector<AreaSpec> kAreas = {
    {"Area One", "C:\\files\\a", "C:\\files\\a\\FILES.BBS", 17},
    {"   ", "C:\\files\\a", "C:\\files\\a\\FILES.BBS", 1},
    {"No Dir Area", "C:\\NOPE", "C:\\NOPE\\FILES.BBS", 5},
    {"No List Area", "C:\\files\\b", "C:\\files\\b\\NONE.BBS", 6},
    {"Area Five", "C:\\files\\c\\", "C:\\files\\c\\FILES.BBS", 300},
};

// Joins the records without separators, because the area files are plain arrays whose record count
// follows from the file size.
std::string Concat(const std::vector<FieldRecord>& records) {
  std::string out;
  for (const FieldRecord& r : records) out += r.bytes;
  return out;
}

// Returns the area files of one package as name and contents, ready to be written to the BBS
// directory. A package name that matches no branch gets the text list. Some branches treat
// positions specially: REMOTEACCESS250 needs at least five areas, and MAXIMUS300 and the text list
// blank the second area whatever the caller passed.
std::map<std::string, std::string> AreaFiles(const std::string& bbs, const std::vector<AreaSpec>& areas) {
  std::vector<FieldRecord> recs;
  if (bbs == "PROBOARD130" || bbs == "PROBOARD200") {
    // ProBoard stores the list before the directory, the reverse of QuickBBS below. Swapping
    // offsets 80 and 160 would turn the areas into "-- No Path --".
    for (const AreaSpec& a : areas)
      recs.push_back(FieldRecord(266).Text(0, a.name).Text(80, a.list).Text(160, a.path).Word(240, a.access));
    return {{"FILECFG.PRO", Concat(recs)}};
  }
  if (bbs == "QUICKBBS276" || bbs == "QUICKBBS280") {
    for (const AreaSpec& a : areas)
      recs.push_back(FieldRecord(234).Pascal(0, a.name).Pascal(67, a.path).Pascal(134, a.list).Word(204, a.access));
    return {{"FILECFG.DAT", Concat(recs)}};
  }
  if (bbs == "SUPERBBS100") {  // its own list field left empty: FILES.BBS in the directory
    for (const AreaSpec& a : areas)
      recs.push_back(FieldRecord(253).Pascal(0, a.name).Pascal(61, a.path).Word(141, a.access));
    return {{"FLSEARCH.BBS", Concat(recs)}};
  }
  if (bbs == "REMOTEACCESS111") {
    // The RemoteAccess records get no list field, so AreaSpec::list has no effect here. The list
    // has to come from FILES.n or from FILES.BBS in the directory.
    for (const AreaSpec& a : areas)
      recs.push_back(FieldRecord(126).Pascal(0, a.name).Pascal(32, a.path).Word(114, a.access));
    return {{"FILES.RA", Concat(recs)}};
  }
  if (bbs == "REMOTEACCESS200") {
    for (const AreaSpec& a : areas)
      recs.push_back(FieldRecord(168).Pascal(4, a.name).Pascal(46, a.path).Word(128, a.access));
    return {{"FILES.RA", Concat(recs)}};
  }
  if (bbs == "REMOTEACCESS250") {
    // FILES.RA holds the areas out of order; FILES.RDX puts them in place,
    // and its 0 entry stands for the blank area.
    const int order[] = {3, 0, 2, 4};  // areas 4, 1, 3, 5 as records 1-4
    std::string ra;
    for (int i : order) ra += FieldRecord(168).Pascal(4, areas[i].name).Pascal(46, areas[i].path).Word(128, areas[i].access).bytes;
    return {{"FILES.RA", ra}, {"FILES.RDX", Words({2, 0, 3, 1, 4})}};
  }
  if (bbs == "MAXIMUS200") {
    for (size_t i = 0; i < areas.size(); ++i) {
      const AreaSpec& a = areas[i];
      // The word at offset 4 repeats the record length. It has to be filled in, since
      // UnusableAreaFilesEndTheRun shows that a length of 0 gets the file refused.
      recs.push_back(FieldRecord(900)
                         .Word(4, 900)
                         .Text(8, "AREA" + std::to_string(i + 1))
                         .Text(398, a.path)
                         .Text(638, a.list)
                         .Text(718, a.name)
                         .Word(798, a.access));
    }
    return {{"AREA.DAT", Concat(recs)}};
  }
  if (bbs == "MAXIMUS300") {
    // FAREA.DAT starts with four bytes before its first record. Other tests put "HDR!" there, so
    // their length matters and their contents do not.
    std::string idx, dat = "\x01\x02\x03\x04";
    for (size_t i = 0; i < areas.size(); ++i) {
      const AreaSpec& a = areas[i];
      idx += FieldRecord(24).Text(0, "AREA" + std::to_string(i + 1)).Long(16, MaximusNameHash("AREA" + std::to_string(i + 1))).bytes;
      // The heap starts with a NUL so that offset 0 means an empty text.
      std::string heap(1, '\0');
      // Appends a text with its closing NUL and returns where it starts. For area 1 the directory
      // lands at 1, the list at 1 + 10 + 1 = 12 and the name at 12 + 20 + 1 = 33.
      auto put = [&heap](const std::string& text) {
        uint16_t at = uint16_t(heap.size());
        heap += text + '\0';
        return at;
      };
      uint16_t path = put(a.path), list = put(a.list);
      // The test is on the position, not on the name, so a caller that needs a named second area
      // must insert a dummy there, as MaximusListsAndAreaNames does.
      uint16_t name = (i == 1) ? 0 : put(a.name);  // area 2: no description at all
      // Area 3 has a longer fixed part and two override blocks before its heap.
      uint16_t header_len = (i == 2) ? 80 : 64, overrides = (i == 2) ? 2 : 0;
      FieldRecord fixed(header_len);
      // Word 0 is the length of the fixed part, 2 the number of override blocks, 4 the heap
      // length, and 12, 16 and 18 the heap offsets of directory, list and name. They must be set
      // after the put calls, which decide both the offsets and the heap size.
      fixed.Word(0, header_len).Word(2, overrides).Word(4, uint16_t(heap.size())).Word(12, path).Word(16, list).Word(18, name);
      // Fills the extra bytes of the longer fixed part with stray text. A reader that assumed 64
      // bytes would take this for the heap and get area 3 wrong.
      if (i == 2) fixed.Text(64, "NotAPath\\").Text(70, "bad");
      // Each override block takes 8 bytes, so area 3's heap starts at 80 + 2 * 8 = 96 instead of
      // 64. A reader that miscounts also loses the start of areas 4 and 5.
      dat += fixed.bytes + std::string(8 * overrides, '\x7f') + heap;
    }
    return {{"FAREA.IDX", idx}, {"FAREA.DAT", dat}};
  }
  // FLSEARCH.CTL: directory, level, name.
  std::string text;
  for (size_t i = 0; i < areas.size(); ++i) {
    const AreaSpec& a = areas[i];
    if (i == 1) text += "\r\n";  // an empty line: no directory, no name
    else text += a.path + " " + std::to_string(a.access) + " " + a.name + "\r\n";
  }
  return {{"FLSEARCH.CTL", text}};
}

// Common configuration of the tests below. It ends in a line break so that callers can append
// further lines. BBSPATH has no trailing backslash here, unlike in the AreasRun tests, and the
// area template produces the "AREA n|name|level|directory|list" lines they compare.
std::string AreasConfig(const std::string& bbs) {
  return "BBS " + bbs + "\r\nBBSPATH C:\\BBS\r\nALLFILE C:\\OUT\\ALL\r\nALLAREA C:\\TARVEL\\AREA.TPL\r\n"
         "NOAREATOTALS\r\nNOTOTALS\r\nFREQFILE C:\\OUT\\FREQ.TXT\r\n";
}

// Feeds the same five areas through each package's own format and expects the same log, request
// list and file list. What may differ is held in Case: the case of the paths and whether a level
// is stored.
TEST(AcceptanceAreaSource, EveryPackageDeliversItsAreas) {
  struct Case {
    const char* bbs;
    bool upper_path;    // Maximus and the text list upper-case the directory
    const char* list1;  // the file list area 1 is read from
    // Maximus keeps the list name as its field spells it even though the directory is upper-cased.
    // FLSEARCH.CTL has no list field, so its list names are built on the upper-case directory.
    const char* list5;
    bool levels;        // MAXIMUS300 stores no access level
  };
  const Case cases[] = {
      {"PROBOARD130", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"PROBOARD200", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"QUICKBBS276", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"QUICKBBS280", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"SUPERBBS100", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"REMOTEACCESS111", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"REMOTEACCESS200", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"REMOTEACCESS250", false, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"MAXIMUS200", true, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", true},
      {"MAXIMUS300", true, "C:\\files\\a\\FILES.BBS", "C:\\files\\c\\FILES.BBS", false},
      {"FLSEARCH.CTL", true, "C:\\FILES\\A\\FILES.BBS", "C:\\FILES\\C\\FILES.BBS", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bbs);
    TarvelDirTree tree;
    WriteAreaTree(tree);
    for (const auto& [name, bytes] : AreaFiles(c.bbs, kAreas)) tree.Write("c/bbs/" + name, bytes);
    RunResult run = tree.Run(AreasConfig(c.bbs));
    ASSERT_EQ(0, run.Status) << run.Output;

    std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
    // Four lines for five areas: the blank area 2 is not logged but keeps its number, so 3 follows
    // 1.
    ASSERT_EQ(4u, log.size()) << run.Output;
    // 61 characters cover the fixed columns: 13 for "Processing : ", 5 for the number, 3 for " - "
    // and 40 for the name. What follows for a listed area is left open.
    EXPECT_EQ("Processing :     1 - " + PadR("Area One", 40), log[0].substr(0, 61));
    EXPECT_EQ("Processing :     3 - " + PadR("No Dir Area", 40) + "-- No Path --", log[1]);
    EXPECT_EQ("Processing :     4 - " + PadR("No List Area", 40) + "-- No List --", log[2]);
    EXPECT_EQ("Processing :     5 - " + PadR("Area Five", 40), log[3].substr(0, 61));

    const std::string a = c.upper_path ? "C:\\FILES\\A\\" : "C:\\files\\a\\";
    const std::string b = c.upper_path ? "C:\\FILES\\B\\" : "C:\\files\\b\\";
    const std::string f = c.upper_path ? "C:\\FILES\\C\\" : "C:\\files\\c\\";
    // The request list names the directories of areas 3 and 4 as well, although neither gets
    // listed; just the blank area is missing. A backslash is added where the area has none and is
    // not doubled for area 5.
    EXPECT_EQ(CrLf({a, "C:\\NOPE\\", b, f}), tree.Read("c/out/FREQ.TXT"));

    std::string all = tree.Read("c/out/ALL.LST");
    // The level 300 does not fit in one byte, so a reader that took just the low byte of the word
    // would print 44 here.
    EXPECT_EQ((std::vector<std::string>{"AREA 1|Area One|" + std::string(c.levels ? "17" : "0") + "|" + a + "|" + c.list1,
                                        "AREA 5|Area Five|" + std::string(c.levels ? "300" : "0") + "|" + f + "|" + c.list5}),
              LinesStartingWith(all, "AREA "));
    EXPECT_NE(std::string::npos, all.find("UTILS.ZIP       1234 01-Mar-2024  Great tools\r\n"));
    EXPECT_NE(std::string::npos, all.find("GAME.ZIP         500 01-Mar-2024  Fun\r\n"));
  }
}


// Each package's area file that is missing or has a size that is not a whole
// number of records ends the run while the configuration is read, before any
// output exists.
TEST(AcceptanceAreaSource, UnusableAreaFilesEndTheRun) {
  struct Case {
    const char* bbs;
    std::map<std::string, std::string> files;
    int code;
    const char* message;
  };
  // One blank record for each format, each exactly one record long, so that adding "x" leaves one
  // byte over.
  const std::string pro(266, '\0'), qbbs(234, '\0'), sbbs(253, '\0'), ra1(126, '\0'), ra2(168, '\0');
  // This record carries its length, so the three-record case with a stray byte fails for its size
  // and not for a length of 0, which has a case of its own.
  const std::string maxarea = FieldRecord(900).Word(4, 900).bytes;
  const Case cases[] = {
      {"PROBOARD130", {}, 501, "Cannot Open C:\\BBS\\FILECFG.PRO (#2)"},
      {"PROBOARD200", {{"FILECFG.PRO", pro + "x"}}, 502, "Illegal FILECFG.PRO version!"},
      {"FLSEARCH.CTL", {}, 503, "Cannot Open C:\\BBS\\FLSEARCH.CTL (#2)"},
      {"MAXIMUS200", {}, 504, "Cannot Open C:\\BBS\\AREA.DAT (#2)"},
      {"MAXIMUS200", {{"AREA.DAT", maxarea + maxarea + maxarea + "x"}}, 505, "Illegal AREA.DAT version!"},
      {"MAXIMUS200", {{"AREA.DAT", std::string(900, '\0')}}, 505, "Illegal AREA.DAT version!"},  // length 0
      {"QUICKBBS276", {}, 506, "Cannot Open C:\\BBS\\FILECFG.DAT (#2)"},
      {"QUICKBBS280", {{"FILECFG.DAT", qbbs + "x"}}, 507, "Illegal FILECFG.DAT version!"},
      {"SUPERBBS100", {}, 509, "Cannot Open C:\\BBS\\FLSEARCH.BBS (#2)"},
      {"SUPERBBS100", {{"FLSEARCH.BBS", sbbs + sbbs + "x"}}, 510, "Illegal FLSEARCH.BBS version!"},
      {"REMOTEACCESS111", {}, 511, "Cannot Open C:\\BBS\\FILES.RA (#2)"},
      {"REMOTEACCESS111", {{"FILES.RA", ra1 + "x"}}, 512, "Illegal FILES.RA version!"},
      {"REMOTEACCESS200", {{"FILES.RA", std::string(1681, '\0')}}, 512, "Illegal FILES.RA version!"},
      {"REMOTEACCESS250", {{"FILES.RDX", Words({1})}}, 511, "Cannot Open C:\\BBS\\FILES.RA (#2)"},
      {"REMOTEACCESS250", {{"FILES.RA", ra2 + "x"}, {"FILES.RDX", Words({1})}}, 512, "Illegal FILES.RA version!"},
      {"REMOTEACCESS250", {{"FILES.RA", ra2}}, 513, "Cannot Open C:\\BBS\\FILES.RDX (#2)"},
      {"REMOTEACCESS250", {{"FILES.RA", ra2}, {"FILES.RDX", "\x01\x00\x00"}}, 514, "Illegal FILES.RDX version!"},
      {"MAXIMUS300", {{"FAREA.DAT", "\0\0\0\0"}}, 516, "Cannot Open C:\\BBS\\FAREA.IDX (#2)"},
      {"MAXIMUS300", {{"FAREA.IDX", std::string(24, '\0')}}, 515, "Cannot Open C:\\BBS\\FAREA.DAT (#2)"},
  };
  for (bool bbs_first : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.bbs) + " " + std::to_string(c.code) + (bbs_first ? "" : " BBSPATH first"));
      TarvelDirTree tree;
      for (const auto& [name, bytes] : c.files) tree.Write("c/bbs/" + name, bytes);
      const std::string bbs_line = std::string("BBS ") + c.bbs, path_line = "BBSPATH C:\\BBS";
      RunResult run = tree.Run("ALLFILE C:\\OUT\\ALL\r\nFREQFILE C:\\OUT\\FREQ\r\n" +
                               (bbs_first ? bbs_line + "\r\n" + path_line : path_line + "\r\n" + bbs_line) + "\r\n");
      // The process status holds the code modulo 256: 502 gives 246 and 514 gives 2. 512 would
      // give 0 and look like success, so 255 is expected instead.
      EXPECT_EQ(c.code % 256 == 0 ? 255 : c.code % 256, run.Status) << run.Output;
      EXPECT_NE(std::string::npos,
                run.Output.find("Error : " + std::string(c.message) + "\nAt Line #4 : " +
                                (bbs_first ? path_line : bbs_line) + "\nExit code " + std::to_string(c.code)))
          << run.Output;
      EXPECT_TRUE(tree.Names("c/out").empty());
    }
  }
}

// Files whose size is a whole number of records, an empty area file, and a
// FAREA.IDX with a stray byte (ignored) all run.
TEST(AcceptanceAreaSource, AreaCountComesFromTheFileSize) {
  struct Case {
    const char* bbs;
    std::map<std::string, std::string> files;
    size_t areas;
  };
  FieldRecord max_area = FieldRecord(900).Word(4, 900).Text(398, "C:\\FILES\\A").Text(718, "Max");
  // Directory and name both point at heap offset 1 and share one text. The heap length 14 is the
  // leading NUL, the 10 characters of C:\FILES\A and three closing NULs. The literal needs its
  // explicit length because it begins with a NUL.
  FieldRecord dat_area = FieldRecord(64).Word(0, 64).Word(4, 14).Word(12, 1).Word(18, 1);
  const Case cases[] = {
      {"PROBOARD200", {{"FILECFG.PRO", ""}}, 0},
      {"MAXIMUS200", {{"AREA.DAT", max_area.bytes + max_area.bytes + max_area.bytes}}, 3},
      {"MAXIMUS300",
       {{"FAREA.IDX", std::string(24, '\0') + "x"}, {"FAREA.DAT", "HDR!" + dat_area.bytes + std::string("\0C:\\FILES\\A\0\0\0", 14)}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bbs);
    TarvelDirTree tree;
    WriteAreaTree(tree);
    for (const auto& [name, bytes] : c.files) tree.Write("c/bbs/" + name, bytes);
    RunResult run = tree.Run(AreasConfig(c.bbs));
    EXPECT_EQ(0, run.Status) << run.Output;
    // Counts logged areas, listed or not, so an area with a status text would count as well. The
    // empty FILECFG.PRO must give none and still end with status 0.
    EXPECT_EQ(c.areas, LinesStartingWith(run.Output, "Processing : ").size()) << run.Output;
  }
}


// RemoteAccess and SuperBBS find an area's list as FILES.n in FILESBBSPATH,
// trying n as it is, then in two and in three digits.
TEST(AcceptanceAreaSource, AlternateListsFollowTheAreaNumber) {
  struct Case {
    const char* bbs;
    std::vector<std::string> alternates;  // files present in C:\ALT
    const char* own_list;                 // SuperBBS's own list field
    const char* expected;
  };
  const Case cases[] = {
      {"REMOTEACCESS111", {"FILES.7", "FILES.07"}, "", "C:\\ALT\\FILES.7"},
      {"REMOTEACCESS200", {"FILES.07", "FILES.007"}, "", "C:\\ALT\\FILES.07"},
      {"REMOTEACCESS250", {"FILES.007"}, "", "C:\\ALT\\FILES.007"},
      {"REMOTEACCESS111", {}, "", "C:\\files\\a\\FILES.BBS"},
      {"SUPERBBS100", {"FILES.07"}, "   ", "C:\\ALT\\FILES.07"},
      {"SUPERBBS100", {"FILES.07"}, "C:\\files\\c\\FILES.BBS", "C:\\files\\c\\FILES.BBS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bbs) + " " + c.expected);
    TarvelDirTree tree;
    WriteAreaTree(tree);
    tree.MakeDir("c/alt");
    for (const std::string& name : c.alternates) tree.Write("c/alt/" + name, "GAME.ZIP     Alternate " + name + "\r\n");
    // Puts a 4-byte GAME.ZIP into the area's directory, which the alternate lists name. The size
    // and date checked at the end come from this file.
    tree.AddFile("c/files/a/GAME.ZIP", 4, 2024, 3, 1);
    // Areas 1-6 have blank names; area 7 is the one listed.
    std::vector<AreaSpec> areas(6, AreaSpec{"", "", "", 0});
    areas.push_back({"Seven", "C:\\files\\a", c.own_list, 7});
    // Used unchanged for REMOTEACCESS111 and REMOTEACCESS200. The 2.50 builder writes just four
    // records in a shuffled order, and the SuperBBS builder leaves out the list field, so both
    // results are replaced below.
    auto files = AreaFiles(c.bbs, areas);
    if (std::string(c.bbs) == "REMOTEACCESS250") {  // in record order
      std::string ra;
      for (const AreaSpec& a : areas) ra += FieldRecord(168).Pascal(4, a.name).Pascal(46, a.path).Word(128, a.access).bytes;
      files = {{"FILES.RA", ra}, {"FILES.RDX", Words({1, 2, 3, 4, 5, 6, 7})}};
    }
    if (std::string(c.bbs) == "SUPERBBS100") {
      std::string sb;
      // Adds the list field at offset 155, which AreaFiles leaves alone. It lets the cases set
      // blanks against a real list name.
      for (const AreaSpec& a : areas) sb += FieldRecord(253).Pascal(0, a.name).Pascal(61, a.path).Word(141, a.access).Pascal(155, a.list).bytes;
      files = {{"FLSEARCH.BBS", sb}};
    }
    for (const auto& [name, bytes] : files) tree.Write("c/bbs/" + name, bytes);
    RunResult run = tree.Run(AreasConfig(c.bbs) + "FILESBBSPATH C:\\ALT\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    std::string all = tree.Read("c/out/ALL.LST");
    EXPECT_EQ((std::vector<std::string>{"AREA 7|Seven|7|C:\\files\\a\\|" + std::string(c.expected)}), LinesStartingWith(all, "AREA "));
    // Tells the lists apart by content: the directory's own FILES.BBS names UTILS.ZIP, the others
    // GAME.ZIP. In the last case the list lies in C:\files\c, but the size must still be 4, from
    // the file in the area's directory.
    const bool own_dir = std::string(c.expected) == "C:\\files\\a\\FILES.BBS";
    EXPECT_NE(std::string::npos, all.find(own_dir ? "UTILS.ZIP       1234" : "GAME.ZIP           4 01-Mar-2024  "))
        << all;
  }
}

// Maximus: a list field that is empty or names no file falls back to
// FILES.BBS in the download directory; "@" and a short name select an area.
TEST(AcceptanceAreaSource, MaximusListsAndAreaNames) {
  for (const char* bbs : {"MAXIMUS200", "MAXIMUS300"}) {
    SCOPED_TRACE(bbs);
    TarvelDirTree tree;
    WriteAreaTree(tree);
    const std::vector<AreaSpec> areas = {
        {"Empty Field", "C:\\files\\a", "", 1},
        {"Gone Field", "C:\\files\\a", "C:\\files\\a\\GONE.BBS", 2},
        {"Own Field", "C:\\files\\a", "C:\\files\\c\\files.bbs", 3},
        {"Named Out", "C:\\files\\a", "", 4},
        {"Area Five", "C:\\files\\c", "", 5},
    };
    auto files = AreaFiles(bbs, areas);
    // The dummy moves everything after the first area up by one: "Named Out" becomes number 5 with
    // short name AREA5, and "Area Five" becomes number 6. That is why the exclusion below differs
    // between the two versions.
    if (std::string(bbs) == "MAXIMUS300") {  // area 2 of the shared builder has no name; give it one
      std::vector<AreaSpec> shifted = areas;
      shifted.insert(shifted.begin() + 1, AreaSpec{"", "", "", 0});
      files = AreaFiles(bbs, shifted);
    }
    for (const auto& [name, bytes] : files) tree.Write("c/bbs/" + name, bytes);
    const bool m3 = std::string(bbs) == "MAXIMUS300";
    RunResult run = tree.Run(AreasConfig(bbs) + (m3 ? "EXCL @area5\r\n" : "EXCL @AREA4\r\n"));
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
    const std::string skipped = m3 ? "Processing :     5 - " + PadR("Named Out", 40) : "Processing :     4 - " + PadR("Named Out", 40);
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), skipped + "-- Skip --")) << run.Output;
    // Builds the expected template line. The last area, 5 or 6 depending on the version, lies in
    // directory C and the others in A; the level is 0 for MAXIMUS300, which stores none.
    auto line = [&](int n, const char* name, int level, const char* list) {
      return "AREA " + std::to_string(n) + "|" + name + "|" + (m3 ? "0" : std::to_string(level)) + "|C:\\FILES\\" +
             (n == (m3 ? 6 : 5) ? "C" : "A") + "\\|" + list;
    };
    const int o = m3 ? 1 : 0;  // MAXIMUS300 has the nameless area 2 in between
    // The first two areas have no usable list and get FILES.BBS on the upper-case directory. "Own
    // Field" keeps the spelling of its field, lower case included.
    EXPECT_EQ((std::vector<std::string>{line(1, "Empty Field", 1, "C:\\FILES\\A\\FILES.BBS"),
                                        line(2 + o, "Gone Field", 2, "C:\\FILES\\A\\FILES.BBS"),
                                        line(3 + o, "Own Field", 3, "C:\\files\\c\\files.bbs"),
                                        line(5 + o, "Area Five", 5, "C:\\FILES\\C\\FILES.BBS")}),
              LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
  }
}

// The text area list: directory, level and name, read by position.
TEST(AcceptanceAreaSource, TextListLines) {
  TarvelDirTree tree;
  WriteAreaTree(tree);
  const std::string long_name(45, 'N');
  // The first line has extra blanks around the level and at its end: they must go, while the two
  // inside the name stay. The third line's level "xx" must be read as 0, and the fourth has a
  // directory that already ends in a backslash and a 45-character name to be cut to 40.
  tree.Write("c/bbs/FLSEARCH.CTL", "c:\\files\\a  12  Three Word  Name  \r\n"
                                   "NoSpaceAtAll\r\n"
                                   "C:\\files\\c xx Bad Level\r\n"
                                   "C:\\FILES\\C\\ 9 " + long_name + "\r\n");
  RunResult run = tree.Run(AreasConfig("FLSEARCH.CTL"));
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
  ASSERT_EQ(4u, log.size()) << run.Output;
  EXPECT_EQ("Processing :     2 - " + PadR("NoSpaceAtAll", 40) + "-- No Path --", log[1]);
  EXPECT_EQ("Processing :     4 - " + long_name.substr(0, 40), log[3].substr(0, 61));
  EXPECT_EQ((std::vector<std::string>{"AREA 1|Three Word  Name|12|C:\\FILES\\A\\|C:\\FILES\\A\\FILES.BBS",
                                      "AREA 3|Bad Level|0|C:\\FILES\\C\\|C:\\FILES\\C\\FILES.BBS",
                                      "AREA 4|" + long_name.substr(0, 40) + "|9|C:\\FILES\\C\\|C:\\FILES\\C\\FILES.BBS"}),
            LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
}

// A QuickBBS area is listed from its own list field even when that is empty;
// a CD-ROM area whose directory cannot be reached is still listed, with the
// size and date from its list, and its entries reach FILES.IDX.
TEST(AcceptanceAreaSource, ListFieldsAndCdRomAreas) {
  {
    TarvelDirTree tree;
    WriteAreaTree(tree);
    // The list field at offset 134 is not written. The directory is the one where other packages
    // find FILES.BBS, so the missing list is down to the field.
    tree.Write("c/bbs/FILECFG.DAT", FieldRecord(234).Pascal(0, "Quick").Pascal(67, "C:\\files\\a").Word(204, 3).bytes);
    RunResult run = tree.Run(AreasConfig("QUICKBBS280"));
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ((std::vector<std::string>{"Processing :     1 - " + PadR("Quick", 40) + "-- No List --"}),
              LinesStartingWith(run.Output, "Processing : "));
  }
  TarvelDirTree tree;
  WriteAreaTree(tree);
  tree.Write("c/files/cd/FILES.BBS", "UTILS.ZIP    1,234,567 03-05-95 Tools\r\n");
  // Two records with the same directory and list. INCLCDROM 1 names just the first, so the second
  // shows what happens to an unreachable directory without that option.
  tree.Write("c/bbs/FILECFG.PRO",
             FieldRecord(266).Text(0, "Disc").Text(80, "C:\\files\\cd\\FILES.BBS").Text(160, "C:\\CDROM\\DISC1").Word(240, 1).bytes +
                 FieldRecord(266).Text(0, "Not CD").Text(80, "C:\\files\\cd\\FILES.BBS").Text(160, "C:\\CDROM\\DISC1").bytes);
  RunResult run = tree.Run(AreasConfig("PROBOARD200") + "INCLCDROM 1\r\nFILESIDX C:\\OUT\\FILES.IDX\r\n");
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
  ASSERT_EQ(2u, log.size()) << run.Output;
  EXPECT_EQ("Processing :     2 - " + PadR("Not CD", 40) + "-- No Path --", log[1]);
  std::string all = tree.Read("c/out/ALL.LST");
  EXPECT_EQ((std::vector<std::string>{"AREA 1|Disc|1|C:\\CDROM\\DISC1\\|C:\\files\\cd\\FILES.BBS"}), LinesStartingWith(all, "AREA "));
  // With no file to look at, the list's own figures are used: the commas are dropped from
  // 1,234,567, and 03-05-95 is read month first as 5 March 1995.
  EXPECT_NE(std::string::npos, all.find("\r\nUTILS.ZIP    1234567 05-Mar-1995  Tools\r\n")) << all;
  // One 15-byte entry, the name at offset 0 and a word at 13. The comparison covers the whole
  // file, so area 2, which was not listed, must add nothing.
  std::string idx = FieldRecord(15).Text(0, "UTILS.ZIP").Word(13, 1).bytes;
  EXPECT_EQ(idx, tree.Read("c/out/FILES.IDX"));
}


// A FAREA.DAT record whose name lies outside its heap, or whose heap does
// not fit the work buffer, is passed over; the next record is still found.
TEST(AcceptanceAreaSource, DamagedMaximusRecordsArePassedOver) {
  TarvelDirTree tree;
  WriteAreaTree(tree);
  // 17 bytes: a NUL, C:\FILES\A at offset 1 with its NUL, and "Good" at offset 12 with its NUL.
  // The explicit length keeps the leading NUL from ending the text.
  const std::string heap("\0C:\\FILES\\A\0Good\0", 17);
  // heap_len is what the record claims and bytes is what follows it. They must agree in size, or
  // the next record would not start where the reader looks for it.
  auto record = [&](uint16_t heap_len, uint16_t name, const std::string& bytes) {
    return FieldRecord(64).Word(0, 64).Word(4, heap_len).Word(12, 1).Word(18, name).bytes + bytes;
  };
  tree.Write("c/bbs/FAREA.IDX", std::string(4 * 24, '\0'));
  // Record 2 points its name at 500 in a 17-byte heap, and record 3 has a heap of 40000 bytes that
  // is really present. To reach record 4 the reader must skip the whole heap of a record it
  // rejects. The survivors keep their numbers, 1 and 4.
  tree.Write("c/bbs/FAREA.DAT", "HDR!" + record(17, 12, heap) + record(17, 500, heap) +
                                    record(40000, 12, heap + std::string(40000 - 17, 'z')) + record(17, 12, heap));
  RunResult run = tree.Run(AreasConfig("MAXIMUS300"));
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ((std::vector<std::string>{"AREA 1|Good|0|C:\\FILES\\A\\|C:\\FILES\\A\\FILES.BBS",
                                      "AREA 4|Good|0|C:\\FILES\\A\\|C:\\FILES\\A\\FILES.BBS"}),
            LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
}

// In file-database mode a RemoteAccess 2.x area needs a non-empty FDBn.HDR
// and FDBn.TXT; RemoteAccess 1.11 has no file database and takes the
// FILEBASEPATH directory as the alternate list directory instead.
TEST(AcceptanceAreaSource, FileDatabaseAreasNeedBothFiles) {
  for (const char* bbs : {"REMOTEACCESS200", "REMOTEACCESS250", "REMOTEACCESS111"}) {
    SCOPED_TRACE(bbs);
    TarvelDirTree tree;
    WriteAreaTree(tree);
    // Each area fails for a reason of its own: area 1 has an empty header file, area 2 has no text
    // file and area 4 an empty one. Area 3 has neither file, but its missing directory must be
    // reported first.
    tree.Write("c/fdb/hdr/FDB1.HDR", "");
    tree.Write("c/fdb/txt/FDB1.TXT", "x");
    tree.Write("c/fdb/hdr/FDB2.HDR", "x");
    tree.Write("c/fdb/hdr/FDB4.HDR", "x");
    tree.Write("c/fdb/txt/FDB4.TXT", "");
    const std::vector<AreaSpec> areas = {{"Empty Hdr", "C:\\FILES\\A", "", 1},
                                         {"No Txt", "C:\\FILES\\A", "", 2},
                                         {"No Dir", "C:\\NOPE", "", 3},
                                         {"Empty Txt", "C:\\FILES\\B", "", 4}};
    std::string ra;
    for (const AreaSpec& a : areas) ra += FieldRecord(168).Pascal(4, a.name).Pascal(46, a.path).bytes;
    tree.Write("c/bbs/FILES.RA", ra);
    tree.Write("c/bbs/FILES.RDX", Words({1, 2, 3, 4}));
    const bool ra1 = std::string(bbs) == "REMOTEACCESS111";
    // Replaces the 168-byte records written above with a single 126-byte one, as REMOTEACCESS111
    // could not read the 2.x layout.
    if (ra1) tree.Write("c/bbs/FILES.RA", FieldRecord(126).Pascal(0, "Plain").Pascal(32, "C:\\FILES\\A").bytes);
    // For REMOTEACCESS111 this is the alternate list of area 1, found directly in the base
    // directory. The 2.x packages must not use it and still report "-- No List --" for area 1.
    tree.Write("c/fdb/FILES.1", "GAME.ZIP     From the base directory\r\n");
    tree.AddFile("c/files/a/GAME.ZIP", 4, 2024, 3, 1);
    RunResult run = tree.Run(AreasConfig(bbs) + "FILEBASEPATH C:\\FDB\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
    if (ra1) {
      EXPECT_EQ((std::vector<std::string>{"AREA 1|Plain|0|C:\\FILES\\A\\|C:\\FDB\\FILES.1"}),
                LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
      continue;
    }
    EXPECT_EQ((std::vector<std::string>{"Processing :     1 - " + PadR("Empty Hdr", 40) + "-- No List --",
                                        "Processing :     2 - " + PadR("No Txt", 40) + "-- No List --",
                                        "Processing :     3 - " + PadR("No Dir", 40) + "-- No Path --",
                                        "Processing :     4 - " + PadR("Empty Txt", 40) + "-- No List --"}),
              log);
  }
}

// A text list has room for 2000 areas in the selection sets; an area beyond
// them is still listed.
TEST(AcceptanceAreaSource, TextListBeyondTwoThousandAreas) {
  TarvelDirTree tree;
  WriteAreaTree(tree);
  std::string list;
  // None of the 2000 areas has an existing directory, so each ends in a status text and just the
  // one added after them can reach the file list.
  for (int i = 1; i <= 2000; ++i) list += "C:\\NOWHERE 1 Area " + std::to_string(i) + "\r\n";
  tree.Write("c/bbs/FLSEARCH.CTL", list + "C:\\FILES\\A 1 Beyond\r\n");
  // The exclusion stops at 1999 so that area 2000, the last one with room in the sets, shows "--
  // No Path --" instead of "-- Skip --". Excluded areas are logged too, which makes 2001 lines in
  // all.
  RunResult run = tree.Run(AreasConfig("FLSEARCH.CTL") + "EXCL 1-1999\r\n");
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
  ASSERT_EQ(2001u, log.size());
  EXPECT_EQ("Processing :  2000 - " + PadR("Area 2000", 40) + "-- No Path --", log[1999]);
  EXPECT_EQ("Processing :  2001 - Beyond", log[2000].substr(0, 27));
  EXPECT_EQ((std::vector<std::string>{"AREA 2001|Beyond|1|C:\\FILES\\A\\|C:\\FILES\\A\\FILES.BBS"}),
            LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
}

}  // namespace field_by_field

}  // namespace
}  // namespace tarvel
