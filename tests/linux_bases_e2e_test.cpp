// linux_bases_e2e_test.cpp -- The real binary on file bases kept on Linux: editor-made text files,
// host paths for Linux mailers, large area lists, wide download counts, RIP text and the JSON list.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "areas/area_test_writers.h"
#include "bbs_tree.h"
#include "listing/file_database_test_writers.h"
#include "list_layouts.h"
#include "test_support.h"
#include "util/datetime.h"

namespace tarvel {
namespace {

namespace fs = std::filesystem;
using testing::CrLf;
using testing::Lines;
using testing::Chars;
using testing::operator+;

const std::string kBom = "\xEF\xBB\xBF";

bool HasLine(const std::string& text, const std::string& line) {
  return ("\r\n" + text).find("\r\n" + line + "\r\n") != std::string::npos;
}

std::vector<std::string> SplitCrLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

int MegaValue(const std::string& two) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  return digit(two[0]) * 36 + digit(two[1]);
}

/// Reads one line of a RIP file as a RIPscrip terminal does: the commands
/// after "!", each text drawn up to the first "|" not escaped by "\\".
/// Returns the drawn texts joined, or an error text starting with "?";
/// every bar must be as wide as the text drawn on it.
std::string DrawnRipText(const std::string& line) {
  if (line.empty() || line[0] != '!') return "? no start";
  std::string drawn;
  int bar_width = -1;
  size_t at = 1;
  while (at < line.size()) {
    if (line[at] != '|') return "? stray text at " + std::to_string(at);
    ++at;
    auto take = [&](size_t n) {
      std::string part = line.substr(at, n);
      at += n;
      return part;
    };
    const char command = line[at++];
    if (command == 'E') continue;
    if (command == '1') {
      if (take(1) != "K") return "? unknown command";
    } else if (command == 'w') {
      take(10);
    } else if (command == 'S') {
      take(4);
    } else if (command == 'c') {
      take(2);
    } else if (command == 'B') {
      const std::string box = take(8);
      bar_width = MegaValue(box.substr(4, 2)) - MegaValue(box.substr(0, 2));
    } else if (command == '@') {
      take(4);
      std::string text;
      while (at < line.size() && line[at] != '|') {
        if (line[at] == '\\' && at + 1 < line.size()) ++at;
        else if (line[at] == '!' || line[at] == '\\') return "? unescaped " + line.substr(at, 1);
        text += line[at++];
      }
      if (bar_width != int(8 * text.size())) return "? bar of " + std::to_string(bar_width) + " under " + text;
      drawn += text;
    } else {
      return std::string("? unknown command ") + command;
    }
  }
  return drawn;
}

/// A FLSEARCH.CTL BBS on drive C: (the scratch dir), lists in C:\OUT, runs
/// on Monday, 20 March 1995, at noon.
struct LinuxTree {
  LinuxTree() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }
  static Lines BaseConfig() {
    return {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\", "ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES",
            "NEWDAYS 10"};
  }
  testing::RunResult RunWith(const Lines& extra) {
    root.Config(BaseConfig() + extra);
    return root.Run();
  }
  std::string AllList() const { return root.Read("OUT/ALLFILES.LST"); }

  testing::BbsTree root;
};

// Editors write a UTF-8 byte-order mark before the first line of TARVEL.CTL,
// FLSEARCH.CTL and FILES.BBS, and indent continuation lines with a TAB. The
// mark is passed over, the TAB counts as a blank where the line's kind is
// decided, and a text line starting with a TAB still goes into the list as
// it was written.
TEST(EditorMadeFiles, ByteOrderMarksAndTabIndentsReadAsTheSysopMeantThem) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", kBom + CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  tree.root.File("FILES/UTILS/UTILS.ZIP", 1234, 1995, 3, 15);
  tree.root.File("FILES/UTILS/OLD.ZIP", 99, 1994, 1, 1);
  tree.root.Write("FILES/UTILS/FILES.BBS", kBom + CrLf({"UTILS.ZIP    Great tools",
                                                        "\t+continued after a TAB",
                                                        " \t+after a blank and a TAB",
                                                        "\tA text line behind a TAB",
                                                        "OLD.ZIP      An old file"}));
  tree.root.Write("TARVEL.CTL", kBom + CrLf(LinuxTree::BaseConfig() + Lines{"LONGDESC +"}));
  testing::RunResult run = tree.root.Run();
  ASSERT_EQ(0, run.Status) << run.Output;

  const std::string all = tree.AllList();
  EXPECT_EQ(std::string::npos, all.find("<MISSING>")) << all;
  EXPECT_EQ(std::string::npos, all.find(kBom));
  EXPECT_EQ(std::string::npos, all.find("-- No Path --"));
  EXPECT_NE(std::string::npos, all.find("Utilities"));
  for (const std::string& line : {std::string("UTILS.ZIP       1234 15-Mar-1995* Great tools"),
                                  Chars(34) + "continued after a TAB", Chars(34) + "after a blank and a TAB",
                                  std::string("\tA text line behind a TAB"),
                                  std::string("OLD.ZIP           99 01-Jan-1994  An old file")}) {
    EXPECT_TRUE(HasLine(all, line)) << line << "\n" << all;
  }
  EXPECT_TRUE(HasLine(tree.root.Read("OUT/NEWFILES.LST"), Chars(34) + "continued after a TAB"));
}

// A mark anywhere but at the very start is text like any other: the file
// entry it starts is not the one named.
TEST(EditorMadeFiles, OnlyTheFirstBytesOfAFileAreAMark) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  tree.root.File("FILES/UTILS/UTILS.ZIP", 1234, 1995, 3, 15);
  tree.root.Write("FILES/UTILS/FILES.BBS", CrLf({"UTILS.ZIP    Great tools", kBom + "UTILS.ZIP    Again"}));
  testing::RunResult run = tree.RunWith({});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_TRUE(HasLine(tree.AllList(), "UTILS.ZIP       1234 15-Mar-1995* Great tools"));
  EXPECT_NE(std::string::npos, tree.AllList().find(kBom + "UTILS"));
  EXPECT_NE(std::string::npos, tree.AllList().find("<MISSING>"));
}

// The header block goes behind the mark, which stays the file's first
// bytes, and the next run recognises the block there instead of adding a
// second one.
TEST(EditorMadeFiles, HeaderBlockGoesBehindTheMark) {
  for (int type : {1, 3}) {
    SCOPED_TRACE(type);
    LinuxTree tree;
    tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    tree.root.File("FILES/UTILS/UTILS.ZIP", 1234, 1995, 3, 15);
    const std::string list = CrLf({"UTILS.ZIP    Great tools"});
    tree.root.Write("FILES/UTILS/FILES.BBS", kBom + list);
    std::string first_run;
    for (int run_number = 1; run_number <= 2; ++run_number) {
      SCOPED_TRACE(run_number);
      testing::RunResult run = tree.RunWith({"ADDHEADER", "TYPEOFAREAHEADER " + std::to_string(type)});
      ASSERT_EQ(0, run.Status) << run.Output;
      const std::string files_bbs = tree.root.Read("FILES/UTILS/FILES.BBS");
      EXPECT_EQ(kBom, files_bbs.substr(0, 3));
      EXPECT_EQ(std::string::npos, files_bbs.find(kBom, 1));
      EXPECT_GT(files_bbs.size(), kBom.size() + list.size());
      EXPECT_EQ(list, files_bbs.substr(files_bbs.size() - list.size()));
      if (run_number == 1) first_run = files_bbs;
      else EXPECT_EQ(first_run, files_bbs);
      EXPECT_EQ(std::string::npos, tree.AllList().find("<MISSING>")) << tree.AllList();
      EXPECT_TRUE(HasLine(tree.AllList(), "UTILS.ZIP       1234 15-Mar-1995* Great tools")) << tree.AllList();
    }
  }
}

// Selection lines reach every line of a long FLSEARCH.CTL: a private area
// on line 2,500 stays out of the public lists.
TEST(LargeAreaLists, SelectionReachesAreasBeyondTheTwoThousandth) {
  LinuxTree tree;
  Lines areas(2498, "");  // blank lines hold no area but keep the numbering
  areas.push_back("C:\\FILES\\PUBLIC 10 Public files");
  areas.push_back("C:\\FILES\\PRIVATE 10 Private files");
  areas.push_back("C:\\FILES\\LAST 10 Last files");
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf(areas));
  for (const char* dir : {"PUBLIC", "PRIVATE", "LAST"}) {
    tree.root.File(std::string("FILES/") + dir + "/" + dir + ".ZIP", 100, 1995, 3, 15);
    tree.root.Write(std::string("FILES/") + dir + "/FILES.BBS", CrLf({std::string(dir) + ".ZIP  A file"}));
  }
  testing::RunResult run = tree.RunWith({"EXCL 2500 2501", "INCLAREA 2501", "FREQFILE C:\\OUT\\FREQ.TXT"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string all = tree.AllList();
  EXPECT_NE(std::string::npos, all.find("Public files"));
  EXPECT_NE(std::string::npos, all.find("Last files"));
  EXPECT_EQ(std::string::npos, all.find("Private files")) << all;
  EXPECT_EQ(std::string::npos, all.find("PRIVATE.ZIP"));
  EXPECT_EQ(CrLf({"C:\\FILES\\PUBLIC\\"}), tree.root.Read("OUT/FREQ.TXT"));
}

// Busy files pass 65,535 downloads: the table keeps 32-bit counts, and a
// count wider than its column pushes the rest of the row right.
TEST(WideCounts, TopDownloadsRankCountsBeyondSixteenBits) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
  for (const char* name : {"BIG.ZIP", "EDGE.ZIP", "SMALL.ZIP"}) tree.root.File(std::string("FILES/UTILS/") + name, 10, 1995, 3, 1);
  tree.root.Write("FILES/UTILS/FILES.BBS", CrLf({"SMALL.ZIP    [54919] small", "EDGE.ZIP     [65536] edge",
                                                 "BIG.ZIP      [1234567] busy"}));
  testing::RunResult run = tree.RunWith({"TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 5", "BEGDWNLDCOUNTER [",
                                         "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string report = tree.root.Read("OUT/TOP.ASC");
  const std::string bar = "\xB3";
  for (const std::string& row : {"   1 " + bar + " BIG.ZIP      " + bar + "1234567 " + bar + " busy",
                                 "   2 " + bar + " EDGE.ZIP     " + bar + "65536 " + bar + " edge",
                                 "   3 " + bar + " SMALL.ZIP    " + bar + "54919 " + bar + " small"}) {
    EXPECT_TRUE(HasLine(report, row)) << row << "\n" << report;
  }
}

// Area names holding "|", "!" and "\\" reach a RIPscrip terminal as written:
// the RIP form escapes them, and each bar stays as wide as its text.
TEST(RipText, NamesWithRipscripCharactersDrawAsWritten) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\GAMES 10 Games! Fun | More\\Less",
                                            "C:\\FILES\\UTILS 10 Utils \\ Tools!"}));
  tree.root.File("FILES/GAMES/DOOM.ZIP", 10, 1995, 3, 1);
  tree.root.File("FILES/UTILS/UTIL.ZIP", 10, 1995, 3, 1);
  tree.root.Write("FILES/GAMES/FILES.BBS", CrLf({"DOOM.ZIP     [5] Shoot! | run \\ hide"}));
  tree.root.Write("FILES/UTILS/FILES.BBS", CrLf({"UTIL.ZIP     [3] tool"}));
  testing::RunResult run = tree.RunWith({"AREAOVERVIEW C:\\OUT\\OVERVIEW", "TOPDOWNLOAD C:\\OUT\\TOP", "TOPFILES 5",
                                         "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]", "STRIPDWNLDCOUNTER"});
  ASSERT_EQ(0, run.Status) << run.Output;
  for (const char* report : {"OUT/OVERVIEW", "OUT/TOP"}) {
    SCOPED_TRACE(report);
    const std::vector<std::string> rip = SplitCrLf(tree.root.Read(std::string(report) + ".RIP"));
    std::vector<std::string> ascii = SplitCrLf(tree.root.Read(std::string(report) + ".ASC"));
    // Lines without colour draw nothing: the form feed and the empty line.
    std::erase_if(ascii, [](const std::string& line) { return line.empty() || line == "\x0C"; });
    ASSERT_EQ(ascii.size() + 1, rip.size());
    for (size_t i = 0; i < ascii.size(); ++i) EXPECT_EQ(ascii[i], DrawnRipText(rip[i + 1])) << rip[i + 1];
  }
  EXPECT_NE(std::string::npos, tree.root.Read("OUT/OVERVIEW.RIP").find("Games\\! Fun \\| More\\\\Less"));
  EXPECT_NE(std::string::npos, tree.root.Read("OUT/OVERVIEW.ASC").find("Games! Fun | More\\Less"));
}

// With HOSTPATHS the FREQ and missing-file lists name the host directories
// a Linux mailer can serve, in their real letter case; without it they keep
// the DOS form, as before.
TEST(HostPaths, FreqAndMissingListsNameHostDirectories) {
  for (bool host_paths : {false, true}) {
    SCOPED_TRACE(host_paths);
    LinuxTree tree;
    tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities", "C:\\FILES\\GAMES 10 Games",
                                              "C:\\FILES\\GONE 10 Not there"}));
    tree.root.File("files/Utils/UTILS.ZIP", 10, 1995, 3, 1);
    tree.root.Write("files/Utils/FILES.BBS", CrLf({"UTILS.ZIP    here", "GONE.ZIP     away", "lost.zip     away too"}));
    tree.root.Write("files/GAMES/FILES.BBS", CrLf({"DOOM.ZIP     away"}));
    Lines config = {"FREQFILE C:\\OUT\\FREQ.TXT", "MISSINGFILE C:\\OUT\\MISSING.TXT"};
    if (host_paths) config.push_back("HOSTPATHS");
    testing::RunResult run = tree.RunWith(config);
    ASSERT_EQ(0, run.Status) << run.Output;
    const std::string root = tree.root.Path().string();
    const std::string utils = host_paths ? root + "/files/Utils/" : "C:\\FILES\\UTILS\\";
    const std::string games = host_paths ? root + "/files/GAMES/" : "C:\\FILES\\GAMES\\";
    const std::string gone = host_paths ? root + "/files/GONE/" : "C:\\FILES\\GONE\\";
    EXPECT_EQ(CrLf({utils, games, gone}), tree.root.Read("OUT/FREQ.TXT"));
    EXPECT_EQ(CrLf({utils + "GONE.ZIP     (Area #1 : Utilities)", utils + "LOST.ZIP     (Area #1 : Utilities)",
                    games + "DOOM.ZIP     (Area #2 : Games)"}),
              tree.root.Read("OUT/MISSING.TXT"));
  }
}

/// The JSON list read by Python's json module, one line per object with
/// the fields in order, each in its JSON type's plain form, joined by "|";
/// description lines are joined by "/". An object that is not valid JSON,
/// has other keys, or a field of another type fails the script.
const char* kJsonReader = R"PY(
import datetime, json, sys
keys = ["area", "area_name", "name", "size", "date", "description", "new", "missing", "cdrom", "downloads", "path"]
with open(sys.argv[1], "rb") as f:
    data = f.read()
assert data == b"" or data.endswith(b"\n"), "last line not ended"
for raw in data.split(b"\n")[:-1]:
    assert not raw.endswith(b"\r"), "CR in a line end"
    o = json.loads(raw.decode("utf-8"))
    assert list(o) == keys, list(o)
    assert type(o["area"]) is int and type(o["downloads"]) is int
    for k in ("new", "missing", "cdrom"):
        assert type(o[k]) is bool, k
    assert all(type(d) is str for d in o["description"])
    if o["missing"]:
        assert o["size"] is None and o["date"] is None
    else:
        assert type(o["size"]) is int
        d = datetime.datetime.fromisoformat(o["date"])
        assert d.utcoffset() is not None, "no offset"
    out = [str(o["area"]), o["area_name"], o["name"], str(o["size"]), str(o["date"]), "/".join(o["description"]),
           str(o["new"]), str(o["missing"]), str(o["cdrom"]), str(o["downloads"]), o["path"]]
    sys.stdout.buffer.write(("|".join(out) + "\n").encode("utf-8"))
)PY";

/// The test's own clock reads local times in the zone the program is run
/// with, so files get the local times the test states.
class ZoneForTest {
 public:
  explicit ZoneForTest(const char* zone) : env_("TZ", zone) { tzset(); }

 private:
  struct Reset {
    ~Reset() { tzset(); }
  } reset_;  // declared first, so it runs after env_ has put the old zone back
  testing::ScopedEnv env_;
};

std::string ReadJsonList(const LinuxTree& tree, const std::string& relative) {
  tree.root.Write("read_json.py", kJsonReader);
  const std::string command = "/usr/bin/python3 '" + (tree.root / "read_json.py") + "' '" + (tree.root / relative) +
                              "' >'" + (tree.root / "json.out") + "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string out = tree.root.Read("json.out");
  EXPECT_EQ(0, status) << out;
  return out;
}

// The JSON list holds every entry the allfiles list shows, field by field:
// new, old, missing, CD-ROM and long-description entries, texts turned into
// UTF-8, dates with the local zone's offset on their day, host paths in
// their real case. Text lines and areas left out of the lists give nothing.
TEST(JsonList, EveryListedEntryFieldByField) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";
  ZoneForTest zone(kZone);
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities \x82t\x82", "C:\\CDROM\\DISC 10 Disc",
                                            "C:\\FILES\\HIDDEN 10 Hidden"}));
  tree.root.File("files/utils/Utils.zip", 1234, 1995, 3, 15, 12, 30, 5);
  tree.root.File("files/utils/OLD.ZIP", 99, 1994, 7, 1, 8, 0, 0);
  tree.root.Write("files/utils/FILES.BBS",
                  CrLf({" --- Tools of the month ---", "UTILS.ZIP    [12] Great tools for everyone",
                        " +Caf\x82 t\x81rk, say \"hi\" \\ bye", " +", "OLD.ZIP      An old file", "GONE.ZIP     Gone",
                        " +and never back"}));
  tree.root.Write("CDROM/DISC/FILES.BBS", CrLf({"DISC.ZIP     1,234,567 03-05-95 From the disc"}));
  tree.root.File("files/hidden/SECRET.ZIP", 5, 1995, 3, 15);
  tree.root.Write("files/hidden/FILES.BBS", CrLf({"SECRET.ZIP   Not for the public"}));
  tree.root.Write("OUT/FILES.JSONL", "the list of an earlier run\n");
  tree.root.Config(LinuxTree::BaseConfig() + Lines{"LONGDESC +", "JSONFILE C:\\OUT\\FILES.JSONL", "INCLCDROM 2",
                                                   "EXCLAREA 3", "BEGDWNLDCOUNTER [", "ENDDWNLDCOUNTER ]",
                                                   "STRIPDWNLDCOUNTER"});
  testing::RunResult run = tree.root.Run({}, {{"TZ", kZone}});
  ASSERT_EQ(0, run.Status) << run.Output;

  const std::string root = tree.root.Path().string();
  const std::string area = "Utilities \u00e9t\u00e9";
  EXPECT_EQ("1|" + area + "|UTILS.ZIP|1234|1995-03-15T12:30:04+01:00|Great tools for everyone/Caf\u00e9 t\u00fcrk, say \"hi\" \\ bye|True|False|False|12|" + root + "/files/utils/Utils.zip\n"
            "1|" + area + "|OLD.ZIP|99|1994-07-01T08:00:00+02:00|An old file|False|False|False|0|" + root + "/files/utils/OLD.ZIP\n"
            "1|" + area + "|GONE.ZIP|None|None|Gone/and never back|False|True|False|0|" + root + "/files/utils/GONE.ZIP\n"
            "2|Disc|DISC.ZIP|1234567|1995-03-05T00:00:00+01:00|From the disc|False|False|True|0|" + root + "/CDROM/DISC/DISC.ZIP\n",
            ReadJsonList(tree, "OUT/FILES.JSONL"));
  // The same entries stand in the allfiles list.
  const std::string all = tree.AllList();
  for (const std::string& line : Lines{"UTILS.ZIP       1234 15-Mar-1995* Great tools for everyone",
                                  "OLD.ZIP           99 01-Jul-1994  An old file", "GONE.ZIP    " + Chars(6) + "<MISSING>" + Chars(7) + "Gone",
                                  "DISC.ZIP     1234567 05-Mar-1995  From the disc"}) {
    EXPECT_TRUE(HasLine(all, line)) << line << "\n" << all;
  }
  EXPECT_FALSE(tree.root.Exists("OUT/FILES.J$$"));
}

// A JSON list without entries is still written (a file of no lines), and
// one that cannot be created ends the run with its own message.
TEST(JsonList, EmptyRunsAndUncreatableLists) {
  LinuxTree tree;
  tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\EMPTY 10 Empty"}));
  tree.root.Write("FILES/EMPTY/FILES.BBS", "");
  tree.root.Write("OUT/FILES.JSONL", "old\n");
  testing::RunResult run = tree.RunWith({"JSONFILE C:\\OUT\\FILES.JSONL"});
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ("", tree.root.Read("OUT/FILES.JSONL"));

  run = tree.RunWith({"JSONFILE C:\\NOWHERE\\FILES.JSONL"});
  EXPECT_EQ(623 & 0xFF, run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Error while creating C:\\NOWHERE\\FILES.JSONL (#3)")) << run.Output;
}

// File-database areas give their records the same way: the text's own
// lines (not wrapped), the record's download count, missing records with
// null size and date, passed-over records not at all.
TEST(JsonList, FileDatabaseRecordsFieldByField) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  ZoneForTest zone("UTC0");
  LinuxTree tree;
  for (const char* dir : {"FDB/HDR", "FDB/TXT", "FILES/UTILS"}) tree.root.MakeDir(dir);
  testing::RemoteAccessArea area;
  area.Name = "Utilities";
  area.Path = "C:\\FILES\\UTILS";
  area.Level = 10;
  tree.root.Write("BBS/FILES.RA", testing::RemoteAccess2Record(area));
  testing::DatabaseFiles db;
  db.Add({""}, " --- a comment ---\r\n");
  db.Add({"UTILS.ZIP", 123456, PackFileDate(DateTime{1995, 3, 15, 12, 0, 0}), 42},
         "A long description that certainly needs more than one line to be shown in the list of all files\r\n"
         "\r\nSecond paragraph\r\n");
  db.Add({"GONE.ZIP", 999, PackFileDate(DateTime{1995, 3, 19, 12, 0, 0}), 0, 0x20}, "This one is gone");
  db.Add({"UNLISTED.ZIP", 50, PackFileDate(DateTime{1995, 3, 19, 12, 0, 0}), 0, 0x02}, "Shown nowhere");
  tree.root.Write("FDB/HDR/FDB1.HDR", db.Header);
  tree.root.Write("FDB/TXT/FDB1.TXT", db.Text);
  tree.root.Config({"BBS REMOTEACCESS200", "BBSPATH C:\\BBS\\", "FILEBASEPATH C:\\FDB\\", "NEWDAYS 10",
                    "JSONFILE C:\\OUT\\FILES.JSONL"});
  testing::RunResult run = tree.root.Run({}, {{"TZ", "UTC0"}});
  ASSERT_EQ(0, run.Status) << run.Output;
  const std::string root = tree.root.Path().string();
  EXPECT_EQ("1|Utilities|UTILS.ZIP|123456|1995-03-15T12:00:00+00:00|A long description that certainly needs more than "
            "one line to be shown in the list of all files//Second paragraph|True|False|False|42|" + root +
                "/FILES/UTILS/UTILS.ZIP\n"
            "1|Utilities|GONE.ZIP|None|None|This one is gone|False|True|False|0|" + root + "/FILES/UTILS/GONE.ZIP\n",
            ReadJsonList(tree, "OUT/FILES.JSONL"));
}

// With KILLMISS the allfiles list leaves missing files out, and so does the
// JSON list; the continuation lines of a left-out entry join no other.
TEST(JsonList, FollowsTheListWithKillMiss) {
  if (!fs::exists("/usr/bin/python3")) GTEST_SKIP() << "python3 is not installed";
  for (bool kill_missing : {false, true}) {
    SCOPED_TRACE(kill_missing);
    ZoneForTest zone("UTC0");
    LinuxTree tree;
    tree.root.Write("BBS/FLSEARCH.CTL", CrLf({"C:\\FILES\\UTILS 10 Utilities"}));
    tree.root.File("FILES/UTILS/HERE.ZIP", 7, 1995, 1, 2, 3, 4, 6);
    tree.root.Write("FILES/UTILS/FILES.BBS", CrLf({"HERE.ZIP     here", "GONE.ZIP     gone", " +gone too"}));
    Lines config = {"LONGDESC +", "JSONFILE C:\\OUT\\FILES.JSONL"};
    if (kill_missing) config.push_back("KILLMISS");
    tree.root.Config(LinuxTree::BaseConfig() + config);
    testing::RunResult run = tree.root.Run({}, {{"TZ", "UTC0"}});
    ASSERT_EQ(0, run.Status) << run.Output;
    const std::string root = tree.root.Path().string();
    std::string expected = "1|Utilities|HERE.ZIP|7|1995-01-02T03:04:06+00:00|here|False|False|False|0|" + root +
                           "/FILES/UTILS/HERE.ZIP\n";
    if (!kill_missing)
      expected += "1|Utilities|GONE.ZIP|None|None|gone/gone too|False|True|False|0|" + root + "/FILES/UTILS/GONE.ZIP\n";
    EXPECT_EQ(expected, ReadJsonList(tree, "OUT/FILES.JSONL"));
  }
}

}  // namespace
}  // namespace tarvel
