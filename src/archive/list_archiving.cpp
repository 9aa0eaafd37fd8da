// list_archiving.cpp -- Packs each finished list through a response file and the archiver's own program.
#include "archive/list_archiving.h"

#include <span>

#include "archive/command_runner.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "fs/output_file.h"
#include "platform/host.h"
#include "render/line_writers.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/text.h"

namespace tarvel {

namespace {

int g_archives_made = 0;  // archives PackLists made in this run

/// The settings of one list.
struct ListPacking {
  const std::string& FinalName;
  const std::string& PackName;
  Archiver Kind;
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
/// is removed first. Its lines end as the archiver's host has them: LF for
/// a program of this host, CR LF for one that a DOS command processor runs.
/// False when it cannot be written whole.
bool WriteResponseFile(const std::string& path, std::span<const std::string> lines, bool host_lines) {
  OutputFile file;
  int error = file.Open(path, OpenMode::CreateNew);
  if (error == kErrFileExists) {
    DeleteHostFile(path);
    error = file.Open(path, OpenMode::CreateNew);
  }
  if (error != 0) return false;
  for (const std::string& line : lines) {
    file.Write(line);
    file.Write(host_lines ? "\n" : "\r\n");
  }
  if (file.Close() != 0) {
    DeleteHostFile(path);
    return false;
  }
  return true;
}

/// The Debian package that holds the host archiver behind an archiver code
/// (for ZIP and LHA, the archiver Tarvel's own wrapper drives); empty when
/// Debian has none.
std::string_view DebianPackage(Archiver archiver) {
  switch (archiver) {
    case Archiver::Arj: return "arj";
    case Archiver::Zip: return "zip";
    case Archiver::Lha: return "jlha-utils";
    case Archiver::Arc: return "arc";
    default: return "";
  }
}

/// The program word of a command line, as the sysop sees it in the log.
std::string ProgramWord(std::string_view command) { return std::string(command.substr(0, command.find(' '))); }

/// A file that stood under a name before a step and was moved aside for it,
/// so that what is found under the name afterwards was made by the step.
/// When it cannot be moved, its identity is kept instead: a file that is
/// still the same one afterwards was not made by the step.
struct SetAside {
  std::string Path;        // the name the step writes
  std::string AsidePath;   // where the old file waits meanwhile
  std::string OldName;     // its name on disk, to come back under
  bool Moved = false;
  bool Stayed = false;
  FileIdentity StayedIdentity;

  /// Notes the file under the name without moving it.
  void Note(const std::string& path) {
    Path = path;
    Stayed = ReadFileIdentity(path, StayedIdentity) == 0;
  }
  void Take(const std::string& path, const std::string& aside_path) {
    Path = path;
    AsidePath = aside_path;
    FoundEntry old;
    if (FindFirstEntry(path, kAttrAnyFile & ~kAttrDirectory, old) != 0) return;
    OldName = PathPart(path, 1) + old.Name;
    Moved = RenameHostFile(path, aside_path) == 0;
    Stayed = !Moved && ReadFileIdentity(path, StayedIdentity) == 0;
  }
  /// True when a non-empty file stands under the name that this run made.
  bool MadeAnew() const {
    FileIdentity now;
    if (Path.empty() || ReadFileIdentity(Path, now) != 0 || !now.Regular || now.Size <= 0) return false;
    return !(Stayed && now == StayedIdentity);
  }
  /// Removes what the step left under the name (when it made it), and puts
  /// the old file back.
  void Restore() {
    if (Path.empty()) return;
    FileIdentity now;
    if (ReadFileIdentity(Path, now) == 0 && now.Regular && !(Stayed && now == StayedIdentity)) DeleteHostFile(Path);
    if (Moved) RenameHostFile(AsidePath, OldName);
    Moved = false;
  }
  /// The step's file is good: the old one is no longer needed.
  void Drop() {
    if (Moved) DeleteHostFile(AsidePath);
    Moved = false;
  }
};

/// Gives the archive an archiver made the access (mode, and owner where
/// this process may) of the file it stands in for. Debian's arc makes its
/// archives readable by their owner alone, which a BBS or a file server
/// running as another user could not offer for download.
void GiveAccessOf(const std::string& from, const std::string& to) {
  HostFile source, target;
  if (OpenHostFile(from, OpenMode::Read, source) != 0 || OpenHostFile(to, OpenMode::Read, target) != 0) return;
  CopyHostFileAccess(source, target);
}

/// How one command ended; empty when it ran and ended with exit code 0, else
/// what went wrong, for a warning line.
/// `archiver` names the Debian package to install when the program is
/// missing (Archiver::None: none to name).
std::string RunStep(const std::string& command, std::string_view list_dir, Archiver archiver) {
  const std::string program = ProgramWord(command);
  const int16_t result = RunCommand(command, list_dir);
  if (result == 0) return {};
  const std::string package(DebianPackage(archiver));
  if (result < 0 && LastRunError == 4) {
    if (archiver == Archiver::None) return program + " was not found";
    if (package.empty()) return program + " was not found (Debian has no package of it: put a program of that name on the PATH)";
    return program + " was not found (Debian package " + package + ")";
  }
  if (result < 0) return program + " could not be started (error " + std::to_string(LastRunError) + ")";
  // 127 is the shell's "command not found": a wrapper that misses the host
  // archiver it drives ends so.
  if (result == 127 && !package.empty())
    return program + " ended with exit code 127: a program it runs was not found (Debian package " + package + ")";
  return program + " ended with exit code " + std::to_string(result);
}

void PackList(const ListPacking& list) {
  const std::string extension = ArchiveExtension(list.Kind);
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
  const std::string archive_path = base_path + extension;
  const std::string sfx_path = base_path + ".EXE";
  // ZOO and UC2 have no self-extracting form: the setting is ignored there.
  const bool sfx_form = list.SelfExtracting && list.Kind != Archiver::Zoo && list.Kind != Archiver::Uc2;
  const std::string& list_name = list.FinalName;
  auto warn_not_packed = [&](const std::string& why) { LogWarning(list_name + " is not packed: " + why); };
  auto warn_no_sfx = [&](const std::string& why) {
    LogWarning(list_name + " is packed into " + archive_path + ", not into the self-extracting " + sfx_path + ": " + why);
  };

  // An archiver adds to an archive that exists, so the old one must not be
  // there; it is moved aside rather than deleted, and comes back when no new
  // archive could be made, so a missing or failing archiver never costs the
  // sysop last night's archive either. The same holds for last night's
  // self-extracting archive.
  SetAside old_archive, old_sfx;
  old_archive.Take(archive_path, base_path + ".OL$");
  if (sfx_form) old_sfx.Take(sfx_path, base_path + ".OE$");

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
  job.Kind = list.Kind;
  job.SelfExtracting = sfx_form;
  job.Base = token(base);
  job.Archive = token(base + extension);
  job.ResponseName = HexLong(uint32_t(NowTimestamp())) + ".TVL";
  for (const std::string& line : lines) job.Items.push_back(shell ? QuoteForShell(line) : line);

  const std::string response_path = JoinDirectory(list_dir, job.ResponseName);
  // Without its response file the archiver would pack nothing; the list
  // stays as it is.
  if (!WriteResponseFile(response_path, lines, shell)) {
    warn_not_packed("the response file " + response_path + " cannot be written");
    old_sfx.Restore();
    old_archive.Restore();
    return;
  }

  // The packing only counts when every command ended with exit code 0 and
  // the archive it was to make stands there, not empty and made now: only
  // then does the plain archive give way to its self-extracting form, and
  // only then is the list deleted for the archive, so a missing or failing
  // archiver never costs the list. A self-extracting form that cannot be
  // made leaves the plain archive (and the list) in place.
  bool sfx_made = false;
  std::string failure;  // why the plain archive was not made
  std::vector<PackStep> steps = PlanPackSteps(job);
  if (list.Kind == Archiver::Arj && sfx_form) {
    // ARJ makes its self-extracting form in one command. A host ARJ makes a
    // self-extractor for its own host under the bare name: that is no DOS
    // program, so it is removed and the plain archive made instead.
    SetAside host_sfx;
    host_sfx.Note(base_path);
    std::string why = RunStep(steps[0].Command, list_dir, shell ? list.Kind : Archiver::None);
    if (why.empty() && !old_sfx.MadeAnew()) {
      why = host_sfx.MadeAnew() ? ProgramWord(steps[0].Command) + " made a self-extractor for this host, not for DOS"
                                : ProgramWord(steps[0].Command) + " made no " + sfx_path;
    }
    host_sfx.Restore();
    if (why.empty()) {
      sfx_made = true;
    } else {
      old_sfx.Restore();
      job.SelfExtracting = false;
      const std::string plain = PlanPackSteps(job)[0].Command;
      failure = RunStep(plain, list_dir, shell ? list.Kind : Archiver::None);
      if (failure.empty() && !old_archive.MadeAnew()) failure = ProgramWord(plain) + " made no archive " + archive_path;
      if (failure.empty()) warn_no_sfx(why);
    }
  } else {
    // The pack commands (one, or for UC2 one per line of the response file)
    // and then the self-extracting step run one after the other, whatever
    // each of them returned; what they made is judged afterwards.
    const size_t pack_count = list.Kind == Archiver::Uc2 ? steps.size() : 1;
    for (size_t i = 0; i < pack_count; ++i) {
      std::string why = RunStep(steps[i].Command, list_dir, shell ? list.Kind : Archiver::None);
      if (failure.empty()) failure = why;
    }
    if (failure.empty() && !old_archive.MadeAnew())
      failure = ProgramWord(steps[0].Command) + " made no archive " + archive_path;
    if (sfx_form && steps.size() > 1) {
      // The archive exists now; its name is looked up on disk again, as the
      // archiver may have written its extension in lower case.
      job.Archive = token(base + extension);
      const std::string command = PlanPackSteps(job)[1].Command;
      const std::string program = ProgramWord(command);
      std::string shown;
      bool own = false;
      const bool found = !FindCommandProgram(UpperCase(program), list_dir, shown, &own).empty();
      std::string why;
      if (shell && (!found || own)) {
        // Tarvel's own wrappers drive host archivers, none of which makes
        // the DOS program.
        why = "no program on this host makes the DOS form (" + program +
              (found ? " is Tarvel's own wrapper)" : " was not found)");
      } else {
        why = RunStep(command, list_dir, Archiver::None);
        if (why.empty() && !old_sfx.MadeAnew()) why = program + " made no " + sfx_path;
      }
      if (failure.empty() && why.empty()) {
        sfx_made = true;
        DeleteHostFile(archive_path);
      } else {
        old_sfx.Restore();
        if (failure.empty()) warn_no_sfx(why);
      }
    }
  }
  DeleteHostFile(response_path);
  if (!failure.empty()) {
    warn_not_packed(failure);
    old_sfx.Restore();
    old_archive.Restore();
    return;
  }
  // The new archive keeps the access of last night's, or else the list's.
  const SetAside& replaced = sfx_made ? old_sfx : old_archive;
  GiveAccessOf(replaced.Moved ? replaced.AsidePath : list.FinalName, sfx_made ? sfx_path : archive_path);
  old_sfx.Drop();
  old_archive.Drop();
  ++g_archives_made;  // the plain archive, or its self-extracting form
  if (sfx_form && !sfx_made) return;
  if (list.DeleteAfterPacking) DeleteHostFile(list.FinalName);
}

}  // namespace

std::string ArchiveExtension(Archiver archiver) {
  switch (archiver) {
    case Archiver::Arj: return ".ARJ";
    case Archiver::Zip: return ".ZIP";
    case Archiver::Lha: return ".LZH";
    case Archiver::Arc: return ".ARC";
    case Archiver::Zoo: return ".ZOO";
    case Archiver::Uc2: return ".UC2";
    case Archiver::Rar: return ".RAR";
    case Archiver::None: break;
  }
  return "";
}

std::vector<PackStep> PlanPackSteps(const PackJob& job) {
  const std::string& base = job.Base;
  const std::string with_response = " @" + job.ResponseName;  // the response file, as most archivers take it
  std::vector<PackStep> steps;
  auto run = [&](std::string command) { steps.push_back({false, std::move(command)}); };
  // The self-extracting form is a second command on the archive just made,
  // after which the plain archive goes.
  auto make_self_extracting = [&](std::string command) {
    if (!job.SelfExtracting) return;
    run(std::move(command));
    steps.push_back({true, {}});
  };
  switch (job.Kind) {
    case Archiver::Arj:
      run((job.SelfExtracting ? "ARJ.EXE A -Y -JE " : "ARJ.EXE A -Y ") + base + " !" + job.ResponseName);
      break;
    case Archiver::Zip:
      run("PKZIP.EXE " + base + with_response);
      make_self_extracting("ZIP2EXE.EXE " + job.Archive + " ");
      break;
    case Archiver::Lha:
      run("LHA.EXE A " + base + with_response);
      make_self_extracting("LHA S " + job.Archive + with_response);
      break;
    case Archiver::Arc:
      run("ARC.EXE A " + base + with_response);
      make_self_extracting("MKSARC.EXE " + job.Archive + " ");
      break;
    case Archiver::Zoo:
      run("ZOO.EXE a " + base + with_response);
      break;
    case Archiver::Uc2:
      for (const std::string& item : job.Items) run("UC.EXE A " + base + " " + item);
      break;
    case Archiver::Rar:
      run("RAR.EXE A " + base + with_response);
      make_self_extracting("RAR S " + job.Archive + with_response);
      break;
    case Archiver::None:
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
