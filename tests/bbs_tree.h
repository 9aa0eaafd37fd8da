// bbs_tree.h -- BBS trees on drive C: in a scratch dir (text area lists, a RemoteAccess file database, a small
// BBS of three areas), and runs of the real binary on them.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "list_layouts.h"
#include "test_support.h"
#include "util/bytes.h"

namespace tarvel::testing {

/// A scratch directory holding a BBS: drive C: is the scratch dir itself or
/// a folder in it, and the program keeps its state files in the tree too.
/// Paths given to the members are relative to the scratch dir.
class BbsTree {
 public:
  /// Drive C: and the state files are the scratch dir itself.
  BbsTree() = default;
  /// Drive C: is the folder `drive`, the state files live in `state`
  /// (both made now, relative to the scratch dir).
  BbsTree(std::string drive, std::string state);

  const std::filesystem::path& Path() const { return dir_.Path(); }
  /// Absolute host path of a relative name inside the scratch dir.
  std::string operator/(std::string_view relative) const { return dir_ / relative; }
  void Write(std::string_view relative, std::string_view bytes) const { dir_.Write(relative, bytes); }
  void MakeDir(std::string_view relative) const { dir_.MakeDir(relative); }
  /// A file of `size` bytes of `fill`, last written at the given local time.
  void File(std::string_view relative, size_t size, int year, int month, int day, int hour = 12,
            int minute = 0, int second = 0, char fill = 'x') const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  /// The names in a directory, sorted.
  std::vector<std::string> Names(std::string_view relative) const;

  /// Adds the area line "C:\<dir> <level> <name>" to the FLSEARCH.CTL in
  /// C:\BBS (written anew) and gives the area the FILES.BBS `files_bbs`.
  void FlSearchArea(const std::string& dir, int level, const std::string& name,
                    const std::vector<std::string>& files_bbs);
  /// Writes C:\TARVEL.CTL from the lines (each ended by CR LF).
  void Config(const std::vector<std::string>& lines) const;

  /// Runs the binary in `Cwd` with the clock at `Now`, drive C: mapped, the
  /// state folder set and a plain C locale; `env` adds or replaces variables.
  RunResult Run(const std::vector<std::string>& args = {},
                const std::map<std::string, std::string>& env = {}) const;
  /// The same run with standard output and standard error apart.
  RunResult RunApart(const std::vector<std::string>& args = {},
                     const std::map<std::string, std::string>& env = {}) const;
  /// The same run, started in the background.
  BackgroundRun Start(const std::vector<std::string>& args = {},
                      const std::map<std::string, std::string>& env = {}) const;

  std::string Now = "1995-03-20 12:00:00";
  std::string Cwd;  // working directory of runs, relative to the scratch dir
  std::string Program;  // the binary to run (a host path); empty: the one built with the tests

 private:
  std::string Relative(std::string_view relative) const;
  std::map<std::string, std::string> RunEnvironment(const std::map<std::string, std::string>& env) const;

  ScratchDir dir_;
  std::string drive_, state_;
  std::vector<std::string> areas_;
};

/// A BBS on drive C inside a scratch directory (C:\BBS, C:\OUT), run from
/// C:\TARVEL; the program's state files live in their own scratch folder.
class TarvelDirTree : public BbsTree {
 public:
  TarvelDirTree() : BbsTree("c", "state") {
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

/// The area template shows every field the area source delivered.
inline constexpr char kAreaTemplate[] = "AREA @AREANUM|@NAME|@SEC|@PATH|@DESCPATH\r\n";

/// The areas of the area-source cases: C:\FILES\A with UTILS.ZIP, C:\FILES\B
/// without a list, C:\FILES\C with GAME.ZIP; the area template in C:\TARVEL.
inline void WriteAreaTree(const TarvelDirTree& tree) {
  tree.Write("c/tarvel/AREA.TPL", kAreaTemplate);
  tree.Write("c/files/a/FILES.BBS", "UTILS.ZIP    Great tools\r\n");
  tree.AddFile("c/files/a/UTILS.ZIP", 1234, 2024, 3, 1);
  tree.MakeDir("c/files/b");
  tree.Write("c/files/c/FILES.BBS", "GAME.ZIP     Fun\r\n");
  tree.AddFile("c/files/c/GAME.ZIP", 500, 2024, 3, 1);
}

/// A small BBS in a scratch directory that is drive C: its areas come from
/// a text area list (C:\BBS\FLSEARCH.CTL, every area at level 10), the
/// setup file is C:\TARVEL.CTL, the outputs go to C:\OUT; every run
/// happens at kNow and keeps its state files in the scratch directory.
struct FlSearchBbs {
  ScratchDir root;
  Lines area_lines;

  FlSearchBbs() {
    root.MakeDir("BBS");
    root.MakeDir("OUT");
  }

  void Area(const std::string& dir, const std::string& name, const Lines& files_bbs) {
    area_lines.push_back("C:\\" + dir + " 10 " + name);
    root.Write(dir + "/FILES.BBS", CrLf(files_bbs));
  }

  /// A file of the given size (sparse, so that megabytes cost nothing).
  void File(const std::string& path, uintmax_t size) {
    root.Write(path, "");
    std::filesystem::resize_file(root / path, size);
    SetFileTime(root / path, 1995, 1, 2);
  }

  RunResult Run(const Lines& config, std::map<std::string, std::string> env = {}) {
    root.Write("BBS/FLSEARCH.CTL", CrLf(area_lines));
    root.Write("TARVEL.CTL", CrLf(Lines{"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS\\"} + config));
    env["TARVEL_NOW"] = kNow;
    env["TARVEL_DRIVE_C"] = root.Path().string();
    env["TARVEL_STATE_DIR"] = root.Path().string();
    return RunTarvelBinary(root.Path(), {}, env);
  }

  std::string Out(const std::string& name) const { return root / ("OUT/" + name); }

  /// The text that follows "Tarvel/2" in a report's footer (the ASCII form's last line).
  std::string Copyright(const std::string& base) const {
    const std::string asc = ReadFileBytes(Out(base + ".ASC"));
    const std::string marker = "This list was created by Tarvel/2";
    const size_t at = asc.rfind(marker);
    if (at == std::string::npos || asc.size() < 2) return "<no footer>";
    return asc.substr(at + marker.size(), asc.size() - 2 - at - marker.size());
  }
};

// ---------------------------------------------------------------------------
// A RemoteAccess 2.00 file database, field by field.

/// A DOS packed date and time.
inline uint32_t PackedDate(int y, int mo, int d, int h = 12, int mi = 0, int s = 0) {
  return (uint32_t((y - 1980) << 9 | mo << 5 | d) << 16) | uint32_t(h << 11 | mi << 5 | s / 2);
}

/// Zero bytes up to offset `at`.
inline void PadTo(std::string& out, size_t at) { out.append(at - out.size(), '\0'); }

/// One 168-byte FILES.RA record of RemoteAccess 2.x.
inline std::string RaArea(const std::string& name, const std::string& path, uint16_t level) {
  std::string r;
  AppendLong(r, 0);
  AppendPascal(r, name, 41);  // offset 4
  AppendPascal(r, path, 64);  // offset 46
  AppendWord(r, 0);           // offset 111: primary group
  AppendByte(r, 0);           // offset 113: attributes
  PadTo(r, 128);
  AppendWord(r, level);
  PadTo(r, 168);
  return r;
}

/// The fields of one file-database record a test sets.
struct DbRecord {
  std::string name;  // empty: a comment record
  int32_t size = 0;
  uint32_t date = 0;
  uint16_t count = 0;
  uint8_t attr = 0;
  std::string text;  // the record's text, a zero byte is added behind it
  int32_t pos = -1;  // text position; -1: where the text is stored
};

/// One 194-byte header record.
inline std::string HdrRecord(const DbRecord& r, int32_t pos) {
  std::string out;
  AppendPascal(out, r.name, 12);
  AppendLong(out, uint32_t(r.size));  // offset 13
  PadTo(out, 61);
  AppendLong(out, r.date);
  PadTo(out, 69);
  AppendWord(out, r.count);
  AppendByte(out, r.attr);  // offset 71
  PadTo(out, 170);
  AppendLong(out, uint32_t(pos));
  PadTo(out, 194);
  return out;
}

/// An FDBn.HDR and its FDBn.TXT.
struct Database {
  std::string hdr, txt;
};
/// The two files of the records, each text stored behind the last.
inline Database MakeDatabase(const std::vector<DbRecord>& recs, std::string txt = {}) {
  Database db{{}, std::move(txt)};
  for (const DbRecord& r : recs) {
    const int32_t at = int32_t(db.txt.size());
    db.txt += r.text + std::string(1, '\0');
    db.hdr += HdrRecord(r, r.pos == -1 ? at : r.pos);
  }
  return db;
}

/// A RemoteAccess 2.00 BBS in a scratch directory that is drive C:; the file
/// database lies in C:\FDB, the lists go to C:\OUT.
struct FileBaseTree {
  ScratchDir root;
  std::string ra;

  FileBaseTree() {
    for (const char* d : {"BBS", "OUT", "PKT", "FDB/HDR", "FDB/TXT", "FILES/A", "FILES/B"}) root.MakeDir(d);
  }
  void Area(int number, const std::string& name, uint16_t level, const Database& db,
            const std::string& path = "C:\\FILES\\A") {
    ra += RaArea(name, path, level);
    root.Write("FDB/HDR/FDB" + std::to_string(number) + ".HDR", db.hdr);
    root.Write("FDB/TXT/FDB" + std::to_string(number) + ".TXT", db.txt);
  }
  void File(const std::string& path, size_t size, int y, int mo, int d) {
    root.Write(path, Chars(size, 'x'));
    SetFileTime(root / path, y, mo, d);
  }
  bool database = true;
  RunResult Run(const Lines& config, bool lists = true) {
    root.Write("BBS/FILES.RA", ra);
    Lines ctl = {"BBS REMOTEACCESS200", "BBSPATH C:\\BBS", "NEWDAYS 10"};
    if (database) ctl.push_back("FILEBASEPATH C:\\FDB");
    if (lists) ctl = ctl + Lines{"ALLFILE C:\\OUT\\ALLFILES", "NEWFILE C:\\OUT\\NEWFILES"};
    root.Write("TARVEL.CTL", CrLf(ctl + config));
    return RunTarvelBinary(root.Path(), {},
                           {{"TARVEL_NOW", kNow},
                            {"TARVEL_DRIVE_C", root.Path().string()},
                            {"TARVEL_STATE_DIR", root.Path().string()}});
  }
  void Write(const std::string& rel, const std::string& bytes) const { root.Write(rel, bytes); }
  std::string Read(const std::string& rel) const { return ReadFileBytes(root / rel); }
  std::string All() const { return Read("OUT/ALLFILES.LST"); }
  std::string New() const { return Read("OUT/NEWFILES.LST"); }
  std::vector<std::string> Names(const std::string& dir) const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(root / dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// ---------------------------------------------------------------------------
// A small BBS of three areas for the command line, setup file and selection cases.

/// Friday 10 May 2024, noon: the clock of every SmallBbs run.
inline constexpr const char* kSmallBbsNow = "2024-05-10 12:00:00";

/// The process status a run ended with `code` shows (255 for a low byte of 0).
inline int StatusOf(int code) { return (code & 0xFF) == 0 ? 255 : code & 0xFF; }

/// One area of a SmallBbs.
struct SmallBbsArea {
  std::string Dir;   // directory under drive C:
  std::string Name;  // area title
  std::string File;  // the one file its FILES.BBS lists
  int Size;          // that file's size in bytes
  int AgeDays;       // its age at kSmallBbsNow
};

/// Three areas: ages 20 (exactly NEWDAYS 20 old), 5 and 100 days.
inline const std::vector<SmallBbsArea> kSmallBbsAreas = {
    {"A1", "Alpha Uploads", "ONE.ZIP", 1536, 20},
    {"A2", "Bravo Games", "TWO.ZIP", 2048, 5},
    {"A3", "Charlie Tools", "THREE.ZIP", 512, 100},
};

/// A small BBS on drive C: the scratch dir. The area list is an FLSEARCH.CTL
/// text list in C:\BBS; lists go to C:\OUT; C:\TPL holds templates.
class SmallBbs {
 public:
  SmallBbs() {
    dir_.Now = kSmallBbsNow;
    std::string ctl;
    for (const SmallBbsArea& a : kSmallBbsAreas) {
      ctl += "C:\\" + a.Dir + " 10 " + a.Name + "\r\n";
      MakeArea(a);
    }
    dir_.Write("bbs/FLSEARCH.CTL", ctl);
    dir_.MakeDir("out");
    dir_.MakeDir("tpl");
  }

  void MakeArea(const SmallBbsArea& a) const {
    dir_.Write(a.Dir + "/FILES.BBS", a.File + std::string(13 - a.File.size(), ' ') + "Files of " +
                                         a.Name + "\r\n");
    // 2024-05-10 12:00 minus the age, as a calendar date.
    std::tm tm{};
    tm.tm_year = 2024 - 1900;
    tm.tm_mon = 4;
    tm.tm_mday = 10 - a.AgeDays;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    std::mktime(&tm);
    dir_.File(a.Dir + "/" + a.File, size_t(a.Size), tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  }

  const BbsTree& Dir() const { return dir_; }
  std::string Path(std::string_view relative) const { return dir_ / relative; }
  std::string Read(std::string_view relative) const { return dir_.Read(relative); }
  bool Exists(std::string_view relative) const { return dir_.Exists(relative); }

  /// Writes the setup file (CR LF lines) and runs the binary with it.
  RunResult Run(const std::vector<std::string>& lines, std::vector<std::string> args = {},
                std::map<std::string, std::string> env = {}) const {
    dir_.Config(lines);
    return RunWith(std::move(args), std::move(env));
  }

  RunResult RunWith(std::vector<std::string> args, std::map<std::string, std::string> env = {}) const {
    return dir_.Run(args, env);
  }

 private:
  BbsTree dir_;
};

/// The usual first lines: the text area list and its directory.
inline std::vector<std::string> WithBbs(std::vector<std::string> lines) {
  lines.insert(lines.begin(), {"BBS FLSEARCH.CTL", "BBSPATH C:\\BBS"});
  return lines;
}

/// Numbers of the areas whose marker occurs in the text, e.g. "1 3".
inline std::string Which(const std::string& text, const std::vector<std::string>& markers) {
  std::string found;
  for (size_t i = 0; i < markers.size(); ++i) {
    if (text.find(markers[i]) == std::string::npos) continue;
    if (!found.empty()) found += ' ';
    found += std::to_string(i + 1);
  }
  return found;
}

/// The area names, in order.
inline std::vector<std::string> NamesOf(const std::vector<SmallBbsArea>& areas) {
  std::vector<std::string> v;
  for (const SmallBbsArea& a : areas) v.push_back(a.Name);
  return v;
}

/// The FREQ list line of each area, in order.
inline std::vector<std::string> FreqLinesOf(const std::vector<SmallBbsArea>& areas) {
  std::vector<std::string> v;
  for (const SmallBbsArea& a : areas) v.push_back("C:\\" + a.Dir + "\\\r\n");
  return v;
}

/// The log line of one area number, empty when there is none.
inline std::string LogLineOf(const std::string& output, int number) {
  std::string number_text = std::to_string(number);
  std::string start = "Processing : " + std::string(5 - number_text.size(), ' ') + number_text + " - ";
  size_t at = output.find(start);
  if (at == std::string::npos) return "";
  return output.substr(at, output.find('\n', at) - at);
}

/// The heading of a list a SmallBbs run writes, as text.
inline std::string ListHeadingText(const std::string& kind, const std::string& bbs_name) {
  return CrLf(Heading(kind == "Allfiles", bbs_name, "Fri 10 May 24"));
}

/// A run that ended with a program error: status, message, setup line, last line.
inline void ExpectEnded(const RunResult& run, int code, const std::string& message,
                        const std::string& at_line = "") {
  EXPECT_EQ(StatusOf(code), run.Status) << run.Output;
  EXPECT_THAT(run.Output, ::testing::HasSubstr("\nError : " + message + "\n"));
  if (at_line.empty()) {
    EXPECT_THAT(run.Output, ::testing::Not(::testing::HasSubstr("At Line #")));
  } else {
    EXPECT_THAT(run.Output, ::testing::HasSubstr("\nAt Line #" + at_line + "\n"));
  }
  EXPECT_THAT(run.Output, ::testing::EndsWith("\nExit code " + std::to_string(code) + "\n"));
}

}  // namespace tarvel::testing
