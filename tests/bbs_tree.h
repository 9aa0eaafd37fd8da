// bbs_tree.h -- A small BBS tree on drive C: in a scratch dir, and runs of the real binary on it.
#pragma once

#include <algorithm>
#include <cstdint>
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

}  // namespace tarvel::testing
