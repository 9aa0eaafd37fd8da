// run.cpp -- The run sequence: start-up, output set-up, the area loop and the finishing steps.
#include "driver/run.h"

#include <algorithm>
#include <charconv>
#include <deque>

#include "announce/announce_state.h"
#include "announce/packet.h"
#include "archive/list_archiving.h"
#include "areas/area_record.h"
#include "areas/area_source.h"
#include "config/config_reader.h"
#include "console/screen.h"
#include "driver/check.h"
#include "driver/command_line.h"
#include "driver/exit_procedure.h"
#include "driver/run_guard.h"
#include "fs/file_helpers.h"
#include "listing/file_database_lister.h"
#include "listing/files_bbs_lister.h"
#include "listing/list_files.h"
#include "listing/read_ahead.h"
#include "render/reports.h"
#include "listing/side_outputs.h"
#include "platform/host.h"
#include "render/line_writers.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_state.h"
#include "util/text.h"
#include "util/version.h"

namespace tarvel {

namespace {


void ShowUsage() {
  std::string text = ClassicUsageText();
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    LogText(std::string_view(text).substr(start, end - start), kLightGrey);
    LogNewLine();
  }
}

/// The first line of a plain log: when, which version, which configuration
/// (as a full host path), so that a log of many nightly runs reads on its own.
void ShowFirstLine() {
  if (FramedScreen()) return;
  std::string full = ExpandFullPath(Run.ConfigFileName);
  std::string host;
  if (ResolveHostPath(full, host) != 0) host = full;
  LogText(DateTimeText(NowDateTime()) + " Tarvel " + kVersionText + " " + SafeForDisplay(host),
          kLightGrey);
  LogNewLine();
  Run.Started = true;
}

/// The start-up lines above the configuration's reading: the system, the
/// memory, and the "Reading setup file" line that "(done)" completes.
void ShowStartup(const std::string& config_file_name) {
  LogText("\xFE " + OsVersionText());
  LogNewLine();
  LogText("\xFE " + IntToText(FreeMemoryBytes()) + " Bytes memory available");
  LogNewLine();
  LogNewLine();
  std::string shown = PathPart(config_file_name, 2) + PathPart(config_file_name, 3);
  LogText("Reading setup file (" + SafeForDisplay(shown) + ") ...");
  RememberLogPosition();
  LogNewLine();
  LogNewLine();
}

void ReadConfigurationFile() {
  Run.ConfigFileName = ExpandFullPath(Run.ConfigFileName);
  ShowStartup(Run.ConfigFileName);
  Exit.ReadingConfiguration = true;
  ReadConfiguration(Run.ConfigFileName);
  Exit.ReadingConfiguration = false;
}

void TakeRunTimes() {
  Run.Now = NowTimestamp();
  Run.AnnounceSince = Run.Now - int64_t(Config.DEFAULTNEWDAYS) * kSecondsPerDay;
  if (!Config.PKTPATH.empty()) {
    Run.AnnounceSince = ReadAnnounceSince(Run.ConfigFileName, Run.AnnounceSince);
  }
}

void WriteListHeaders(ListFiles& lists) {
  WriteListHeader(lists, ListKind::All);
  WriteListHeader(lists, ListKind::New);
}

void ShowAreaLine(const AreaRecord& area) {
  // Shown for every area: its pieces are made in a buffer kept from area to area.
  static std::string piece;
  LogText("Processing : ", kGreen);
  char digits[24];
  const size_t length = size_t(std::to_chars(digits, digits + sizeof digits, area.AreaNumber).ptr - digits);
  piece.assign(length < 5 ? 5 - length : 0, ' ');
  piece.append(digits, length);
  piece += " - ";
  LogText(piece, kWhite);
  // The name blank-padded to its capacity.
  piece.assign(area.Name, 0, std::min(area.Name.size(), kTextCapacity));
  if (piece.size() < kAreaNameCapacity) piece.append(kAreaNameCapacity - piece.size(), ' ');
  LogData(piece, kYellow);
  RememberLogPosition();
}

/// Drives already named in a warning during this run.
std::string g_warned_drives;

void WarnUnmappedDrive(char drive, const AreaRecord& area) {
  if (drive == '\0' || g_warned_drives.find(drive) != std::string::npos) return;
  g_warned_drives.push_back(drive);
  LogWarning(UnmappedDriveWarning(drive, area.AreaNumber));
}

void ProcessArea(RunOutputs& outputs, AreaState& area) {
  ShowAreaLine(area.Record);
  if (!area.Flags.ExcludedFromFreq && !Config.FREQFILE.empty()) WriteFreqLine(outputs.Side, area.Record);
  if (area.Flags.SkipArea) {
    LogStatus("-- Skip --", kLightGrey);
    return;
  }
  switch (CheckAreaUsable(area.Record, area.Flags)) {
    case AreaUsability::NoPath:
      LogStatus("-- No Path --", kWhite);
      return;
    case AreaUsability::NoList:
      LogStatus("-- No List --", kWhite);
      return;
    case AreaUsability::UnmappedDrive:
      LogStatus("-- Unmapped --", kWhite);
      WarnUnmappedDrive(LastAreaCheckDetail().Drive, area.Record);
      return;
    case AreaUsability::Usable:
      break;
  }
  ++Run.AreasListed;
  const char cd_drive = LastAreaCheckDetail().Drive;
  if (!Config.FileDatabaseMode) {
    LogStatus("(  0%)", kLightGrey);
    ListFilesBbsArea(outputs, area);
  } else if (Config.BbsType == kRemoteAccess200 || Config.BbsType == kRemoteAccess250) {
    // RemoteAccess 2.50 keeps the file database of 2.00 (the same FDBn.HDR
    // and FDBn.TXT), so its areas are listed from it just the same: a sysop
    // who names FILEBASEPATH expects his areas in the lists.
    ListFileDatabaseArea(outputs, area);
  }
  if (cd_drive != '\0') {
    if (!LogAtLineStart()) LogNewLine();
    WarnUnmappedDrive(cd_drive, area.Record);
  }
}

void ListOneArea(RunOutputs& outputs, AreaState& area, int progress) {
  DrawProgress(progress);
  if (area.Record.Name.empty()) return;
  area.Sums.HasNewFiles = false;
  ProcessArea(outputs, area);
  // The lister ends its own line; every other outcome ends it here.
  if (!LogAtLineStart()) LogNewLine();
}

/// An area read from the source before its turn, with what reading it gave.
struct UpcomingArea {
  AreaRecord Record;
  AreaFlags Flags;
  int Progress = 0;
  bool Failed = false;  // reading it ended the run: that happens at its turn
  RunEnded Failure;
};

bool ListedFromFilesBbs(const AreaRecord& area, const AreaFlags& flags) {
  return !Config.FileDatabaseMode && !area.Name.empty() && !flags.SkipArea && !flags.IsCdRom &&
         !area.Path.empty();
}

/// With read-ahead workers, the areas are read from the source a few ahead
/// of the one being listed, and their directories are queued for the
/// workers. Each area is then listed at its turn from its own record and
/// flags, so the run does what a run in one thread does, in the same order.
/// The area being listed is `area`; when the loop ends, it holds the last
/// area read, as a run in one thread leaves it.
void ListAllAreasReadingAhead(RunOutputs& outputs, AreaState& area, size_t depth) {
  std::deque<UpcomingArea> upcoming;
  AreaRecord last_record = area.Record;
  AreaFlags last_flags = area.Flags;
  bool source_failed = false;
  auto read_ahead = [&] {
    while (upcoming.size() < depth && !source_failed) {
      if (!MoreAreas()) break;
      UpcomingArea next;
      try {
        ReadNextArea(last_record, last_flags);
      } catch (const RunEnded& ended) {
        next.Failed = source_failed = true;
        next.Failure = ended;
      }
      next.Progress = AreaProgress();
      next.Record = last_record;
      next.Flags = last_flags;
      if (!next.Failed && ListedFromFilesBbs(next.Record, next.Flags))
        QueueDirectoryRead(next.Record.AreaNumber, DiskPathOf(next.Record));
      upcoming.push_back(std::move(next));
    }
  };
  for (;;) {
    read_ahead();
    if (upcoming.empty()) break;
    UpcomingArea current = std::move(upcoming.front());
    upcoming.pop_front();
    area.Record = std::move(current.Record);
    area.Flags = current.Flags;
    if (current.Failed) EndRun(current.Failure.Code, current.Failure.OsError);
    ListOneArea(outputs, area, current.Progress);
  }
  area.Record = last_record;
  area.Flags = last_flags;
}

void ListAllAreas(RunOutputs& outputs, AreaState& area) {
  DirectoryReadAhead workers;
  if (const size_t depth = ReadAheadDepth()) {
    ListAllAreasReadingAhead(outputs, area, depth);
    return;
  }
  while (MoreAreas()) {
    ReadNextArea(area.Record, area.Flags);
    ListOneArea(outputs, area, AreaProgress());
  }
}

void FinishLists(ListFiles& lists, const AreaState& last_area) {
  for (ListKind list : {ListKind::All, ListKind::New}) {
    if (!ListEnabled(list)) continue;
    WriteListEnd(lists, last_area, list);
    CloseListFile(lists, list);
  }
}

void ShowClosingText() {
  WriteAt(15, ScreenRows() - 1, MakeAttribute(kBlack, kLightGrey),
          PadRight("         Information is not available ....", 51));
}

/// Clears the status frame and the line above it, where the run's end leaves
/// the cursor.
void ClearStatusRows() {
  FillRect(1, ScreenRows() - 5, 80, ScreenRows(), MakeAttribute(kLightGrey, kBlack), ' ');
}

/// A signal ends the process without unwinding; it still removes the
/// run's working files and leaves its message in the log. A crash keeps
/// 216; an operator's stop (cron's kill at a time limit, Ctrl-C, a closed
/// terminal) ends with the shell's status for that signal.
void SetSignalMessages() {
  SetFatalSignalMessage(ExitMessageText(CodeNumber(ExitCode::GeneralProtectionFault)));
  for (SignalEnd stop : {SignalEnd::Terminate, SignalEnd::Interrupt, SignalEnd::HangUp})
    SetFatalSignalMessage(SignalEndMessageText(stop), stop);
}

/// The finished outputs take their final names. The packet goes first and
/// the state right after it: a run that fails before the packet is
/// published leaves the outbound and the state as they were (the next run
/// announces the same files), and once the packet is out, the state says so.
void PublishOutputs(RunOutputs& outputs) {
  if (!Config.PKTPATH.empty()) PublishPacket(outputs.Announce);
  if (!Config.PKTPATH.empty()) PublishAnnounceState(outputs.Announce);
  MoveListsToFinalNames(outputs.Lists);
  PublishSideOutputs(outputs.Side);
  PublishReports(outputs.Reports);
}

}  // namespace

void RunTarvel(std::span<const std::string> args, RunOutputs& outputs) {
  // Step 1, the exit procedure, is main()'s one catch around this call.
  Run.StartSeconds = MonotonicSeconds();
  const CommandLine line = ParseCommandLine(args);
  const bool check = line.Action == CommandAction::Check;
  SetupConsole(args, check);
  SetSignalMessages();
  SetupScreen();
  if (line.Action == CommandAction::Usage) {
    ShowUsage();
    EndRun(ExitCode::Success);
  }
  if (!line.ConfigName.empty()) Run.ConfigFileName = line.ConfigName;
  ShowFirstLine();
  ReadConfigurationFile();
  ApplyBbsTypeLimits();
  if (check) {
    Run.CheckOnly = true;
    ShowCheck();
    return;
  }

  // One run at a time: the lock is held from before the first output is
  // opened to the end of the process.
  TakeRunLock();
  RemoveLeftovers();

  OpenOverviewReport(outputs.Reports);
  OpenSideOutputs(outputs.Side);
  if (!Config.PKTPATH.empty()) CreatePacket(outputs.Announce);
  TakeRunTimes();
  OpenListFiles(outputs.Lists);
  Run.Totals = RunTotals{};
  SetupProgressBox();
  WriteListHeaders(outputs.Lists);

  // The area being listed: read from the source, handed to the lister.
  AreaState area;
  ListAllAreas(outputs, area);

  // Every output is finished under its working name first, so that a
  // failure anywhere up to here leaves every older output as it was.
  FinishOverviewReport(outputs.Reports);
  WriteTopDownloadReport(outputs.Reports, TopDownloadTable(outputs.Side));
  CloseSideOutputs(outputs.Side);
  if (!Config.PKTPATH.empty()) ClosePacket(outputs.Announce);
  FinishLists(outputs.Lists, area);
  if (!Config.PKTPATH.empty()) PrepareAnnounceState(outputs.Announce, Run.ConfigFileName, Run.Now);
  ShowClosingText();
  // Then they take their final names.
  PublishOutputs(outputs);
  PackLists();
  ClearStatusRows();
  FlushConsole();
}

}  // namespace tarvel
