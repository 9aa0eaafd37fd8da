// bbs_tree.cpp -- A small BBS tree on drive C: in a scratch dir, and runs of the real binary on it.
#include "bbs_tree.h"

#include <algorithm>

namespace tarvel::testing {

// Builds a directory tree that serves as drive C: and runs the binary on it. FlSearchArea and
// Config place their files below the drive folder by way of Relative, while File, Read, Exists and
// Names take paths from the scratch dir itself. Every run gets its variables from RunEnvironment,
// which reads Now and the two folder names at that moment, so set Now and Cwd before starting a
// run.
BbsTree::BbsTree(std::string drive, std::string state) : drive_(std::move(drive)), state_(std::move(state)) {
  if (!drive_.empty()) dir_.MakeDir(drive_);
  if (!state_.empty()) dir_.MakeDir(state_);
}

void BbsTree::File(std::string_view relative, size_t size, int year, int month, int day, int hour, int minute,
                   int second, char fill) const {
  dir_.Write(relative, std::string(size, fill));
  // The time is set after the write, since writing stamps the file with the present time.
  SetFileTime(dir_ / relative, year, month, day, hour, minute, second);
}

std::string BbsTree::Read(std::string_view relative) const { return ReadFileBytes(dir_ / relative); }

bool BbsTree::Exists(std::string_view relative) const { return PathExists(dir_ / relative); }

std::vector<std::string> BbsTree::Names(std::string_view relative) const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / relative))
    names.push_back(entry.path().filename().string());
  // directory_iterator yields entries in no specified order, so tests could not compare the names
  // without sorting.
  std::sort(names.begin(), names.end());
  return names;
}

std::string BbsTree::Relative(std::string_view relative) const {
  return drive_.empty() ? std::string(relative) : drive_ + "/" + std::string(relative);
}

void BbsTree::FlSearchArea(const std::string& dir, int level, const std::string& name,
                           const std::vector<std::string>& files_bbs) {
  // The list grows with each call and is rewritten whole, so areas are listed in call order. Dir
  // "A1", level 10 and name "Games" give "C:\A1 10 Games".
  areas_.push_back("C:\\" + dir + " " + std::to_string(level) + " " + name);
  dir_.Write(Relative("BBS/FLSEARCH.CTL"), CrLf(areas_));
  dir_.Write(Relative(dir + "/FILES.BBS"), CrLf(files_bbs));
}

void BbsTree::Config(const std::vector<std::string>& lines) const { dir_.Write(Relative("TARVEL.CTL"), CrLf(lines)); }

std::map<std::string, std::string> BbsTree::RunEnvironment(const std::map<std::string, std::string>& env) const {
  // An empty folder name stands for the scratch dir itself.
  auto host = [this](const std::string& relative) { return relative.empty() ? dir_.Path().string() : dir_ / relative; };
  std::map<std::string, std::string> all = {{"TARVEL_DRIVE_C", host(drive_)},
                                            {"TARVEL_NOW", Now},
                                            {"TARVEL_STATE_DIR", host(state_)},
                                            {"LANG", "C"},
                                            {"LC_ALL", ""},
                                            {"LC_CTYPE", ""}};
  // The caller's variables go in last so that they win: TarvelDirTree::Run replaces the TARVEL_NOW
  // set above this way.
  for (const auto& [name, value] : env) all[name] = value;
  return all;
}

RunResult BbsTree::Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) const {
  return Start(args, env).Wait();
}

RunResult BbsTree::RunApart(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env) const {
  return RunTarvelBinaryApart(Cwd.empty() ? dir_.Path().string() : dir_ / Cwd, args, RunEnvironment(env));
}

BackgroundRun BbsTree::Start(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& env) const {
  const std::string cwd = Cwd.empty() ? dir_.Path().string() : dir_ / Cwd;
  return Program.empty() ? StartTarvelBinary(cwd, args, RunEnvironment(env))
                         : StartProgram(Program, cwd, args, RunEnvironment(env));
}

}  // namespace tarvel::testing
