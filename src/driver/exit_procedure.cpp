// exit_procedure.cpp -- Turns the exit code of a run into its message and process status.
#include "driver/exit_procedure.h"

#include <string_view>
#include <vector>

#include "announce/packet.h"
#include "archive/list_archiving.h"
#include "console/screen.h"
#include "driver/run_guard.h"
#include "fs/replacing_file.h"
#include "listing/area_parts.h"
#include "listing/list_files.h"
#include "listing/side_outputs.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {

struct RuntimeText {
  int Code;
  const char* Text;
};

constexpr RuntimeText kRuntimeTexts[] = {
    {1, "Invalid DOS function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many open files"},
    {5, "File access denied"},
    {6, "Invalid file handle"},
    {8, "Not enough memory"},
    {12, "Invalid file access code"},
    {15, "Invalid drive number"},
    {16, "Can't remove current directory"},
    {17, "Can't rename across drives"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalid numeric format"},
    {150, "Disk is write-protected"},
    {151, "Unknown unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad Drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sector not found"},
    {159, "Printer out of Paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
    {200, "Division by zero"},
    {201, "Range check error"},
    {202, "Stack overflow error"},
    {203, "Heap overflow error"},
    {204, "Invalid pointer operation"},
    {205, "Floating point overflow"},
    {206, "Floating point underflow"},
    {207, "Invalid floating point operation"},
    {208, "Overlay manager not installed"},
    {209, "Overlay file read error"},
    {210, "Object not initialized"},
    {211, "Call to abstract method"},
    {212, "Stream registration error"},
    {213, "Collection index out of range"},
    {214, "Collection overflow error"},
    {215, "Arithmetic overflow error"},
    {216, "General Protection fault"},
};

std::string RuntimeTextOf(int code) {
  for (const RuntimeText& entry : kRuntimeTexts) {
    if (entry.Code == code) return entry.Text;
  }
  return "Unknow Run-Time error!";
}

std::string Number() { return IntToText(Exit.LastOsError); }
std::string WithError(std::string text) { return text + " (#" + Number() + ")"; }

std::string NotEnoughMemory() {
  return "Not enough memory! (" + IntToText(Exit.MemoryShortfall) + " Bytes needed!)";
}

/// The free-space message of 405/406: drive letter of the expanded list
/// name and the free bytes of the file system that holds it.
std::string LowDiskSpace(const std::string& list_name) {
  std::string drive = list_name.empty() ? std::string() : std::string(1, list_name[0]);
  int64_t free_bytes = list_name.empty() ? -1 : FreeSpaceOf(list_name);
  return "You're low on disk-space on drive " + drive + ": (" +
         IntToText(free_bytes < 0 ? 0 : free_bytes) + " Bytes)";
}

/// The messages of memory, disk space, the configuration file and its directories.
std::string SetupErrorMessage(ExitCode code) {
  switch (code) {
    case ExitCode::NotEnoughMemory:
    case ExitCode::NotEnoughMemoryLists:
    case ExitCode::NotEnoughMemoryTables: return NotEnoughMemory();
    case ExitCode::LowSpaceAllFile: return LowDiskSpace(ListFileName(ListKind::All));
    case ExitCode::LowSpaceNewFile: return LowDiskSpace(ListFileName(ListKind::New));
    case ExitCode::ConfigMissing: return "Cannot find " + Run.ConfigFileName + " ! (#" + Number() + ")";
    case ExitCode::IllegalCommand: return "Illegal command in ConfigFile !";
    case ExitCode::InvalidExcludeNumber: return "Invalid Excl. Number";
    case ExitCode::InvalidIncludeNumber: return "Invalid Incl. Number";
    case ExitCode::InvalidExcludeGroup: return "Invalid Excl. Group";
    case ExitCode::InvalidIncludeGroup: return "Invalid Incl. Group";
    case ExitCode::BbsPathMissing: return "BBS Path doesn't exists! : " + Config.BBSPATH;
    case ExitCode::FileBasePathMissing: return "FileBase Path doesn't exists! : " + Config.FILESBBSPATH;
    case ExitCode::FilesBbsPathMissing: return "Alternate FILES.BBS Path doesn't exists! : " + Config.FILESBBSPATH;
    case ExitCode::PacketPathMissing: return "PktPath doesn't exists! : " + Config.PKTPATH;
    case ExitCode::TempPathMissing: return "Temp Path doesn't exists! : " + Config.TEMPPATH;
    case ExitCode::AllAreaHeaderPathMissing: return "AllFile AreaHeader Path doesn't exists! : " + Config.ALLAREAHDRPATH;
    case ExitCode::NewAreaHeaderPathMissing: return "NewFile AreaHeader Path doesn't exists! : " + Config.NEWAREAHDRPATH;
    case ExitCode::AllAreaTailPathMissing: return "AllFile AreaTail Path doesn't exists! : " + Config.ALLAREATAILPATH;
    case ExitCode::NewAreaTailPathMissing: return "NewFile AreaTail Path doesn't exists! : " + Config.NEWAREATAILPATH;
    case ExitCode::IllegalBbs: return "Illegal BBS packet given!";
    case ExitCode::NoBbs: return "No BBS system selected";
    default: return {};
  }
}

/// The messages of the BBS's own area files.
std::string AreaFileErrorMessage(ExitCode code) {
  switch (code) {
    case ExitCode::CannotOpenFileCfgPro: return WithError("Cannot Open " + Config.BBSPATH + "FILECFG.PRO");
    case ExitCode::IllegalFileCfgPro: return "Illegal FILECFG.PRO version!";
    case ExitCode::CannotOpenFlSearchCtl: return WithError("Cannot Open " + Config.BBSPATH + "FLSEARCH.CTL");
    case ExitCode::CannotOpenAreaDat: return WithError("Cannot Open " + Config.BBSPATH + "AREA.DAT");
    case ExitCode::IllegalAreaDat: return "Illegal AREA.DAT version!";
    case ExitCode::CannotOpenFileCfgDat: return WithError("Cannot Open " + Config.BBSPATH + "FILECFG.DAT");
    case ExitCode::IllegalFileCfgDat: return "Illegal FILECFG.DAT version!";
    case ExitCode::CannotOpenFlSearchBbs: return WithError("Cannot Open " + Config.BBSPATH + "FLSEARCH.BBS");
    case ExitCode::IllegalFlSearchBbs: return "Illegal FLSEARCH.BBS version!";
    case ExitCode::CannotOpenFilesRa: return WithError("Cannot Open " + Config.BBSPATH + "FILES.RA");
    case ExitCode::IllegalFilesRa: return "Illegal FILES.RA version!";
    case ExitCode::CannotOpenFilesRdx: return WithError("Cannot Open " + Config.BBSPATH + "FILES.RDX");
    case ExitCode::IllegalFilesRdx: return "Illegal FILES.RDX version!";
    case ExitCode::CannotOpenFAreaDat: return WithError("Cannot Open " + Config.BBSPATH + "FAREA.DAT");
    case ExitCode::CannotOpenFAreaIdx: return WithError("Cannot Open " + Config.BBSPATH + "FAREA.IDX");
    default: return {};
  }
}

/// The messages of the templates and the values of the configuration.
std::string SettingErrorMessage(ExitCode code) {
  const std::string& name = Exit.MessageName;
  switch (code) {
    case ExitCode::AllHeadMissing: return "AllHead doesn't exists! : " + Config.ALLHEAD;
    case ExitCode::NewHeadMissing: return "NewHead doesn't exists! : " + Config.NEWHEAD;
    case ExitCode::AllTailMissing: return "AllTail doesn't exists! : " + Config.ALLTAIL;
    case ExitCode::NewTailMissing: return "NewTail doesn't exists! : " + Config.NEWTAIL;
    case ExitCode::AllAreaMissing: return "AllArea doesn't exists! : " + Config.ALLAREA;
    case ExitCode::NewAreaMissing: return "NewArea doesn't exists! : " + Config.NEWAREA;
    case ExitCode::AllTotalTailMissing: return "All Total Tail doesn't exists! : " + Config.ALLTOTALTAIL;
    case ExitCode::NewTotalTailMissing: return "New Total Tail doesn't exists! : " + Config.NEWTOTALTAIL;
    case ExitCode::AllAreaTailMissing: return "AllAreaTail doesn't exists! : " + Config.ALLAREATAIL;
    case ExitCode::NewAreaTailMissing: return "NewAreaTail doesn't exists! : " + Config.NEWAREATAIL;
    case ExitCode::PacketHeaderMissing: return "Pkt Header doesn't exists! : " + Config.PKTHDR;
    case ExitCode::PacketTailMissing: return "Pkt Tail doesn't exists! : " + Config.PKTTAIL;
    case ExitCode::BadToAddress: case ExitCode::BadFromAddress: return "Error in ToAddr nodenumber!";
    case ExitCode::BadNewDays: return "Error in NewDays number";
    case ExitCode::BadDefaultNewDays: return "Error in DefaultNewDays number";
    case ExitCode::BadMaxMessageSize: return "Error in MaxMessageSize Size (maximum = 64kB)";
    case ExitCode::BadFileNameCase: return "Error in FileNameCase number";
    case ExitCode::BadFileDate: return "Error in FileDate number";
    case ExitCode::BadWrap: return "Error in Wrap Number";
    case ExitCode::BadAllFileArchiver: return "Invalid pack archiver for the allfile";
    case ExitCode::BadNewFileArchiver: return "Invalid pack archiver for the newfile";
    case ExitCode::AddAllFileMissing: return "File to be added to the AllFile doesn't exist! : " + name;
    case ExitCode::AddNewFileMissing: return "File to be added to the NewFile doesn't exist! : " + name;
    default: return {};
  }
}

/// The messages of the outputs the run writes.
std::string OutputErrorMessage(ExitCode code) {
  const std::string& name = Exit.MessageName;
  switch (code) {
    case ExitCode::CannotCreateAllFile: return WithError("Can't create Allfile : " + ListFileName(ListKind::All));
    case ExitCode::CannotCreateNewFile: return WithError("Can't create Newfile : " + ListFileName(ListKind::New));
    case ExitCode::CannotOpenAllArea: return WithError("Can't open AllArea : " + name);
    case ExitCode::CannotOpenNewArea: return WithError("Can't open NewArea : " + name);
    case ExitCode::CannotCreateMissing: return WithError("Error while creating " + Config.MISSINGFILE);
    case ExitCode::CannotCreateFreq: return WithError("Error while creating " + Config.FREQFILE);
    case ExitCode::CannotCreateFilesIdx: return WithError("Error while creating " + Config.FILESIDX);
    case ExitCode::CannotCreatePacket: return WithError("Error while creating " + name);
    case ExitCode::CannotOpenAllTail: return "Can't open AllTail : " + name;
    case ExitCode::CannotOpenNewTail: return "Can't open NewTail : " + name;
    case ExitCode::CannotCreateOverview:
    case ExitCode::CannotCreateTopDownload: return WithError("Can't create " + name + ".*");
    case ExitCode::CannotCreateJson: return WithError("Error while creating " + Config.JSONFILE);
    case ExitCode::LockWait: return "Another run still holds " + name + " (gave up waiting after " + IntToText(LockWaitSeconds()) + " s)";
    default: return {};
  }
}

std::string ProgramErrorMessage(int code) {
  const ExitCode exit_code = static_cast<ExitCode>(code);
  if (code < CodeNumber(ExitCode::CannotOpenFileCfgPro)) return SetupErrorMessage(exit_code);
  if (code < CodeNumber(ExitCode::AllHeadMissing)) return AreaFileErrorMessage(exit_code);
  if (code < CodeNumber(ExitCode::CannotCreateAllFile)) return SettingErrorMessage(exit_code);
  return OutputErrorMessage(exit_code);
}

/// One piece of the message: text in a colour, or the end of a line.
struct Piece {
  std::string Text;
  uint8_t Colour = kLightGrey;
  bool EndsLine = false;
};

void AddLine(std::vector<Piece>& pieces, std::string text, uint8_t colour) {
  pieces.push_back({std::move(text), colour, true});
}

/// The whole message of a code. A configuration line keeps its TABs as
/// blanks on screen.
std::vector<Piece> MessagePieces(int code) {
  std::vector<Piece> pieces;
  if (code == 0) return pieces;
  std::string code_line = "Exit code " + IntToText(code);
  if (code > 0 && code < 255) {
    // This program has no code addresses to show: the address is the one a
    // failing step recorded in Exit.ErrorAddress, 00000000 when none did.
    AddLine(pieces, "", kWhite);
    AddLine(pieces,
            "RunTime Error detected! #" + IntToText(code) + " at " + HexLong(Exit.ErrorAddress),
            kWhite);
    AddLine(pieces, "Info : " + RuntimeTextOf(code), kWhite);
    AddLine(pieces, "Please contact author !!", kWhite);
    // The failed operation's own error number, when one was kept, tells a
    // full disk from a vanished file.
    if (Exit.LastOsError != 0) code_line += " (#" + IntToText(Exit.LastOsError) + ")";
  } else {
    uint8_t current = LogColour();
    AddLine(pieces, "", current);
    AddLine(pieces, "Error : " + ProgramErrorMessage(code), current);
    if (Exit.ReadingConfiguration) {
      // The line as it was read, TABs included.
      const std::string& line = Exit.ConfigLine;
      pieces.push_back({"At Line #", current, false});
      pieces.push_back({IntToText(Exit.ConfigLineNumber), kWhite, false});
      pieces.push_back({" : ", kLightGrey, false});
      pieces.push_back({line, kWhite, true});
    }
  }
  std::string hint = UnmappedDriveHint();
  if (!hint.empty()) AddLine(pieces, hint, kLightGrey);
  // The file or folder a failed output step concerned.
  const std::string& failure = OutputFailureText();
  if (!failure.empty()) AddLine(pieces, failure, kLightGrey);
  AddLine(pieces, code_line, kLightGrey);
  return pieces;
}

std::string Counted(int64_t count, std::string_view thing) {
  return IntToText(count) + " " + std::string(thing) + (count == 1 ? "" : "s");
}

/// The last line of a plain log: what the run did, how it ended, how long
/// it took; one line a sysop can grep from many nights of logs.
std::string SummaryLine(int code, const AnnounceState& announce) {
  double seconds = MonotonicSeconds() - Run.StartSeconds;
  if (seconds < 0) seconds = 0;
  std::string tail = Counted(WarningCount(), "warning") + ", exit code " + IntToText(code) + ", " +
                     RealToText(seconds, 1) + " seconds";
  if (Run.CheckOnly) {
    return "Summary : check only, nothing written, " + Counted(Run.AreasListed, "area") +
           " to be listed, " + tail;
  }
  const RunTotals& totals = Run.Totals;
  std::string announced = Counted(totals.AnnouncedFiles, "file") + " announced";
  if (!announce.FinalName.empty()) announced += " in " + announce.FinalName;
  return "Summary : " + Counted(Run.AreasListed, "area") + " listed, " + Counted(totals.Files, "file") +
         ", " + Counted(totals.NewFiles, "new file") + ", " + announced + ", " +
         Counted(ArchivesMade(), "archive") + " made, " + tail;
}

}  // namespace

std::string ExitMessageText(int code) {
  std::string text;
  for (const Piece& piece : MessagePieces(code)) {
    text += piece.Text;
    if (piece.EndsLine) text += "\n";
  }
  return text;
}

std::string SignalEndMessageText(SignalEnd which) {
  std::string text = "\n";
  text += SignalEndText(which);
  text += "\nExit code " + IntToText(SignalEndStatus(which)) + "\n";
  return text;
}

void AbortCleanup(RunOutputs& outputs) {
  // Errors are of no interest any more: the run is ending anyway.
  DiscardListFiles(outputs.Lists);
  DiscardAreaPartFiles(outputs.AreaParts);
  if (!Config.PKTPATH.empty()) AbortPacket(outputs.Announce);
  // The missing-file list is cut back to its length before this run, so the
  // lines earlier runs appended stay.
  AbortSideOutputs(outputs.Side);
  LogNewLine();
}

int RunExitProcedure(int code, RunOutputs& outputs) {
  // A list drive that ran low stops the run before its area is listed:
  // everything this run was writing is closed and deleted first.
  const ExitCode ended = static_cast<ExitCode>(code);
  if (ended == ExitCode::LowSpaceAllFile || ended == ExitCode::LowSpaceNewFile) AbortCleanup(outputs);
  // A run that did not finish leaves no working file behind: the outputs
  // it would have replaced keep their older versions.
  if (code != 0) RemoveWorkingFiles();
  NormalCursor();
  std::vector<Piece> pieces = MessagePieces(code);
  // A plain log (cron, a log file) ends with the run's summary. After an
  // error the summary comes first, so that the message and its "Exit code"
  // line stay together as the log's last lines.
  if (Run.Started && !FramedScreen()) {
    pieces.insert(pieces.begin(), Piece{SummaryLine(code, outputs.Announce), kLightGrey, true});
  }
  if (!pieces.empty() && !LogAtLineStart()) LogNewLine();
  for (const Piece& piece : pieces) {
    // A TAB of the configuration line stays a TAB (the console shows it as
    // a blank in its window); other control characters are made harmless.
    std::string_view rest = piece.Text;
    for (size_t tab; (tab = rest.find('\t')) != std::string_view::npos; rest.remove_prefix(tab + 1)) {
      LogData(rest.substr(0, tab), piece.Colour);
      LogText("\t", piece.Colour);
    }
    LogData(rest, piece.Colour);
    if (piece.EndsLine) LogNewLine();
  }
  if (!pieces.empty()) SetLogColour(kLightGrey);
  // The message goes to standard error as well, without its empty lines,
  // so that cron's mail or a caller's error log holds why the run ended.
  std::string line;
  for (const Piece& piece : pieces) {
    line += piece.Text;
    if (!piece.EndsLine) continue;
    if (!line.empty() && code != 0 && !line.starts_with("Summary : ")) CopyToErrorStream(line);
    line.clear();
  }
  RestoreConsole();
  return ProcessStatusOf(code);
}

int ProcessStatusOf(int code) {
  if (code == 0) return 0;
  int low = code & 0xFF;
  // A status of 0 would read as success to cron or a batch file.
  return low != 0 ? low : 255;
}

}  // namespace tarvel
