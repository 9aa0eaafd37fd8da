// bbs_tree.h -- A small BBS tree on drive C: in a scratch dir, and runs of the real binary on it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "list_layouts.h"
#include "test_support.h"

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

}  // namespace tarvel::testing
