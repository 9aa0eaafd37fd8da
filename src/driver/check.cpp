// check.cpp -- The dry run: areas, outputs, announcement window and archivers as a run would see them.
#include "driver/check.h"

#include <climits>
#include <string_view>

#include "announce/announce_state.h"
#include "archive/command_runner.h"
#include "archive/list_archiving.h"
#include "areas/area_record.h"
#include "areas/area_source.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "listing/area_listing_common.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {


/// A path as the host sees it (drive letters mapped, letter case found on
/// disk); the path as written when its drive is not mapped.
std::string HostPathOf(const std::string& path) {
  std::string host;
  // An empty path comes back empty, so callers that want a placeholder such as "(none)" test for
  // it before calling.
  if (path.empty() || ResolveHostPath(ExpandFullPath(path), host) != 0) return path;
  // A directory keeps its closing separator, so it reads as one.
  if ((path.back() == '\\' || path.back() == '/') && !host.ends_with("/")) host += '/';
  return host;
}

// Writes one whole log line. The text holds names from the configuration and the area files, so it
// goes through LogData, which makes control characters harmless.
void Line(std::string_view text) {
  LogData(text, kLightGrey);
  LogNewLine();
}

// The label is padded to 10 characters, so the colons of one area line up; "Directory", with 9, is
// the longest label in use.
void Field(std::string_view label, std::string_view value) {
  Line("    " + PadRight(std::string(label), 10) + ": " + std::string(value));
}

/// The status of the area just read, worked out as the run does; a status
/// that gives a warning in a run gives the same warning here.
std::string AreaStatus(const AreaRecord& area, AreaFlags& flags, std::string& warned_drives, int32_t& listed) {
  // Exclusion is tested first, so an excluded area gives no drive or list warning and is not
  // counted in listed.
  if (flags.SkipArea) return "skipped: excluded";
  switch (CheckAreaUsable(area, flags)) {
    case AreaUsability::NoPath:
      return "skipped: no path";
    case AreaUsability::NoList:
      return "skipped: no list";
    case AreaUsability::UnmappedDrive: {
      char drive = LastAreaCheckDetail().Drive;
      // warned_drives holds one letter for each drive already warned about and lives as long as
      // the whole area pass. A second area on the same drive still gets its skipped status, but no
      // second warning.
      if (warned_drives.find(drive) == std::string::npos) {
        warned_drives.push_back(drive);
        LogWarning(UnmappedDriveWarning(drive, area.AreaNumber));
      }
      return std::string("skipped: unmapped drive ") + drive + ": (" + DriveVariableName(drive) + ")";
    }
    case AreaUsability::Usable:
      break;
  }
  // A usable area can still leave a drive letter in the check's detail. It is warned about under
  // the same once-per-drive rule, and the area then goes on to be counted. The detail belongs to
  // the latest CheckAreaUsable call, so it has to be read before another area is checked.
  if (char drive = LastAreaCheckDetail().Drive; drive != '\0' && warned_drives.find(drive) == std::string::npos) {
    warned_drives.push_back(drive);
    LogWarning(UnmappedDriveWarning(drive, area.AreaNumber));
  }
  // Counted before the list file is tried, because an area with an unreadable list is still
  // listed, as an empty one.
  ++listed;
  // In file database mode the entries come from the FDB files, so ListPath is not tested.
  // Otherwise a result of 0 means the list can be read, and any other value is the error number
  // shown in the status.
  if (!Config.FileDatabaseMode) {
    if (int error = ReadableFileError(area.ListPath)) {
      LogWarning(UnreadableListWarning(area, error));
      return "unreadable list (#" + IntToText(error) + "): listed as an empty area";
    }
  }
  if (flags.ExcludedFromLists) return "read for FILES.IDX or the announcement, not listed";
  return "listed";
}

void ShowAreas() {
  Line("Areas :");
  std::string warned_drives;
  int32_t shown = 0, listed = 0;
  AreaRecord area;
  AreaFlags flags;
  while (MoreAreas()) {
    ReadNextArea(area, flags);
    // A record without a name is passed over before its status is worked out, so it adds to
    // neither count and raises no warning.
    if (area.Name.empty()) continue;
    ++shown;
    Line("  Area " + IntToText(area.AreaNumber) + " : " + area.Name);
    Field("Directory", area.Path.empty() ? std::string("(none)") : HostPathOf(area.Path));
    if (Config.FileDatabaseMode) {
      std::string n = IntToText(area.AreaNumber);
      Field("List", "file database " + HostPathOf(Config.FILESBBSPATH) + " (FDB" + n + ".HDR, FDB" + n + ".TXT)");
    } else {
      Field("List", area.ListPath.empty() ? std::string("(none)") : HostPathOf(area.ListPath));
    }
    // AreaStatus runs before Field writes anything, so a warning is raised ahead of the Status
    // line it belongs to. The call also adds to listed.
    Field("Status", AreaStatus(area, flags, warned_drives, listed));
  }
  // The closing summary line of a check takes its number of areas from here.
  Run.AreasListed = listed;
  Line("  " + IntToText(shown) + " areas, " + IntToText(listed) + " to be listed");
}

void ShowOutputs() {
  Line("Outputs :");
  struct Output {
    const char* Keyword;
    const std::string& Name;
    const char* Suffix;
  };
  const Output outputs[] = {
      {"ALLFILE", Config.ALLFILE, ""},
      {"NEWFILE", Config.NEWFILE, ""},
      {"AREAOVERVIEW", Config.AREAOVERVIEW, ".ANS .ASC .AVT .RIP"},
      {"TOPDOWNLOAD", Config.TOPDOWNLOAD, ".ANS .ASC .AVT .RIP"},
      {"FREQFILE", Config.FREQFILE, ""},
      {"MISSINGFILE", Config.MISSINGFILE, ""},
      {"FILESIDX", Config.FILESIDX, ""},
      {"JSONFILE", Config.JSONFILE, ""},
      {"PKTPATH", Config.PKTPATH, "<8 hex digits>.PKT"},
  };
  int count = 0;
  for (const Output& output : outputs) {
    if (output.Name.empty()) continue;
    ++count;
    std::string value = HostPathOf(output.Name);
    // A suffix that starts with a dot is a set of extensions and is set apart: "OVERVIEW" becomes
    // "OVERVIEW + .ANS .ASC .AVT .RIP". The packet's suffix is a file name pattern and is joined
    // directly to its directory, which works because HostPathOf keeps the closing separator.
    if (*output.Suffix != '\0') value += std::string_view(output.Suffix).starts_with(".") ? std::string(" + ") + output.Suffix : output.Suffix;
    const std::string folder = PathPart(ExpandFullPath(output.Name), 1);
    // The drive is tested before the folder, so an unmapped drive is reported as such and not also
    // as a missing folder.
    if (char drive = UnmappedDriveOf(output.Name)) {
      value += std::string(" (drive ") + drive + ": is not mapped: set " + DriveVariableName(drive) + ")";
    } else if (!folder.empty() && !DirExists(folder)) {
      // A run would end when it creates the file; the dry run says so
      // beforehand.
      LogWarning(std::string(output.Keyword) + " names a folder that does not exist: " + HostPathOf(folder));
    }
    Line("  " + PadRight(output.Keyword, 13) + ": " + value);
  }
  // The packed lists: the archive's name comes from COMPALLFILE (or the
  // list's own name) with the archiver's extension, seen from the list's
  // directory when it is relative.
  struct Packed {
    const char* Keyword;
    Archiver Kind;
    const std::string& List;
    const std::string& PackName;
  };
  const Packed packed[] = {{"COMPALLFILE", Config.ALLPACK, Config.ALLFILE, Config.COMPALLFILE},
                           {"COMPNEWFILE", Config.NEWPACK, Config.NEWFILE, Config.COMPNEWFILE}};
  for (const Packed& p : packed) {
    if (p.Kind == Archiver::None || p.List.empty()) continue;
    ++count;
    const std::string& name = p.PackName.empty() ? p.List : p.PackName;
    // Drops the extension so that the archiver's own can take its place. With C:\LISTS\ALL.LST and
    // no pack name, the base is C:\LISTS\ALL; with the relative pack name NIGHT.X it becomes
    // C:\LISTS\NIGHT.
    std::string base = PathPart(name, 1) + PathPart(name, 2);
    if (IsRelativePath(base)) base = JoinDirectory(PathPart(p.List, 1), base);
    Line("  " + PadRight(p.Keyword, 13) + ": " + HostPathOf(base + ArchiveExtension(p.Kind)));
  }
  if (count == 0) Line("  (none)");
}

void ShowAnnouncementWindow() {
  if (Config.PKTPATH.empty()) {
    Line("Announcement : none (no PKTPATH)");
    return;
  }
  // The state folder is looked for, never made: a check writes nothing.
  const int64_t none = INT64_MIN;
  const int64_t stored = ReadAnnounceSince(Run.ConfigFileName, none);
  // Built for display only; the lookup above needs just the configuration name.
  std::string state = StateDirectoryName() + "ANNOUNCE.TVL";
  if (stored == none) {
    Line("Announcement : no moment stored for this configuration in " + state +
         "; a run announces the files of the last " + IntToText(Config.DEFAULTNEWDAYS) +
         " days (DEFAULTNEWDAYS)");
    return;
  }
  Line("Announcement : files dated from " + DateTimeText(FromTimestamp(stored)) +
       " (the moment stored for this configuration in " + state + ")");
}

void ShowArchivers() {
  Line("Archivers :");
  struct Packing {
    const char* Keyword;
    Archiver Kind;
    bool SelfExtracting;
    const std::string& List;
  };
  const Packing packings[] = {{"ALLPACK", Config.ALLPACK, Config.ALLSFX, Config.ALLFILE},
                              {"NEWPACK", Config.NEWPACK, Config.NEWSFX, Config.NEWFILE}};
  int count = 0;
  for (const Packing& packing : packings) {
    if (packing.Kind == Archiver::None || packing.List.empty()) continue;
    ++count;
    // The job is planned but never run. Only the program names in its commands matter here, so
    // "LIST" serves for every file name.
    PackJob job;
    job.Kind = packing.Kind;
    job.SelfExtracting = packing.SelfExtracting;
    job.Base = "LIST";
    job.Archive = "LIST" + ArchiveExtension(packing.Kind);
    job.ResponseName = "LIST.RSP";
    job.Items = {"LIST"};
    std::string programs;
    for (const PackStep& step : PlanPackSteps(job)) {
      // A step that deletes the archive names no program to look for.
      if (step.DeleteArchive) continue;
      // The program is the command's first word; a command without a blank is taken whole.
      std::string program = step.Command.substr(0, step.Command.find(' '));
      if (programs.find(program + " ") != std::string::npos) continue;
      programs += program + " ";
      std::string shown;
      // The search is given the list's own directory, and an empty result means the program was
      // not found.
      std::string host = FindCommandProgram(UpperCase(program), PathPart(packing.List, 1), shown);
      Line("  " + std::string(packing.Keyword) + " " + program + " : " +
           (host.empty() ? std::string("not found") : "found: " + host));
    }
  }
  if (count == 0) Line("  (none)");
}

}  // namespace

// For drive D first met in area 12 this gives "Drive D: is not mapped: set TARVEL_DRIVE_D to its
// directory (first met in area 12)". Callers see to it that a drive is reported once.
std::string UnmappedDriveWarning(char drive, uint16_t area_number) {
  return std::string("Drive ") + drive + ": is not mapped: set " + DriveVariableName(drive) +
         " to its directory (first met in area " + IntToText(area_number) + ")";
}


// The area pass reads the area source through to its end and sets Run.AreasListed; the three later
// parts work from the configuration and do not depend on it.
void ShowCheck() {
  ShowAreas();
  ShowOutputs();
  ShowAnnouncementWindow();
  ShowArchivers();
}

}  // namespace tarvel
