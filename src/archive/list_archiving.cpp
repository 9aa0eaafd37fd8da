// list_archiving.cpp -- Packs each finished list through a response file and the archiver's own program.
#include "archive/list_archiving.h"

#include <span>

#include "archive/command_runner.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "fs/output_file.h"
#include "listing/list_files.h"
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

/// One list's packing under way: the names it works with, last night's
/// archives set aside and the job the commands are planned from.
struct Packing {
  explicit Packing(const ListPacking& list) : List(list), Extension(ArchiveExtension(list.Kind)) {}
  const ListPacking& List;
  std::string Extension;    // the archiver's, ".ZIP"
  std::string ListDir;      // where the archivers run
  std::string ListFile;     // the list's name without directory
  std::string Base;         // the archive's name without extension, as configured
  std::string BasePath;     // the same, seen from the list's directory
  std::string ArchivePath;  // the plain archive
  std::string SfxPath;      // its self-extracting form
  bool SfxForm = false;     // a self-extracting form is wanted and exists
  bool Shell = false;       // the host shell runs the commands
  SetAside OldArchive, OldSfx;
  PackJob Job;
  std::string ResponsePath;
};

/// How the commands went.
struct PackOutcome {
  bool SfxMade = false;
  std::string Failure;  // why the plain archive was not made; empty when it was
};

/// The names of one list's packing. The archivers run in the list's
/// directory. A list in a drive's root runs them in that root (not in the
/// drive's current directory), where the list and the response file are.
void NameArchives(Packing& packing) {
  const ListPacking& list = packing.List;
  packing.ListDir = PathPart(list.FinalName, 1);
  packing.ListFile = PathPart(list.FinalName, 2) + PathPart(list.FinalName, 3);
  const std::string& pack_name = list.PackName.empty() ? list.FinalName : list.PackName;
  packing.Base = PathPart(pack_name, 1) + PathPart(pack_name, 2);
  // A relative archive name is seen from the list's directory, as the
  // archiver sees it.
  packing.BasePath = IsRelativePath(packing.Base) ? JoinDirectory(packing.ListDir, packing.Base) : packing.Base;
  packing.ArchivePath = packing.BasePath + packing.Extension;
  packing.SfxPath = packing.BasePath + ".EXE";
  // ZOO and UC2 have no self-extracting form: the setting is ignored there.
  packing.SfxForm = list.SelfExtracting && list.Kind != Archiver::Zoo && list.Kind != Archiver::Uc2;
}

void WarnNotPacked(const Packing& packing, const std::string& why) {
  LogWarning(packing.List.FinalName + " is not packed: " + why);
}

void WarnNoSelfExtracting(const Packing& packing, const std::string& why) {
  LogWarning(packing.List.FinalName + " is packed into " + packing.ArchivePath + ", not into the self-extracting " +
             packing.SfxPath + ": " + why);
}

/// A name as a command takes it. For the host shell every name is a quoted
/// host name, so that no name can add a command of its own; a command
/// processor named by COMSPEC gets the names as they are configured.
std::string CommandToken(const Packing& packing, const std::string& name) {
  return packing.Shell ? QuoteForShell(HostFileName(packing.ListDir, name)) : name;
}

/// The response file's lines (the list, then the files added to it) and
/// the job the commands are planned from.
std::vector<std::string> PlanJob(Packing& packing) {
  const bool shell = packing.Shell;
  const std::string& list_dir = packing.ListDir;
  std::vector<std::string> lines;
  lines.push_back(shell ? HostFileName(list_dir, packing.ListFile) : packing.ListFile);
  for (const std::string& add : packing.List.AddFiles) lines.push_back(shell ? HostAddFileName(list_dir, add) : add);

  PackJob& job = packing.Job;
  job.Kind = packing.List.Kind;
  job.SelfExtracting = packing.SfxForm;
  job.Base = CommandToken(packing, packing.Base);
  job.Archive = CommandToken(packing, packing.Base + packing.Extension);
  job.ResponseName = HexLong(uint32_t(NowTimestamp())) + ".TVL";
  for (const std::string& line : lines) job.Items.push_back(shell ? QuoteForShell(line) : line);
  packing.ResponsePath = JoinDirectory(list_dir, job.ResponseName);
  return lines;
}

/// The archiver whose Debian package a missing program's warning names.
Archiver PackageHint(const Packing& packing) { return packing.Shell ? packing.List.Kind : Archiver::None; }

/// ARJ makes its self-extracting form in one command. A host ARJ makes a
/// self-extractor for its own host under the bare name: that is no DOS
/// program, so it is removed and the plain archive made instead.
PackOutcome PackArjSelfExtracting(Packing& packing, const std::vector<PackStep>& steps) {
  PackOutcome outcome;
  SetAside host_sfx;
  host_sfx.Note(packing.BasePath);
  std::string why = RunStep(steps[0].Command, packing.ListDir, PackageHint(packing));
  if (why.empty() && !packing.OldSfx.MadeAnew()) {
    why = host_sfx.MadeAnew() ? ProgramWord(steps[0].Command) + " made a self-extractor for this host, not for DOS"
                              : ProgramWord(steps[0].Command) + " made no " + packing.SfxPath;
  }
  host_sfx.Restore();
  if (why.empty()) {
    outcome.SfxMade = true;
    return outcome;
  }
  packing.OldSfx.Restore();
  packing.Job.SelfExtracting = false;
  const std::string plain = PlanPackSteps(packing.Job)[0].Command;
  outcome.Failure = RunStep(plain, packing.ListDir, PackageHint(packing));
  if (outcome.Failure.empty() && !packing.OldArchive.MadeAnew())
    outcome.Failure = ProgramWord(plain) + " made no archive " + packing.ArchivePath;
  if (outcome.Failure.empty()) WarnNoSelfExtracting(packing, why);
  return outcome;
}

/// The self-extracting step on the archive just made; empty when it made
/// the self-extracting form, else why not.
std::string MakeSelfExtracting(Packing& packing) {
  // The archive exists now; its name is looked up on disk again, as the
  // archiver may have written its extension in lower case.
  packing.Job.Archive = CommandToken(packing, packing.Base + packing.Extension);
  const std::string command = PlanPackSteps(packing.Job)[1].Command;
  const std::string program = ProgramWord(command);
  std::string shown;
  bool own = false;
  const bool found = !FindCommandProgram(UpperCase(program), packing.ListDir, shown, &own).empty();
  if (packing.Shell && (!found || own)) {
    // Tarvel's own wrappers drive host archivers, none of which makes
    // the DOS program.
    return "no program on this host makes the DOS form (" + program +
           (found ? " is Tarvel's own wrapper)" : " was not found)");
  }
  std::string why = RunStep(command, packing.ListDir, Archiver::None);
  if (why.empty() && !packing.OldSfx.MadeAnew()) why = program + " made no " + packing.SfxPath;
  return why;
}

/// The pack commands (one, or for UC2 one per line of the response file)
/// and then the self-extracting step run one after the other, whatever
/// each of them returned; what they made is judged afterwards.
PackOutcome PackThenMakeSelfExtracting(Packing& packing, const std::vector<PackStep>& steps) {
  PackOutcome outcome;
  const size_t pack_count = packing.List.Kind == Archiver::Uc2 ? steps.size() : 1;
  for (size_t i = 0; i < pack_count; ++i) {
    std::string why = RunStep(steps[i].Command, packing.ListDir, PackageHint(packing));
    if (outcome.Failure.empty()) outcome.Failure = why;
  }
  if (outcome.Failure.empty() && !packing.OldArchive.MadeAnew())
    outcome.Failure = ProgramWord(steps[0].Command) + " made no archive " + packing.ArchivePath;
  if (!packing.SfxForm || steps.size() <= 1) return outcome;
  const std::string why = MakeSelfExtracting(packing);
  if (outcome.Failure.empty() && why.empty()) {
    outcome.SfxMade = true;
    DeleteHostFile(packing.ArchivePath);
  } else {
    packing.OldSfx.Restore();
    if (outcome.Failure.empty()) WarnNoSelfExtracting(packing, why);
  }
  return outcome;
}

/// A packing that made its archive: the archive takes over from last
/// night's, and the list goes when the sysop wants it gone.
void KeepNewArchive(Packing& packing, const PackOutcome& outcome) {
  // The new archive keeps the access of last night's, or else the list's.
  const SetAside& replaced = outcome.SfxMade ? packing.OldSfx : packing.OldArchive;
  GiveAccessOf(replaced.Moved ? replaced.AsidePath : packing.List.FinalName,
               outcome.SfxMade ? packing.SfxPath : packing.ArchivePath);
  packing.OldSfx.Drop();
  packing.OldArchive.Drop();
  ++g_archives_made;  // the plain archive, or its self-extracting form
  if (packing.SfxForm && !outcome.SfxMade) return;
  if (packing.List.DeleteAfterPacking) DeleteHostFile(packing.List.FinalName);
}

void PackList(const ListPacking& list) {
  Packing packing(list);
  if (packing.Extension.empty()) return;
  NameArchives(packing);

  // An archiver adds to an archive that exists, so the old one must not be
  // there; it is moved aside rather than deleted, and comes back when no new
  // archive could be made, so a missing or failing archiver never costs the
  // sysop last night's archive either. The same holds for last night's
  // self-extracting archive.
  packing.OldArchive.Take(packing.ArchivePath, packing.BasePath + ".OL$");
  if (packing.SfxForm) packing.OldSfx.Take(packing.SfxPath, packing.BasePath + ".OE$");

  FillRect(1, 5, 80, ScreenRows() - 5, MakeAttribute(kLightGrey, kBlack), ' ');
  HomeLogCursor();

  packing.Shell = CommandsGoToShell();
  const std::vector<std::string> lines = PlanJob(packing);
  // Without its response file the archiver would pack nothing; the list
  // stays as it is.
  if (!WriteResponseFile(packing.ResponsePath, lines, packing.Shell)) {
    WarnNotPacked(packing, "the response file " + packing.ResponsePath + " cannot be written");
    packing.OldSfx.Restore();
    packing.OldArchive.Restore();
    return;
  }

  // The packing only counts when every command ended with exit code 0 and
  // the archive it was to make stands there, not empty and made now: only
  // then does the plain archive give way to its self-extracting form, and
  // only then is the list deleted for the archive, so a missing or failing
  // archiver never costs the list. A self-extracting form that cannot be
  // made leaves the plain archive (and the list) in place.
  const std::vector<PackStep> steps = PlanPackSteps(packing.Job);
  const PackOutcome outcome = list.Kind == Archiver::Arj && packing.SfxForm ? PackArjSelfExtracting(packing, steps)
                                                                             : PackThenMakeSelfExtracting(packing, steps);
  DeleteHostFile(packing.ResponsePath);
  if (!outcome.Failure.empty()) {
    WarnNotPacked(packing, outcome.Failure);
    packing.OldSfx.Restore();
    packing.OldArchive.Restore();
    return;
  }
  KeepNewArchive(packing, outcome);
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

namespace {

/// The archivers that read the response file after "@": the pack command
/// before the archive's name, and the command that makes the archive's
/// self-extracting form (empty for none), which some give the response file
/// too.
struct ResponseFileArchiver {
  Archiver Kind;
  std::string_view Pack;
  std::string_view SelfExtract;
  bool SelfExtractTakesResponse;
};
constexpr ResponseFileArchiver kResponseFileArchivers[] = {
    {Archiver::Zip, "PKZIP.EXE ", "ZIP2EXE.EXE ", false},
    {Archiver::Lha, "LHA.EXE A ", "LHA S ", true},
    {Archiver::Arc, "ARC.EXE A ", "MKSARC.EXE ", false},
    {Archiver::Zoo, "ZOO.EXE a ", "", false},
    {Archiver::Rar, "RAR.EXE A ", "RAR S ", true},
};

}  // namespace

std::vector<PackStep> PlanPackSteps(const PackJob& job) {
  const std::string& base = job.Base;
  const std::string with_response = " @" + job.ResponseName;
  std::vector<PackStep> steps;
  auto run = [&](std::string command) { steps.push_back({false, std::move(command)}); };
  switch (job.Kind) {
    case Archiver::Arj:
      // ARJ takes its response file after "!", and makes the self-extracting
      // form in the pack command itself.
      run((job.SelfExtracting ? "ARJ.EXE A -Y -JE " : "ARJ.EXE A -Y ") + base + " !" + job.ResponseName);
      break;
    case Archiver::Uc2:
      // UC2 reads no response file: one command per line of it.
      for (const std::string& item : job.Items) run("UC.EXE A " + base + " " + item);
      break;
    default:
      for (const ResponseFileArchiver& archiver : kResponseFileArchivers) {
        if (archiver.Kind != job.Kind) continue;
        run(std::string(archiver.Pack) + base + with_response);
        // The self-extracting form is a second command on the archive just
        // made, after which the plain archive goes.
        if (!job.SelfExtracting || archiver.SelfExtract.empty()) break;
        run(std::string(archiver.SelfExtract) + job.Archive + (archiver.SelfExtractTakesResponse ? with_response : " "));
        steps.push_back({true, {}});
      }
      break;
  }
  return steps;
}

int ArchivesMade() { return g_archives_made; }

void PackLists() {
  // The program's own current directory never changes: each archiver is
  // started in its list's directory instead.
  if (ListEnabled(ListKind::All)) {
    const std::string list_name = ListFileName(ListKind::All);
    PackList({list_name, Config.COMPALLFILE, Config.ALLPACK, Config.ALLSFX, Config.KILLALL, Config.ADDALLFILE});
  }
  if (ListEnabled(ListKind::New)) {
    const std::string list_name = ListFileName(ListKind::New);
    PackList({list_name, Config.COMPNEWFILE, Config.NEWPACK, Config.NEWSFX, Config.KILLNEW, Config.ADDNEWFILE});
  }
}

}  // namespace tarvel
