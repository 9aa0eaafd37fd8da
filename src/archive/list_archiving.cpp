// list_archiving.cpp -- Packs each finished list through a response file and the archiver's own program.
#include "archive/list_archiving.h"

#include <span>

#include "archive/command_runner.h"
#include "config/config_record.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "fs/output_file.h"
#include "platform/host.h"
#include "render/line_writers.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {

namespace {

int g_archives_made = 0;  // archives PackLists made in this run

/// The settings of one list.
struct ListPacking {
  const std::string& FinalName;
  const std::string& PackName;
  uint8_t Archiver;
  bool SelfExtracting;
  bool DeleteAfterPacking;
  const std::vector<std::string>& AddFiles;
};

/// A name for the host shell's archiver: the host form of the file, found
/// without regard to case. A relative name stays relative to the list's
/// directory (the archiver runs there and keeps it as the name inside the
/// archive).
std::string HostFileName(std::string_view list_dir, std::string_view name) {
  std::string host;
  if (!IsRelativePath(name)) return ResolveHostPath(name, host) == 0 ? host : std::string(name);
  std::string host_dir;
  if (ResolveHostPath(list_dir, host_dir) != 0 || ResolveHostPath(JoinDirectory(list_dir, name), host) != 0)
    return std::string(name);
  if (!host_dir.empty() && host_dir.back() != '/') host_dir += '/';
  return host.starts_with(host_dir) ? host.substr(host_dir.size()) : host;
}

/// A further file for the host shell's archiver. The configuration checked
/// that it exists as seen from the program's working directory; when a
/// relative name is not there in the list's directory, where the archiver
/// looks, it is given as the full name of the file that was checked, so the
/// archive does not go without it.
std::string HostAddFileName(std::string_view list_dir, std::string_view name) {
  std::string host;
  if (IsRelativePath(name) && !FileExists(JoinDirectory(list_dir, name)) && FileExists(name) &&
      ResolveHostPath(name, host) == 0) {
    if (!host.starts_with("/")) host = CurrentDirectory('\0') + "/" + host;
    return host;
  }
  return HostFileName(list_dir, name);
}

/// The response file, created exclusively so that no file or link already
/// standing under its name is written through; a leftover of an earlier run
/// is removed first. False when it cannot be written whole.
bool WriteResponseFile(const std::string& path, std::span<const std::string> lines) {
  OutputFile file;
  int error = file.Open(path, OpenMode::CreateNew);
  if (error == kErrFileExists) {
    DeleteHostFile(path);
    error = file.Open(path, OpenMode::CreateNew);
  }
  if (error != 0) return false;
  for (const std::string& line : lines) file.WriteLine(line);
  if (file.Close() != 0) {
    DeleteHostFile(path);
    return false;
  }
  return true;
}

void PackList(const ListPacking& list) {
  const std::string extension = ArchiveExtension(list.Archiver);
  if (extension.empty()) return;
  // The archivers run in the list's directory. A list in a drive's root
  // runs them in that root (not in the drive's current directory), where
  // the list and the response file are.
  const std::string list_dir = PathPart(list.FinalName, 1);
  const std::string list_file = PathPart(list.FinalName, 2) + PathPart(list.FinalName, 3);
  const std::string& pack_name = list.PackName.empty() ? list.FinalName : list.PackName;
  const std::string base = PathPart(pack_name, 1) + PathPart(pack_name, 2);
  // A relative archive name is seen from the list's directory, as the
  // archiver sees it.
  const std::string base_path = IsRelativePath(base) ? JoinDirectory(list_dir, base) : base;
  // An archiver adds to an archive that exists, so the old one must not be
  // there; it is moved aside rather than deleted, and comes back when no new
  // archive could be made, so a missing or failing archiver never costs the
  // sysop last night's archive either.
  const std::string archive_path = base_path + extension;
  const std::string kept_path = base_path + ".OL$";
  FoundEntry old_archive;
  const bool kept_old = FindFirstEntry(archive_path, kAttrAnyFile & ~kAttrDirectory, old_archive) == 0 &&
                        RenameHostFile(archive_path, kept_path) == 0;
  auto restore_old = [&]() {
    if (!kept_old) return;
    DeleteHostFile(archive_path);
    RenameHostFile(kept_path, PathPart(archive_path, 1) + old_archive.Name);  // under the name it had
  };

  FillRect(1, 5, 80, ScreenRows() - 5, MakeAttribute(kLightGrey, kBlack), ' ');
  HomeLogCursor();

  // For the host shell every name is a quoted host name, so that no name can
  // add a command of its own; a command processor named by COMSPEC gets the
  // names as they are configured.
  const bool shell = CommandsGoToShell();
  std::vector<std::string> lines;
  lines.push_back(shell ? HostFileName(list_dir, list_file) : list_file);
  for (const std::string& add : list.AddFiles) lines.push_back(shell ? HostAddFileName(list_dir, add) : add);
  auto token = [&](const std::string& name) { return shell ? QuoteForShell(HostFileName(list_dir, name)) : name; };

  PackJob job;
  job.Archiver = list.Archiver;
  job.SelfExtracting = list.SelfExtracting;
  job.Base = token(base);
  job.Archive = token(base + extension);
  job.ResponseName = HexLong(uint32_t(NowTimestamp())) + ".TVL";
  for (const std::string& line : lines) job.Items.push_back(shell ? QuoteForShell(line) : line);

  const std::string response_path = JoinDirectory(list_dir, job.ResponseName);
  // Without its response file the archiver would pack nothing; the list
  // stays as it is.
  if (!WriteResponseFile(response_path, lines)) {
    restore_old();
    return;
  }

  // Every step runs, as the archiver would be run by hand, but the packing
  // only counts as done when each of them ended with exit code 0: only then
  // does the plain archive give way to its self-extracting form, and only
  // then is the list deleted for the archive, so a missing or failing
  // archiver never costs the list.
  bool packed = true;
  bool archive_failed = false;  // the archiver itself failed: its archive is not to be trusted
  std::vector<PackStep> steps = PlanPackSteps(job);
  for (size_t i = 0; i < steps.size(); ++i) {
    if (shell && i > 0) {
      // The archive exists now; its name is looked up on disk again, as the
      // archiver may have written its extension in lower case.
      job.Archive = token(base + extension);
      steps[i] = PlanPackSteps(job)[i];
    }
    if (steps[i].DeleteArchive) {
      if (packed) DeleteHostFile(base_path + extension);
    } else if (RunCommand(steps[i].Command, list_dir) != 0) {
      packed = false;
      if (i == 0) archive_failed = true;
    }
  }
  DeleteHostFile(response_path);
  if (archive_failed) {
    restore_old();
    return;
  }
  if (kept_old) DeleteHostFile(kept_path);
  if (!packed) return;
  ++g_archives_made;
  if (list.DeleteAfterPacking) DeleteHostFile(list.FinalName);
}

}  // namespace

std::string ArchiveExtension(uint8_t archiver) {
  constexpr const char* kExtensions[] = {"", ".ARJ", ".ZIP", ".LZH", ".ARC", ".ZOO", ".UC2", ".RAR"};
  return archiver < std::size(kExtensions) ? kExtensions[archiver] : "";
}

std::vector<PackStep> PlanPackSteps(const PackJob& job) {
  const std::string& b = job.Base;
  const std::string& r = job.ResponseName;
  const bool sfx = job.SelfExtracting;
  std::vector<PackStep> steps;
  auto run = [&](std::string command) { steps.push_back({false, std::move(command)}); };
  auto then_drop_archive = [&] { steps.push_back({true, {}}); };
  switch (job.Archiver) {
    case 1:
      run((sfx ? "ARJ.EXE A -Y -JE " : "ARJ.EXE A -Y ") + b + " !" + r);
      break;
    case 2:
      run("PKZIP.EXE " + b + " @" + r);
      if (sfx) {
        run("ZIP2EXE.EXE " + job.Archive + " ");
        then_drop_archive();
      }
      break;
    case 3:
      run("LHA.EXE A " + b + " @" + r);
      if (sfx) {
        run("LHA S " + job.Archive + " @" + r);
        then_drop_archive();
      }
      break;
    case 4:
      run("ARC.EXE A " + b + " @" + r);
      if (sfx) {
        run("MKSARC.EXE " + job.Archive + " ");
        then_drop_archive();
      }
      break;
    case 5:
      run("ZOO.EXE a " + b + " @" + r);
      break;
    case 6:
      for (const std::string& item : job.Items) run("UC.EXE A " + b + " " + item);
      break;
    case 7:
      run("RAR.EXE A " + b + " @" + r);
      if (sfx) {
        run("RAR S " + job.Archive + " @" + r);
        then_drop_archive();
      }
      break;
    default:
      break;
  }
  return steps;
}

int ArchivesMade() { return g_archives_made; }

void PackLists() {
  // The program's own current directory never changes: each archiver is
  // started in its list's directory instead.
  if (ListEnabled(ListKind::All)) {
    PackList({Config.ALLFILE, Config.COMPALLFILE, Config.ALLPACK, Config.ALLSFX, Config.KILLALL, Config.ADDALLFILE});
  }
  if (ListEnabled(ListKind::New)) {
    PackList({Config.NEWFILE, Config.COMPNEWFILE, Config.NEWPACK, Config.NEWSFX, Config.KILLNEW, Config.ADDNEWFILE});
  }
}

}  // namespace tarvel
