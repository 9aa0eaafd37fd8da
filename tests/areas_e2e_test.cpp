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
  int Number;
  std::string Name;
  std::string Status;
};

const std::string kListed;

/// A BBS tree on drive C: (TARVEL_DRIVE_C = <scratch>/c); directories on
/// disk are in mixed case, the BBS files name them in upper case.
class AreasRun : public ::testing::Test {
 protected:
  void SetUp() override { dir_.MakeDir("c/Out"); }
  void Write(std::string_view relative, std::string_view bytes) const { dir_.Write("c/" + std::string(relative), bytes); }
  /// An area directory holding one file whose FILES.BBS line carries `description`.
  void AreaDir(std::string_view relative, std::string_view description, std::string_view list_name = "files.bbs") const {
    std::string entry = "AREA.ZIP     " + std::string(description) + "\r\n";
    Write(std::string(relative) + "/" + std::string(list_name), entry);
    Write(std::string(relative) + "/area.zip", "zip");
  }
  /// Runs with BBS and BBSPATH (and extra lines after them).
  RunResult Run(std::string_view bbs, std::string_view bbs_path, std::string_view extra = "") const {
    std::string config = "BBS " + std::string(bbs) + "\r\nBBSPATH " + std::string(bbs_path) +
                         "\r\nALLFILE C:\\OUT\\ALLFILES\r\n" + std::string(extra);
    Write("TARVEL.CTL", config);
    return dir_.Run({"C:\\TARVEL.CTL"}, {{"TARVEL_NOW", "2024-05-06 07:08:09"}});
  }
  std::string AllList() const {
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path() / "c" / "Out"))
      if (entry.path().filename() == "ALLFILES.LST") return ReadFileBytes(entry.path());
    return {};
  }
  /// Checks the "Processing : " lines, and that exactly the listed areas'
  /// descriptions reached the allfiles list.
  void ExpectAreas(const RunResult& run, const std::vector<LogWant>& wants,
                   const std::vector<std::string>& listed, const std::vector<std::string>& not_listed) const {
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> lines;
    std::istringstream in(run.Output);
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.starts_with("Processing : ")) lines.push_back(line);
    }
    ASSERT_EQ(wants.size(), lines.size()) << run.Output;
    for (size_t i = 0; i < wants.size(); ++i) {
      std::string number = std::to_string(wants[i].Number);
      std::string prefix = "Processing : " + std::string(5 - number.size(), ' ') + number + " - " + wants[i].Name +
                           std::string(40 - wants[i].Name.size(), ' ');
      const std::string& line = lines[i];
      ASSERT_TRUE(line.starts_with(prefix)) << "want: " << prefix << "\ngot:  " << line;
      std::string status = line.substr(prefix.size());
      if (wants[i].Status.empty()) EXPECT_TRUE(status.starts_with("(")) << line;
      else EXPECT_EQ(wants[i].Status, status) << line;
    }
    std::string list = AllList();
    for (const std::string& d : listed) EXPECT_NE(std::string::npos, list.find(d)) << d;
    for (const std::string& d : not_listed) EXPECT_EQ(std::string::npos, list.find(d)) << d;
  }
  BbsTree dir_{"c", "state"};
};

TEST_F(AreasRun, ProBoardGroupsAndStatuses) {
  AreaDir("Pb/Files/Uploads", "Uploaded stuff");
  AreaDir("Pb/Files/Group9", "Group nine stuff");
  std::string pro;
  pro += ProBoardRecord({"Uploads", "C:\\PB\\FILES\\UPLOADS\\FILES.BBS", "C:\\PB\\FILES\\UPLOADS", 5, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({});  // a record of zero bytes: no area, no line
  pro += ProBoardRecord({"Gone", "C:\\PB\\GONE\\FILES.BBS", "C:\\PB\\GONE", 1, {1, 0, 0, 0}, 0});
  pro += ProBoardRecord({"No list", "C:\\PB\\NONE.BBS", "C:\\PB\\FILES\\UPLOADS\\", 1, {1, 0, 0, 0}, 0});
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
  dat += AreaDatRecord({"GAMES", "c:\\max\\file\\games\\", "C:\\MAX\\LISTS\\GAMES.LST", "Games", 10}, 1248);
  dat += AreaDatRecord({"MSGONLY", "", "", "", 10}, 1248);  // a message area: no file area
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
  std::string idx = FAreaIdxRecord("UTILS", AreaNameHash("Utils")) + FAreaIdxRecord("EMPTY", AreaNameHash("Empty")) +
                    FAreaIdxRecord("GAMES", AreaNameHash("Games"));
  std::string farea = FAreaDatHeader();
  farea += FAreaRecord("Utilities", "c:\\max\\file\\utils", "");
  farea += FAreaRecord("", "c:\\max\\file\\utils", "");  // no description: no area
  farea += FAreaRecord("Games", "c:\\max\\file\\games", "", 80, 2);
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

TEST_F(AreasRun, RemoteAccessAllVersions) {
  AreaDir("Ra/Files/Main", "Main area files");
  AreaDir("Ra/Files/Alt", "Alt area own list");
  Write("Ra/Lists/FILES.02", "AREA.ZIP     Alternate list two\r\n");
  RemoteAccessArea main{"Main files", "C:\\RA\\FILES\\MAIN", 1};
  RemoteAccessArea alt{"Alt files", "C:\\RA\\FILES\\ALT\\", 1};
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
  Write("Ra/FILES.RA", RemoteAccess2Record(main) + RemoteAccess2Record(alt));
  {
    SCOPED_TRACE("REMOTEACCESS200");
    ExpectAreas(Run("REMOTEACCESS200", "C:\\RA\\", extra), {{1, "Main files", kListed}, {2, "Alt files", kListed}},
                {"Main area files", "Alternate list two"}, {"Alt area own list"});
  }
  {
    SCOPED_TRACE("REMOTEACCESS250: the index puts record 2 first");
    ExpectAreas(Run("REMOTEACCESS250", "C:\\RA\\", extra), {{1, "Alt files", kListed}, {3, "Main files", kListed}},
                {"Main area files", "Alt area own list"}, {"Alternate list two"});
  }
}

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
  AreaDir("Sbbs/Dl/One", "Super own list", "OWN.LST");
  AreaDir("Sbbs/Dl/Two", "Super two in dir");
  Write("Sbbs/Alt/FILES.02", "AREA.ZIP     Super two alternate\r\n");
  Write("Sbbs/FLSEARCH.BBS", SuperBbsRecord({"Super one", "C:\\SBBS\\DL\\ONE", "C:\\SBBS\\DL\\ONE\\OWN.LST", 1}) +
                                 SuperBbsRecord({"Super two", "C:\\SBBS\\DL\\TWO", "   ", 1}));
  ExpectAreas(Run("SUPERBBS100", "C:\\SBBS\\", "FILESBBSPATH C:\\SBBS\\ALT\\\r\n"),
              {{1, "Super one", kListed}, {2, "Super two", kListed}}, {"Super own list", "Super two alternate"},
              {"Super two in dir"});
}

TEST_F(AreasRun, FlSearchCtlTextList) {
  AreaDir("Ctl/Files/Util", "Text list utilities");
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
  const std::string name = "An area name of more than forty characters, cut";
  const char* path = "C:\\BBS\\FILES\\AREA";
  const char* list = "C:\\BBS\\FILES\\AREA\\FILES.BBS";
  struct Case {
    const char* Bbs;
    std::vector<std::pair<std::string, std::string>> Files;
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
    std::filesystem::remove_all(dir_.Path() / "c" / "Bbs" / "Data");
    for (const auto& [file, bytes] : c.Files) Write("Bbs/Data/" + file, bytes);
    RunResult run = Run(c.Bbs, "C:\\BBS\\DATA\\", "TYPEOFAREAHEADER 3\r\n");
    ExpectAreas(run, {{1, name.substr(0, c.NameLength), kListed}}, {"The one file"}, {});
    EXPECT_NE(std::string::npos, AllList().find("Access Level : " + c.Level + "\xB3")) << AllList();
  }
}

TEST_F(AreasRun, DamagedAreaFileEndsWithItsCode) {
  Write("Pb/FILECFG.PRO", std::string(267, '\0'));
  RunResult run = Run("PROBOARD200", "C:\\PB\\");
  EXPECT_EQ(ProcessStatusOf(502), run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Illegal FILECFG.PRO version!")) << run.Output;
}

}  // namespace
}  // namespace tarvel
