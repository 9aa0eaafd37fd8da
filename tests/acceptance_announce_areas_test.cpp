// acceptance_announce_areas_test.cpp -- The binary's packet, announcement state, side lists and BBS area files, checked from outside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "bbs_tree.h"
#include "test_support.h"
#include "util/bytes.h"

namespace tarvel {
namespace {

using testing::CrLf;
using testing::RunResult;

// ---------------------------------------------------------------------------
// Small independent helpers: dates, hexadecimal and record building.

int64_t Stamp(int y, int mo, int d, int h, int mi, int s) {
  static const int before_month[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  int64_t days = 0;
  for (int year = 1970; year < y; ++year) days += (year % 4 == 0) ? 366 : 365;
  days += before_month[mo - 1] + ((y % 4 == 0 && mo > 2) ? 1 : 0) + d - 1;
  return days * 86400 + h * 3600 + mi * 60 + s;
}

std::string Hex8(int64_t v, bool upper) {
  char buf[16];
  snprintf(buf, sizeof buf, upper ? "%08X" : "%08x", unsigned(uint32_t(v)));
  return buf;
}

std::string Words(std::initializer_list<uint16_t> words) {
  std::string out;
  for (uint16_t w : words) AppendWord(out, w);
  return out;
}

/// A zero-filled record with fields put at their offsets.
struct Record {
  explicit Record(size_t size) : bytes(size, '\0') {}
  Record& Text(size_t at, std::string_view text) {  // NUL-terminated
    bytes.replace(at, text.size(), text);
    return *this;
  }
  Record& Pascal(size_t at, std::string_view text) {  // length-prefixed
    bytes[at] = char(uint8_t(text.size()));
    bytes.replace(at + 1, text.size(), text);
    return *this;
  }
  Record& Word(size_t at, uint16_t v) {
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
    return *this;
  }
  Record& Long(size_t at, uint32_t v) {
    Word(at, uint16_t(v & 0xFFFF));
    return Word(at + 2, uint16_t(v >> 16));
  }
  std::string bytes;
};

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

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> LinesStartingWith(const std::string& text, std::string_view prefix) {
  std::vector<std::string> out;
  for (const std::string& line : SplitLines(text))
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
  return out;
}

/// A BBS on drive C inside a scratch directory; the program's state files
/// live in their own scratch folder.
class Tree : public testing::BbsTree {
 public:
  Tree() : BbsTree("c", "state") {
    MakeDir("c/bbs");
    MakeDir("c/tarvel");
    MakeDir("c/out");
    Cwd = "c/tarvel";
  }
  /// A file of `size` bytes with the given local modification time.
  void AddFile(const std::string& relative, size_t size, int y, int mo, int d, int h = 10, int mi = 0,
               int s = 0) const {
    File(relative, size, y, mo, d, h, mi, s);
  }
  std::string Host(const std::string& relative) const { return *this / relative; }
  /// Writes C:\TARVEL\<name> and runs the binary on it from C:\TARVEL.
  RunResult Run(const std::string& config, const std::string& now = "2024-03-05 14:07:09",
                const std::string& name = "TARVEL.CTL", const std::string& arg = "") const {
    Write("c/tarvel/" + name, config);
    return BbsTree::Run({arg.empty() ? "C:\\TARVEL\\" + name : arg}, {{"TARVEL_NOW", now}});
  }
};


// ---------------------------------------------------------------------------
// Area sources: every package's area file, written field by field.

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

std::string Concat(const std::vector<Record>& records) {
  std::string out;
  for (const Record& r : records) out += r.bytes;
  return out;
}

std::map<std::string, std::string> AreaFiles(const std::string& bbs, const std::vector<AreaSpec>& areas) {
  std::vector<Record> recs;
  if (bbs == "PROBOARD130" || bbs == "PROBOARD200") {
    for (const AreaSpec& a : areas)
      recs.push_back(Record(266).Text(0, a.name).Text(80, a.list).Text(160, a.path).Word(240, a.access));
    return {{"FILECFG.PRO", Concat(recs)}};
  }
  if (bbs == "QUICKBBS276" || bbs == "QUICKBBS280") {
    for (const AreaSpec& a : areas)
      recs.push_back(Record(234).Pascal(0, a.name).Pascal(67, a.path).Pascal(134, a.list).Word(204, a.access));
    return {{"FILECFG.DAT", Concat(recs)}};
  }
  if (bbs == "SUPERBBS100") {  // its own list field left empty: FILES.BBS in the directory
    for (const AreaSpec& a : areas)
      recs.push_back(Record(253).Pascal(0, a.name).Pascal(61, a.path).Word(141, a.access));
    return {{"FLSEARCH.BBS", Concat(recs)}};
  }
  if (bbs == "REMOTEACCESS111") {
    for (const AreaSpec& a : areas)
      recs.push_back(Record(126).Pascal(0, a.name).Pascal(32, a.path).Word(114, a.access));
    return {{"FILES.RA", Concat(recs)}};
  }
  if (bbs == "REMOTEACCESS200") {
    for (const AreaSpec& a : areas)
      recs.push_back(Record(168).Pascal(4, a.name).Pascal(46, a.path).Word(128, a.access));
    return {{"FILES.RA", Concat(recs)}};
  }
  if (bbs == "REMOTEACCESS250") {
    // FILES.RA holds the areas out of order; FILES.RDX puts them in place,
    // and its 0 entry stands for the blank area.
    const int order[] = {3, 0, 2, 4};  // areas 4, 1, 3, 5 as records 1-4
    std::string ra;
    for (int i : order) ra += Record(168).Pascal(4, areas[i].name).Pascal(46, areas[i].path).Word(128, areas[i].access).bytes;
    return {{"FILES.RA", ra}, {"FILES.RDX", Words({2, 0, 3, 1, 4})}};
  }
  if (bbs == "MAXIMUS200") {
    for (size_t i = 0; i < areas.size(); ++i) {
      const AreaSpec& a = areas[i];
      recs.push_back(Record(900)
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
    std::string idx, dat = "\x01\x02\x03\x04";
    for (size_t i = 0; i < areas.size(); ++i) {
      const AreaSpec& a = areas[i];
      idx += Record(24).Text(0, "AREA" + std::to_string(i + 1)).Long(16, MaximusNameHash("AREA" + std::to_string(i + 1))).bytes;
      // The heap starts with a NUL so that offset 0 means an empty text.
      std::string heap(1, '\0');
      auto put = [&heap](const std::string& text) {
        uint16_t at = uint16_t(heap.size());
        heap += text + '\0';
        return at;
      };
      uint16_t path = put(a.path), list = put(a.list);
      uint16_t name = (i == 1) ? 0 : put(a.name);  // area 2: no description at all
      // Area 3 has a longer fixed part and two override blocks before its heap.
      uint16_t header_len = (i == 2) ? 80 : 64, overrides = (i == 2) ? 2 : 0;
      Record fixed(header_len);
      fixed.Word(0, header_len).Word(2, overrides).Word(4, uint16_t(heap.size())).Word(12, path).Word(16, list).Word(18, name);
      if (i == 2) fixed.Text(64, "NotAPath\\").Text(70, "bad");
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

/// The area template shows every field the area source delivered.
const char kAreaTemplate[] = "AREA @AREANUM|@NAME|@SEC|@PATH|@DESCPATH\r\n";

std::string AreasConfig(const std::string& bbs) {
  return "BBS " + bbs + "\r\nBBSPATH C:\\BBS\r\nALLFILE C:\\OUT\\ALL\r\nALLAREA C:\\TARVEL\\AREA.TPL\r\n"
         "NOAREATOTALS\r\nNOTOTALS\r\nFREQFILE C:\\OUT\\FREQ.TXT\r\n";
}

void WriteAreaTree(const Tree& tree) {
  tree.Write("c/tarvel/AREA.TPL", kAreaTemplate);
  tree.Write("c/files/a/FILES.BBS", "UTILS.ZIP    Great tools\r\n");
  tree.AddFile("c/files/a/UTILS.ZIP", 1234, 2024, 3, 1);
  tree.MakeDir("c/files/b");
  tree.Write("c/files/c/FILES.BBS", "GAME.ZIP     Fun\r\n");
  tree.AddFile("c/files/c/GAME.ZIP", 500, 2024, 3, 1);
}

std::string Pad40(const std::string& name) { return name + std::string(40 - name.size(), ' '); }

TEST(AcceptanceAreaSource, EveryPackageDeliversItsAreas) {
  struct Case {
    const char* bbs;
    bool upper_path;    // Maximus and the text list upper-case the directory
    const char* list1;  // the file list area 1 is read from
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
    Tree tree;
    WriteAreaTree(tree);
    for (const auto& [name, bytes] : AreaFiles(c.bbs, kAreas)) tree.Write("c/bbs/" + name, bytes);
    RunResult run = tree.Run(AreasConfig(c.bbs));
    ASSERT_EQ(0, run.Status) << run.Output;

    std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
    ASSERT_EQ(4u, log.size()) << run.Output;
    EXPECT_EQ("Processing :     1 - " + Pad40("Area One"), log[0].substr(0, 61));
    EXPECT_EQ("Processing :     3 - " + Pad40("No Dir Area") + "-- No Path --", log[1]);
    EXPECT_EQ("Processing :     4 - " + Pad40("No List Area") + "-- No List --", log[2]);
    EXPECT_EQ("Processing :     5 - " + Pad40("Area Five"), log[3].substr(0, 61));

    const std::string a = c.upper_path ? "C:\\FILES\\A\\" : "C:\\files\\a\\";
    const std::string b = c.upper_path ? "C:\\FILES\\B\\" : "C:\\files\\b\\";
    const std::string f = c.upper_path ? "C:\\FILES\\C\\" : "C:\\files\\c\\";
    EXPECT_EQ(CrLf({a, "C:\\NOPE\\", b, f}), tree.Read("c/out/FREQ.TXT"));

    std::string all = tree.Read("c/out/ALL.LST");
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
  const std::string pro(266, '\0'), qbbs(234, '\0'), sbbs(253, '\0'), ra1(126, '\0'), ra2(168, '\0');
  const std::string maxarea = Record(900).Word(4, 900).bytes;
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
      Tree tree;
      for (const auto& [name, bytes] : c.files) tree.Write("c/bbs/" + name, bytes);
      const std::string bbs_line = std::string("BBS ") + c.bbs, path_line = "BBSPATH C:\\BBS";
      RunResult run = tree.Run("ALLFILE C:\\OUT\\ALL\r\nFREQFILE C:\\OUT\\FREQ\r\n" +
                               (bbs_first ? bbs_line + "\r\n" + path_line : path_line + "\r\n" + bbs_line) + "\r\n");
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
  Record max_area = Record(900).Word(4, 900).Text(398, "C:\\FILES\\A").Text(718, "Max");
  Record dat_area = Record(64).Word(0, 64).Word(4, 14).Word(12, 1).Word(18, 1);
  const Case cases[] = {
      {"PROBOARD200", {{"FILECFG.PRO", ""}}, 0},
      {"MAXIMUS200", {{"AREA.DAT", max_area.bytes + max_area.bytes + max_area.bytes}}, 3},
      {"MAXIMUS300",
       {{"FAREA.IDX", std::string(24, '\0') + "x"}, {"FAREA.DAT", "HDR!" + dat_area.bytes + std::string("\0C:\\FILES\\A\0\0\0", 14)}},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bbs);
    Tree tree;
    WriteAreaTree(tree);
    for (const auto& [name, bytes] : c.files) tree.Write("c/bbs/" + name, bytes);
    RunResult run = tree.Run(AreasConfig(c.bbs));
    EXPECT_EQ(0, run.Status) << run.Output;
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
    Tree tree;
    WriteAreaTree(tree);
    tree.MakeDir("c/alt");
    for (const std::string& name : c.alternates) tree.Write("c/alt/" + name, "GAME.ZIP     Alternate " + name + "\r\n");
    tree.AddFile("c/files/a/GAME.ZIP", 4, 2024, 3, 1);
    // Areas 1-6 have blank names; area 7 is the one listed.
    std::vector<AreaSpec> areas(6, AreaSpec{"", "", "", 0});
    areas.push_back({"Seven", "C:\\files\\a", c.own_list, 7});
    auto files = AreaFiles(c.bbs, areas);
    if (std::string(c.bbs) == "REMOTEACCESS250") {  // in record order
      std::string ra;
      for (const AreaSpec& a : areas) ra += Record(168).Pascal(4, a.name).Pascal(46, a.path).Word(128, a.access).bytes;
      files = {{"FILES.RA", ra}, {"FILES.RDX", Words({1, 2, 3, 4, 5, 6, 7})}};
    }
    if (std::string(c.bbs) == "SUPERBBS100") {
      std::string sb;
      for (const AreaSpec& a : areas) sb += Record(253).Pascal(0, a.name).Pascal(61, a.path).Word(141, a.access).Pascal(155, a.list).bytes;
      files = {{"FLSEARCH.BBS", sb}};
    }
    for (const auto& [name, bytes] : files) tree.Write("c/bbs/" + name, bytes);
    RunResult run = tree.Run(AreasConfig(c.bbs) + "FILESBBSPATH C:\\ALT\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    std::string all = tree.Read("c/out/ALL.LST");
    EXPECT_EQ((std::vector<std::string>{"AREA 7|Seven|7|C:\\files\\a\\|" + std::string(c.expected)}), LinesStartingWith(all, "AREA "));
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
    Tree tree;
    WriteAreaTree(tree);
    const std::vector<AreaSpec> areas = {
        {"Empty Field", "C:\\files\\a", "", 1},
        {"Gone Field", "C:\\files\\a", "C:\\files\\a\\GONE.BBS", 2},
        {"Own Field", "C:\\files\\a", "C:\\files\\c\\files.bbs", 3},
        {"Named Out", "C:\\files\\a", "", 4},
        {"Area Five", "C:\\files\\c", "", 5},
    };
    auto files = AreaFiles(bbs, areas);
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
    const std::string skipped = m3 ? "Processing :     5 - " + Pad40("Named Out") : "Processing :     4 - " + Pad40("Named Out");
    EXPECT_NE(log.end(), std::find(log.begin(), log.end(), skipped + "-- Skip --")) << run.Output;
    auto line = [&](int n, const char* name, int level, const char* list) {
      return "AREA " + std::to_string(n) + "|" + name + "|" + (m3 ? "0" : std::to_string(level)) + "|C:\\FILES\\" +
             (n == (m3 ? 6 : 5) ? "C" : "A") + "\\|" + list;
    };
    const int o = m3 ? 1 : 0;  // MAXIMUS300 has the nameless area 2 in between
    EXPECT_EQ((std::vector<std::string>{line(1, "Empty Field", 1, "C:\\FILES\\A\\FILES.BBS"),
                                        line(2 + o, "Gone Field", 2, "C:\\FILES\\A\\FILES.BBS"),
                                        line(3 + o, "Own Field", 3, "C:\\files\\c\\files.bbs"),
                                        line(5 + o, "Area Five", 5, "C:\\FILES\\C\\FILES.BBS")}),
              LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
  }
}

// The text area list: directory, level and name, read by position.
TEST(AcceptanceAreaSource, TextListLines) {
  Tree tree;
  WriteAreaTree(tree);
  const std::string long_name(45, 'N');
  tree.Write("c/bbs/FLSEARCH.CTL", "c:\\files\\a  12  Three Word  Name  \r\n"
                                   "NoSpaceAtAll\r\n"
                                   "C:\\files\\c xx Bad Level\r\n"
                                   "C:\\FILES\\C\\ 9 " + long_name + "\r\n");
  RunResult run = tree.Run(AreasConfig("FLSEARCH.CTL"));
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
  ASSERT_EQ(4u, log.size()) << run.Output;
  EXPECT_EQ("Processing :     2 - " + Pad40("NoSpaceAtAll") + "-- No Path --", log[1]);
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
    Tree tree;
    WriteAreaTree(tree);
    tree.Write("c/bbs/FILECFG.DAT", Record(234).Pascal(0, "Quick").Pascal(67, "C:\\files\\a").Word(204, 3).bytes);
    RunResult run = tree.Run(AreasConfig("QUICKBBS280"));
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ((std::vector<std::string>{"Processing :     1 - " + Pad40("Quick") + "-- No List --"}),
              LinesStartingWith(run.Output, "Processing : "));
  }
  Tree tree;
  WriteAreaTree(tree);
  tree.Write("c/files/cd/FILES.BBS", "UTILS.ZIP    1,234,567 03-05-95 Tools\r\n");
  tree.Write("c/bbs/FILECFG.PRO",
             Record(266).Text(0, "Disc").Text(80, "C:\\files\\cd\\FILES.BBS").Text(160, "C:\\CDROM\\DISC1").Word(240, 1).bytes +
                 Record(266).Text(0, "Not CD").Text(80, "C:\\files\\cd\\FILES.BBS").Text(160, "C:\\CDROM\\DISC1").bytes);
  RunResult run = tree.Run(AreasConfig("PROBOARD200") + "INCLCDROM 1\r\nFILESIDX C:\\OUT\\FILES.IDX\r\n");
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
  ASSERT_EQ(2u, log.size()) << run.Output;
  EXPECT_EQ("Processing :     2 - " + Pad40("Not CD") + "-- No Path --", log[1]);
  std::string all = tree.Read("c/out/ALL.LST");
  EXPECT_EQ((std::vector<std::string>{"AREA 1|Disc|1|C:\\CDROM\\DISC1\\|C:\\files\\cd\\FILES.BBS"}), LinesStartingWith(all, "AREA "));
  EXPECT_NE(std::string::npos, all.find("\r\nUTILS.ZIP    1234567 05-Mar-1995  Tools\r\n")) << all;
  std::string idx = Record(15).Text(0, "UTILS.ZIP").Word(13, 1).bytes;
  EXPECT_EQ(idx, tree.Read("c/out/FILES.IDX"));
}


// A FAREA.DAT record whose name lies outside its heap, or whose heap does
// not fit the work buffer, is passed over; the next record is still found.
TEST(AcceptanceAreaSource, DamagedMaximusRecordsArePassedOver) {
  Tree tree;
  WriteAreaTree(tree);
  const std::string heap("\0C:\\FILES\\A\0Good\0", 17);
  auto record = [&](uint16_t heap_len, uint16_t name, const std::string& bytes) {
    return Record(64).Word(0, 64).Word(4, heap_len).Word(12, 1).Word(18, name).bytes + bytes;
  };
  tree.Write("c/bbs/FAREA.IDX", std::string(4 * 24, '\0'));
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
    Tree tree;
    WriteAreaTree(tree);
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
    for (const AreaSpec& a : areas) ra += Record(168).Pascal(4, a.name).Pascal(46, a.path).bytes;
    tree.Write("c/bbs/FILES.RA", ra);
    tree.Write("c/bbs/FILES.RDX", Words({1, 2, 3, 4}));
    const bool ra1 = std::string(bbs) == "REMOTEACCESS111";
    if (ra1) tree.Write("c/bbs/FILES.RA", Record(126).Pascal(0, "Plain").Pascal(32, "C:\\FILES\\A").bytes);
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
    EXPECT_EQ((std::vector<std::string>{"Processing :     1 - " + Pad40("Empty Hdr") + "-- No List --",
                                        "Processing :     2 - " + Pad40("No Txt") + "-- No List --",
                                        "Processing :     3 - " + Pad40("No Dir") + "-- No Path --",
                                        "Processing :     4 - " + Pad40("Empty Txt") + "-- No List --"}),
              log);
  }
}

// A text list has room for 2000 areas in the selection sets; an area beyond
// them is still listed.
TEST(AcceptanceAreaSource, TextListBeyondTwoThousandAreas) {
  Tree tree;
  WriteAreaTree(tree);
  std::string list;
  for (int i = 1; i <= 2000; ++i) list += "C:\\NOWHERE 1 Area " + std::to_string(i) + "\r\n";
  tree.Write("c/bbs/FLSEARCH.CTL", list + "C:\\FILES\\A 1 Beyond\r\n");
  RunResult run = tree.Run(AreasConfig("FLSEARCH.CTL") + "EXCL 1-1999\r\n");
  ASSERT_EQ(0, run.Status) << run.Output;
  std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
  ASSERT_EQ(2001u, log.size());
  EXPECT_EQ("Processing :  2000 - " + Pad40("Area 2000") + "-- No Path --", log[1999]);
  EXPECT_EQ("Processing :  2001 - Beyond", log[2000].substr(0, 27));
  EXPECT_EQ((std::vector<std::string>{"AREA 2001|Beyond|1|C:\\FILES\\A\\|C:\\FILES\\A\\FILES.BBS"}),
            LinesStartingWith(tree.Read("c/out/ALL.LST"), "AREA "));
}

// ---------------------------------------------------------------------------
// The announcement packet, decoded against the FidoNet type 2+ layout.

struct Address {
  uint16_t zone, net, node, point;
};

std::string AddressText(const Address& a, bool always_point) {
  std::string text = std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  if (always_point || a.point != 0) text += "." + std::to_string(a.point);
  return text;
}

/// Everything a packet's framing depends on.
struct Announcement {
  Address from, to;
  std::string area_tag, to_name, from_name, subject, origin, bbs_name;
  int64_t now;
  std::string fido_date;  // the message date of `now`
};

std::string PacketHeader(const Announcement& a, int y, int mo, int d, int h, int mi, int s) {
  std::string out = Words({a.from.node, a.to.node, uint16_t(y), uint16_t(mo - 1), uint16_t(d), uint16_t(h), uint16_t(mi),
                           uint16_t(s), 0, 2, a.from.net, a.to.net});
  out += std::string("\x00\x01", 2);   // product code low byte, revision major
  out += std::string(8, '\0');         // password
  out += Words({a.from.zone, a.to.zone, 0});
  out += std::string("\x00\x01", 2);   // capability word, byte-swapped
  out += std::string("\x00\x00", 2);   // product code high byte, revision minor
  out += std::string("\x01\x00", 2);   // capability word
  out += Words({a.from.zone, a.to.zone, a.from.point, a.to.point});
  AppendLong(out, 1);
  return out;
}

std::string MessageHeader(const Announcement& a, int part, int64_t serial) {
  std::string out = Words({2, a.from.node, a.to.node, a.from.net, a.to.net, 0, 0});
  out += a.fido_date + '\0' + a.to_name + '\0' + a.from_name + '\0' + a.subject + " (Part " + std::to_string(part) + ")" + '\0';
  if (!a.area_tag.empty()) {
    out += "AREA:" + a.area_tag + "\r";
  } else {
    // INTL names nodes only; the points follow in FMPT and TOPT.
    const Address to_node{a.to.zone, a.to.net, a.to.node, 0}, from_node{a.from.zone, a.from.net, a.from.node, 0};
    out += "\x01INTL " + AddressText(to_node, false) + " " + AddressText(from_node, false) + "\r";
    if (a.from.point) out += "\x01FMPT " + std::to_string(a.from.point) + "\r";
    if (a.to.point) out += "\x01TOPT " + std::to_string(a.to.point) + "\r";
  }
  out += "\x01MSGID: " + AddressText(a.from, true) + " " + Hex8(serial, false) + "\r";
  out += "\x01PID: Tarvel 2.00b8\r";
  return out;
}

std::string OriginLine(const Announcement& a) { return " * Origin: " + a.origin + " (" + AddressText(a.from, false) + ")\r"; }

std::string Opening(const Announcement& a, const std::string& day_name, const std::string& date) {
  return "\rToday, " + day_name + " " + date + ", " + a.bbs_name + " received the following files :\r\r";
}

std::string Split(const Announcement& a, int next_part) {
  return "[Continued in next message]\r--- Tarvel 2.00b8\r" + OriginLine(a) + '\0' +
         MessageHeader(a, next_part, a.now + next_part - 1) + "\r[Continued from previous message]\r";
}

const std::string kDashLine = std::string(66, '-') + "\r";

std::string Heading(const std::string& area) { return area + "\r" + kDashLine; }

std::string Footer(const std::string& bytes, int files) {
  return kDashLine + std::string(21 - bytes.size(), ' ') + bytes + " Bytes in " + std::to_string(files) + " File(s)\r\r";
}

std::string Finish(const Announcement& a, const std::string& tail, const std::string& bytes, int files) {
  return tail + " Totals of " + bytes + " Bytes in " + std::to_string(files) + " File(s)\r--- Tarvel/2 2.00b8\r" + OriginLine(a) +
         std::string(3, '\0');
}

/// A text area list with three areas: Utilities (two new files, an old and
/// a missing one, long descriptions), Games (one new file) and Hidden (one
/// new file, left out of the announcement by the configuration).
class PacketTree : public Tree {
 public:
  PacketTree() {
    MakeDir("c/pkt");
    Write("c/bbs/FLSEARCH.CTL", "C:\\FILES\\UTIL 10 Utilities\r\nC:\\FILES\\GAMES 10 Games\r\nC:\\FILES\\HIDE 10 Hidden\r\n");
    Write("c/files/util/FILES.BBS",
          "UTILS.ZIP    Great tools for\r\n"
          "             | every day\r\n"
          "             |  and night\r\n"
          "OLD.ZIP      An old file\r\n"
          "             | old continuation\r\n"
          "GONE.ZIP     Missing\r\n"
          "             | missing continuation\r\n"
          "NEW.ZIP      Second new one\r\n");
    AddFile("c/files/util/UTILS.ZIP", 1234, 2024, 3, 4);
    AddFile("c/files/util/OLD.ZIP", 99, 2023, 1, 1);
    AddFile("c/files/util/NEW.ZIP", 66, 2024, 2, 20, 14, 7, 10);  // a second inside the default 14 days
    Write("c/files/games/FILES.BBS", "DOOM.ZIP     Demons\r\n");
    AddFile("c/files/games/DOOM.ZIP", 5000, 2024, 3, 1);
    Write("c/files/hide/FILES.BBS", "SECRET.ZIP   Not for the packet\r\n");
    AddFile("c/files/hide/SECRET.ZIP", 7, 2024, 3, 1);
    Write("c/tarvel/PKTHDR.TXT", "Fresh files\r\nfor you\r\n");
    Write("c/tarvel/PKTTAIL.TXT", "Happy downloading\r\n");
  }
  static std::string BaseConfig() {
    return "BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\r\nPKTPATH C:\\PKT\r\nLONGDESC |\r\nEXCLPKT 3\r\n";
  }
  std::string OnlyPacket() const {
    std::vector<std::string> names = Names("c/pkt");
    return names.size() == 1 ? Read("c/pkt/" + names[0]) : "packets: " + std::to_string(names.size());
  }
};

const std::string kUtilsEntry = " UTILS.ZIP       1234 Great tools for\r" + std::string(22, ' ') + " every day\r" +
                                std::string(22, ' ') + "  and night\r";
const std::string kNewEntry = " NEW.ZIP           66 Second new one\r";
const std::string kDoomEntry = " DOOM.ZIP        5000 Demons\r";

TEST(AcceptancePacket, OneEchomailMessageByteForByte) {
  PacketTree tree;
  RunResult run = tree.Run(PacketTree::BaseConfig() +
                           "PKTHDR C:\\TARVEL\\PKTHDR.TXT\r\nPKTTAIL C:\\TARVEL\\PKTTAIL.TXT\r\n"
                           "BBSNAME The  Test BBS\r\nFROMNAME Sysop Name\r\nTONAME All\r\nSUBJECT New files\r\n"
                           "ORIGIN Somewhere nice\r\nAREATAG newfiles\r\nFROMADDR 2:280/100.5\r\nTOADDR 2:280/1\r\n");
  ASSERT_EQ(0, run.Status) << run.Output;
  Announcement a{{2, 280, 100, 5}, {2, 280, 1, 0}, "NEWFILES", "All", "Sysop Name", "New files", "Somewhere nice",
                 "The  Test BBS", Stamp(2024, 3, 5, 14, 7, 9), "05 Mar 24  14:07:09"};
  EXPECT_EQ((std::vector<std::string>{Hex8(a.now, true) + ".PKT"}), tree.Names("c/pkt"));
  std::string expected = PacketHeader(a, 2024, 3, 5, 14, 7, 9) + MessageHeader(a, 1, a.now) + "Fresh files\rfor you\r" +
                         Opening(a, "Tuesday  ", "05-03-2024") + Heading("Utilities") + kUtilsEntry + kNewEntry +
                         Footer("1300", 2) + Heading("Games") + kDoomEntry + Footer("5000", 1) +
                         Finish(a, "Happy downloading\r", "6300", 3);
  EXPECT_EQ(expected, tree.OnlyPacket());
}

// Netmail (no area tag), an origin without a point, and MAXMESSAGESIZE 0:
// every announced entry opens a numbered part of its own, each with its own
// MSGID serial counting up from the current moment.
TEST(AcceptancePacket, NetmailSplitIntoOneMessagePerEntry) {
  PacketTree tree;
  RunResult run = tree.Run(PacketTree::BaseConfig() + "FROMADDR 1:2/3\r\nTOADDR 3:4/5.6\r\nMAXMESSAGESIZE 0\r\n",
                           "2024-03-03 01:02:03");
  ASSERT_EQ(0, run.Status) << run.Output;
  Announcement a{{1, 2, 3, 0}, {3, 4, 5, 6}, "", "", "", "", "Tarvel, the BEST Allfile/Newfile generator!",
                 "Quillmark Development!", Stamp(2024, 3, 3, 1, 2, 3), "03 Mar 24  01:02:03"};
  // UTILS.ZIP is dated after the current moment: it waits for the first run
  // after its date, so that it is announced once rather than by every run
  // until then.
  std::string expected = PacketHeader(a, 2024, 3, 3, 1, 2, 3) + MessageHeader(a, 1, a.now) +
                         Opening(a, "Sunday   ", "03-03-2024") + Split(a, 2) + Heading("Utilities") + kNewEntry +
                         Footer("66", 1) + Split(a, 3) + Heading("Games") + kDoomEntry + Footer("5000", 1) +
                         Finish(a, "", "5066", 2);
  EXPECT_EQ(expected, tree.OnlyPacket());
}


// MAXMESSAGESIZE 1: the split comes before the first entry at which the
// counted text (opening line, headings, entry lines) has reached 1000 bytes;
// the PKTHDR lines and the area footer do not count.
TEST(AcceptancePacket, SplitsAtTheCountedLimit) {
  for (int counted : {999, 1000}) {
    SCOPED_TRACE(counted);
    PacketTree tree;
    Announcement a{{2, 280, 100, 0}, {2, 280, 1, 0}, "", "", "", "", "O", "B", Stamp(2024, 3, 5, 14, 7, 9), "05 Mar 24  14:07:09"};
    const size_t opening = Opening(a, "Tuesday  ", "05-03-2024").size();
    // Four entries without blanks (never wrapped) fill the Utilities area.
    const size_t remaining = size_t(counted) - opening - Heading("Utilities").size();
    std::string list, entries;
    for (int i = 1; i <= 4; ++i) {
      size_t len = i < 4 ? 200 : remaining - 3 * 223 - 23;
      std::string name = "F" + std::to_string(i) + ".ZIP";
      std::string desc(len, char('a' + i));
      tree.AddFile("c/files/util/" + name, 10, 2024, 3, 4);
      list += name + std::string(13 - name.size(), ' ') + desc + "\r\n";
      entries += " " + name + std::string(12 - name.size(), ' ') + "      10 " + desc + "\r";
    }
    tree.Write("c/files/util/FILES.BBS", list);
    RunResult run = tree.Run(PacketTree::BaseConfig() + "PKTHDR C:\\TARVEL\\PKTHDR.TXT\r\nBBSNAME B\r\nORIGIN O\r\n"
                             "FROMADDR 2:280/100\r\nTOADDR 2:280/1\r\nMAXMESSAGESIZE 1\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    std::string expected = PacketHeader(a, 2024, 3, 5, 14, 7, 9) + MessageHeader(a, 1, a.now) + "Fresh files\rfor you\r" +
                           Opening(a, "Tuesday  ", "05-03-2024") + Heading("Utilities") + entries + Footer("40", 4) +
                           (counted == 1000 ? Split(a, 2) : "") + Heading("Games") + kDoomEntry + Footer("5000", 1) +
                           Finish(a, "", "5040", 5);
    EXPECT_EQ(expected, tree.OnlyPacket());
  }
}


// A packet of the same name left by an earlier run is never overwritten; a
// working packet a dead run left is removed, a link in its place never
// followed.
TEST(AcceptancePacket, KeepsPacketsAlreadyThere) {
  PacketTree tree;
  const std::string name = Hex8(Stamp(2024, 3, 5, 14, 7, 9), true);
  tree.Write("c/pkt/" + name + ".PKT", "earlier packet");
  tree.Write("c/pkt/" + name + ".P$$", "stale work");
  tree.Write("victim", "someone else's file");
  std::filesystem::create_symlink(tree / "victim", tree / ("c/pkt/" + name + "~1.P$$"));
  RunResult run = tree.Run(PacketTree::BaseConfig());
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_NE(std::string::npos, run.Output.find("Removed the leftover working file " + (tree / ("c/pkt/" + name + ".P$$"))))
      << run.Output;
  std::vector<std::string> names = tree.Names("c/pkt");
  ASSERT_EQ(3u, names.size());
  EXPECT_EQ("earlier packet", tree.Read("c/pkt/" + name + ".PKT"));
  EXPECT_EQ("someone else's file", tree.Read("victim"));
  names.erase(std::remove(names.begin(), names.end(), name + ".PKT"), names.end());
  names.erase(std::remove(names.begin(), names.end(), name + "~1.P$$"), names.end());
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(".PKT", names[0].substr(8));
  EXPECT_NE(std::string::npos, tree.Read("c/pkt/" + names[0]).find(kDoomEntry));
}

// ---------------------------------------------------------------------------
// The announcement state file.

const std::string kStateHeading = CrLf({std::string(62, '-'), "Announcement File for Tarvel - PLEASE DON'T MODIFY THIS FILE!!",
                                        std::string(62, '-'), ""});

TEST(AcceptanceAnnounceState, CreatedWithItsHeadingAndUpdatedInPlace) {
  PacketTree tree;
  RunResult run = tree.Run(PacketTree::BaseConfig());
  ASSERT_EQ(0, run.Status) << run.Output;
  EXPECT_EQ(kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 05-03-2024 14:07:09"}), tree.Read("state/ANNOUNCE.TVL"));
  EXPECT_FALSE(tree.Exists("state/ANNOUNCE.$$$"));

  // Two configurations used in turn each replace their own line where it
  // stands; leading blanks are dropped from every line.
  tree.Write("state/ANNOUNCE.TVL", CrLf({"  heading", "   C:\\TARVEL\\A.CTL 01-01-2024 00:00:00", " C:\\OTHER.CTL 02-02-2024 02:02:02",
                                         "C:\\TARVEL\\B.CTL 03-03-2023 03:03:03", "C:\\TARVEL\\A.CTLX 04-04-2024 04:04:04"}));
  ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-06 08:09:10", "B.CTL").Status);
  ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-07 23:59:58", "A.CTL").Status);
  EXPECT_EQ(CrLf({"heading", "C:\\TARVEL\\A.CTL 07-03-2024 23:59:58", "C:\\OTHER.CTL 02-02-2024 02:02:02",
                  "C:\\TARVEL\\B.CTL 06-03-2024 08:09:10", "C:\\TARVEL\\A.CTLX 04-04-2024 04:04:04"}),
            tree.Read("state/ANNOUNCE.TVL"));

  // The key is the name as expanded: the same file named another way gets an
  // entry of its own.
  ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-08 01:00:00", "A.CTL", "A.CTL").Status);
  std::vector<std::string> lines = SplitLines(tree.Read("state/ANNOUNCE.TVL"));
  ASSERT_EQ(6u, lines.size());
  EXPECT_EQ("C:\\TARVEL\\A.CTL 07-03-2024 23:59:58", lines[1]);
  EXPECT_EQ("A.CTL 08-03-2024 01:00:00", lines[5].substr(lines[5].size() - 25));
}

// The stored moment starts the next announcement: files dated at or after it
// are announced, earlier ones are not; a field that is no number reads as 0.
TEST(AcceptanceAnnounceState, StoredMomentDecidesWhatIsAnnounced) {
  struct Case {
    std::string entry;
    std::vector<int> at_since;  // year, month, day, hour, minute, second of the first announced moment
  };
  const Case cases[] = {
      {"21-12-1995 23:15:08", {1995, 12, 21, 23, 15, 8}},
      {"xx-12-1995 23:15:08", {1995, 11, 30, 23, 15, 8}},  // day 0 of December
      {"01-01-1996 00:00:00", {1996, 1, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    PacketTree tree;
    tree.Write("c/files/games/FILES.BBS", "AT.ZIP       At the moment\r\nBEFORE.ZIP   Two seconds before\r\n");
    const std::vector<int>& t = c.at_since;
    tree.AddFile("c/files/games/AT.ZIP", 3, t[0], t[1], t[2], t[3], t[4], t[5]);
    int64_t before = Stamp(t[0], t[1], t[2], t[3], t[4], t[5]) - 2;
    int bd = t[2], bh = t[3], bm = t[4], bs = t[5] - 2;
    int by = t[0], bmo = t[1];
    if (bs < 0) {  // only the 00:00:00 case crosses into the previous day
      by = 1995, bmo = 12, bd = 31, bh = 23, bm = 59, bs = 58;
    }
    ASSERT_EQ(before, Stamp(by, bmo, bd, bh, bm, bs));
    tree.AddFile("c/files/games/BEFORE.ZIP", 4, by, bmo, bd, bh, bm, bs);
    tree.Write("c/files/util/FILES.BBS", "");
    tree.Write("state/ANNOUNCE.TVL", kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL " + c.entry}));
    ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "1996-01-10 12:00:00").Status);
    std::string packet = tree.OnlyPacket();
    EXPECT_NE(std::string::npos, packet.find("\r AT.ZIP             3 At the moment\r")) << packet;
    EXPECT_EQ(std::string::npos, packet.find("BEFORE.ZIP"));
    EXPECT_NE(std::string::npos, packet.find(" Totals of 3 Bytes in 1 File(s)\r"));
    EXPECT_EQ(kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 10-01-1996 12:00:00"}), tree.Read("state/ANNOUNCE.TVL"));
  }
}

TEST(AcceptanceAnnounceState, OnlyAnnouncingRunsThatEndWellTouchIt) {
  const std::string old_state = kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 01-01-2024 00:00:00"});
  {  // Without PKTPATH the file is neither read nor written.
    PacketTree tree;
    tree.Write("state/ANNOUNCE.TVL", "whatever\r\n");
    ASSERT_EQ(0, tree.Run("BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\r\n").Status);
    EXPECT_EQ("whatever\r\n", tree.Read("state/ANNOUNCE.TVL"));
    EXPECT_TRUE(tree.Names("c/pkt").empty());
  }
  {  // Nothing announced: no packet, yet the moment is recorded.
    PacketTree tree;
    tree.Write("state/ANNOUNCE.TVL", kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 08-03-2024 00:00:00"}));
    ASSERT_EQ(0, tree.Run(PacketTree::BaseConfig(), "2024-03-09 10:00:00").Status);
    EXPECT_TRUE(tree.Names("c/pkt").empty());
    EXPECT_EQ(kStateHeading + CrLf({"C:\\TARVEL\\TARVEL.CTL 09-03-2024 10:00:00"}), tree.Read("state/ANNOUNCE.TVL"));
  }
  {  // A run that fails after the packet was begun leaves no packet and the
     // old state.
    PacketTree tree;
    tree.Write("state/ANNOUNCE.TVL", old_state);
    RunResult run = tree.Run(PacketTree::BaseConfig() + "ALLFILE C:\\NODIR\\ALL\r\n");
    EXPECT_EQ(600 % 256, run.Status) << run.Output;
    EXPECT_TRUE(tree.Names("c/pkt").empty());
    EXPECT_EQ(old_state, tree.Read("state/ANNOUNCE.TVL"));
  }
}


// ---------------------------------------------------------------------------
// Side outputs: file-request list, missing-file list, FILES.IDX, top downloads.

struct IdxRecord {
  std::string name;
  uint16_t area;
  bool operator==(const IdxRecord& o) const { return name == o.name && area == o.area; }
};

std::ostream& operator<<(std::ostream& out, const IdxRecord& r) { return out << r.name << "/" << r.area; }

/// FILES.IDX decoded: 15-byte records, a NUL-ended name in the first 13.
std::vector<IdxRecord> DecodeFilesIdx(const std::string& bytes) {
  std::vector<IdxRecord> out;
  EXPECT_EQ(0u, bytes.size() % 15);
  for (size_t at = 0; at + 15 <= bytes.size(); at += 15) {
    std::string name = bytes.substr(at, 13);
    size_t nul = name.find('\0');
    EXPECT_NE(std::string::npos, nul) << "record " << at / 15;
    out.push_back({name.substr(0, nul), ReadLittleWord(bytes, at + 13)});
  }
  return out;
}

/// ProBoard areas: 1 listed, 2 out of FILES.IDX, 3 skipped (out of the
/// lists, FILES.IDX and the packet) but still in the FREQ list, 4 out of the
/// FREQ list only.
void WriteSideTree(const Tree& tree) {
  tree.Write("c/files/a/FILES.BBS", "utils.zip    Great\r\nLONGNAME.ZIP Twelve\r\nGone.zip     missing one\r\n");
  tree.AddFile("c/files/a/UTILS.ZIP", 10, 2024, 3, 1);
  tree.AddFile("c/files/a/LONGNAME.ZIP", 20, 2024, 3, 1);
  tree.Write("c/files/c/FILES.BBS", "GAME.ZIP     Fun\r\nLOST.ZIP     gone too\r\n");
  tree.AddFile("c/files/c/GAME.ZIP", 30, 2024, 3, 1);
  std::string pro;
  const char* names[] = {"Utils", "NoIdx", "Skipped", "NoFreq"};
  const char* dirs[] = {"C:\\FILES\\A", "C:\\FILES\\C", "C:\\FILES\\C", "C:\\FILES\\A"};
  for (int i = 0; i < 4; ++i)
    pro += Record(266).Text(0, names[i]).Text(80, std::string(dirs[i]) + "\\FILES.BBS").Text(160, dirs[i]).bytes;
  tree.Write("c/bbs/FILECFG.PRO", pro);
}

const char kSideConfig[] =
    "BBS PROBOARD200\r\nBBSPATH C:\\BBS\r\nALLFILE C:\\OUT\\ALL\r\nFREQFILE C:\\OUT\\FREQ.TXT\r\n"
    "MISSINGFILE C:\\OUT\\MISSING.TXT\r\nFILESIDX C:\\OUT\\FILES.IDX\r\n"
    "EXCLFILESIDXPB 2 3\r\nEXCLAREA 3\r\nEXCLPKT 3\r\nEXCLFREQ 4\r\n";

TEST(AcceptanceSideOutputs, FreqMissingAndIndexLines) {
  struct Case {
    const char* extra;
    std::string utils, longname, gone, lost;  // names after FILENAMECASE
  };
  const Case cases[] = {
      {"", "UTILS.ZIP", "LONGNAME.ZIP", "GONE.ZIP    ", "LOST.ZIP    "},
      {"FILENAMECASE 1\r\n", "utils.zip", "longname.zip", "gone.zip    ", "lost.zip    "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra);
    Tree tree;
    WriteSideTree(tree);
    RunResult run = tree.Run(std::string(kSideConfig) + c.extra);
    ASSERT_EQ(0, run.Status) << run.Output;
    std::vector<std::string> log = LinesStartingWith(run.Output, "Processing : ");
    ASSERT_EQ(4u, log.size()) << run.Output;
    EXPECT_EQ("Processing :     3 - " + Pad40("Skipped") + "-- Skip --", log[2]);
    EXPECT_EQ(CrLf({"C:\\FILES\\A\\", "C:\\FILES\\C\\", "C:\\FILES\\C\\"}), tree.Read("c/out/FREQ.TXT"));
    EXPECT_EQ(CrLf({"C:\\FILES\\A\\" + c.gone + " (Area #1 : Utils)", "C:\\FILES\\C\\" + c.lost + " (Area #2 : NoIdx)",
                    "C:\\FILES\\A\\" + c.gone + " (Area #4 : NoFreq)"}),
              tree.Read("c/out/MISSING.TXT"));
    std::string idx = tree.Read("c/out/FILES.IDX");
    EXPECT_EQ((std::vector<IdxRecord>{{c.utils, 1}, {c.longname, 1}, {c.utils, 4}, {c.longname, 4}}), DecodeFilesIdx(idx));
    EXPECT_EQ('\0', idx.at(15 + 12));  // a 12-character name fills bytes 0-11
  }
}

// The missing-file list grows from run to run unless KILLMISSINGFILE; side
// lists that stay empty are removed; FILES.IDX is a ProBoard file only.
TEST(AcceptanceSideOutputs, AppendingEmptyListsAndOtherPackages) {
  {
    Tree tree;
    WriteSideTree(tree);
    tree.Write("c/out/MISSING.TXT", "C:\\EARLIER\\RUN.ZIP (Area #9 : Old)\r\n");
    ASSERT_EQ(0, tree.Run(kSideConfig).Status);
    EXPECT_EQ(0u, tree.Read("c/out/MISSING.TXT").find("C:\\EARLIER\\RUN.ZIP (Area #9 : Old)\r\nC:\\FILES\\A\\GONE.ZIP"));
    ASSERT_EQ(0, tree.Run(std::string(kSideConfig) + "KILLMISSINGFILE\r\n").Status);
    EXPECT_EQ(0u, tree.Read("c/out/MISSING.TXT").find("C:\\FILES\\A\\GONE.ZIP     (Area #1 : Utils)\r\n"));
  }
  {
    Tree tree;
    WriteSideTree(tree);
    tree.Write("c/files/a/FILES.BBS", "utils.zip    Great\r\n");
    tree.Write("c/files/c/FILES.BBS", "");
    ASSERT_EQ(0, tree.Run(std::string(kSideConfig) + "EXCLFREQ 1-3\r\nEXCLFILESIDXPB 1-4\r\n").Status);
    EXPECT_EQ((std::vector<std::string>{"ALL.LST"}), tree.Names("c/out"));
  }
  {
    Tree tree;
    WriteAreaTree(tree);
    tree.Write("c/files/a/FILES.BBS", "gone.zip /b Missing file\r\nutils.zip Great\r\n");
    tree.Write("c/bbs/AREA.DAT", Record(900).Word(4, 900).Text(8, "max").Text(398, "C:\\files\\a").Text(718, "Max").bytes);
    RunResult run = tree.Run("BBS MAXIMUS200\r\nBBSPATH C:\\BBS\r\nALLFILE C:\\OUT\\ALL\r\n"
                             "MISSINGFILE C:\\OUT\\MISSING.TXT\r\nFILESIDX C:\\OUT\\FILES.IDX\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_EQ(CrLf({"C:\\FILES\\A\\GONE.ZIP (Area #1 : Max)"}), tree.Read("c/out/MISSING.TXT"));
    EXPECT_FALSE(tree.Exists("c/out/FILES.IDX"));
  }
}

// TOPFILES 3 with counts 5, 9, 5, 7 keeps 9, 7 and the first 5; without
// TOPFILES the counters are still stripped and nothing fails.
TEST(AcceptanceSideOutputs, TopDownloadsKeepTheHighestCounts) {
  for (const char* top : {"TOPFILES 3\r\n", ""}) {
    SCOPED_TRACE(top);
    Tree tree;
    tree.Write("c/bbs/FLSEARCH.CTL", "C:\\FILES\\A 10 Area One\r\n");
    tree.Write("c/files/a/FILES.BBS", "FIVEA.ZIP    [ 5] first five\r\nNINE.ZIP     [9] nine\r\n"
                                      "FIVEB.ZIP    [ 5] second five\r\nSEVEN.ZIP    [ 7] seven\r\nZERO.ZIP     none\r\n");
    for (const char* f : {"FIVEA", "NINE", "FIVEB", "SEVEN", "ZERO"}) tree.AddFile(std::string("c/files/a/") + f + ".ZIP", 1, 2024, 3, 1);
    RunResult run = tree.Run(std::string("BBS FLSEARCH.CTL\r\nBBSPATH C:\\BBS\r\n") + top +
                             "BEGDWNLDCOUNTER [\r\nENDDWNLDCOUNTER ]\r\nSTRIPDWNLDCOUNTER\r\n"
                             "TOPDOWNLOAD C:\\OUT\\TOP\r\nALLFILE C:\\OUT\\ALL\r\n");
    ASSERT_EQ(0, run.Status) << run.Output;
    EXPECT_NE(std::string::npos, tree.Read("c/out/ALL.LST").find("NINE.ZIP           1 01-Mar-2024  nine\r\n"));
    if (*top == '\0') continue;
    std::string report = tree.Read("c/out/TOP.ASC");
    size_t nine = report.find("NINE.ZIP"), seven = report.find("SEVEN.ZIP"), five = report.find("FIVEA.ZIP");
    ASSERT_NE(std::string::npos, five) << report;
    EXPECT_LT(nine, seven);
    EXPECT_LT(seven, five);
    EXPECT_EQ(std::string::npos, report.find("FIVEB.ZIP"));
    EXPECT_EQ(std::string::npos, report.find("ZERO.ZIP"));
  }
}

}  // namespace
}  // namespace tarvel
