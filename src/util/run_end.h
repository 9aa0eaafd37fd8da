// run_end.h -- The one way out of a run: the exit codes, the exception that
// carries one to main() and what the exit message reads besides the code.
#pragma once

#include <cstdint>
#include <string>

namespace tarvel {

/// Every exit code a run ends with, named once. Codes below 255 are the
/// run-time errors (a failed read or write, a signal); the others are the
/// program's own errors. Operating-system error numbers that end a run as
/// run-time errors keep their number (EndRun takes a plain int for them).
enum class ExitCode : int {
  Success = 0,
  DiskRead = 100,
  DiskWrite = 101,
  GeneralProtectionFault = 216,  // the status the fatal-signal handler ends with
  NotEnoughMemory = 400,
  NotEnoughMemoryLists = 401,
  NotEnoughMemoryTables = 402,
  LowSpaceAllFile = 405,
  LowSpaceNewFile = 406,
  ConfigMissing = 420,
  IllegalCommand = 430,
  InvalidExcludeNumber = 450,
  InvalidIncludeNumber = 451,
  InvalidExcludeGroup = 452,
  InvalidIncludeGroup = 453,
  BbsPathMissing = 460,
  FileBasePathMissing = 461,
  FilesBbsPathMissing = 462,
  PacketPathMissing = 463,
  TempPathMissing = 464,
  AllAreaHeaderPathMissing = 465,
  NewAreaHeaderPathMissing = 466,
  AllAreaTailPathMissing = 467,
  NewAreaTailPathMissing = 468,
  IllegalBbs = 499,
  NoBbs = 500,
  CannotOpenFileCfgPro = 501,
  IllegalFileCfgPro = 502,
  CannotOpenFlSearchCtl = 503,
  CannotOpenAreaDat = 504,
  IllegalAreaDat = 505,
  CannotOpenFileCfgDat = 506,
  IllegalFileCfgDat = 507,
  CannotOpenFlSearchBbs = 509,
  IllegalFlSearchBbs = 510,
  CannotOpenFilesRa = 511,
  IllegalFilesRa = 512,
  CannotOpenFilesRdx = 513,
  IllegalFilesRdx = 514,
  CannotOpenFAreaDat = 515,
  CannotOpenFAreaIdx = 516,
  AllHeadMissing = 530,
  NewHeadMissing = 531,
  AllTailMissing = 532,
  NewTailMissing = 533,
  AllAreaMissing = 534,
  NewAreaMissing = 535,
  AllTotalTailMissing = 536,
  NewTotalTailMissing = 537,
  AllAreaTailMissing = 538,
  NewAreaTailMissing = 539,
  PacketHeaderMissing = 540,
  PacketTailMissing = 541,
  AreaTailMissing = 549,
  BadToAddress = 550,
  BadFromAddress = 551,
  BadNewDays = 552,
  BadDefaultNewDays = 553,
  BadMaxMessageSize = 554,
  BadFileNameCase = 555,
  BadFileDate = 556,
  BadWrap = 557,
  BadAllFileArchiver = 558,
  BadNewFileArchiver = 559,
  AddAllFileMissing = 560,
  AddNewFileMissing = 561,
  CannotCreateAllFile = 600,
  CannotCreateNewFile = 601,
  CannotOpenAllArea = 610,
  CannotOpenNewArea = 611,
  CannotCreateMissing = 612,
  CannotCreateFreq = 613,
  CannotCreateFilesIdx = 614,
  CannotCreatePacket = 615,
  CannotOpenAllTail = 616,
  CannotOpenNewTail = 617,
  CannotCreateOverview = 620,
  CannotCreateTopDownload = 621,
  LockWait = 622,
  CannotCreateJson = 623,
};

constexpr int CodeNumber(ExitCode code) { return static_cast<int>(code); }

/// Thrown by EndRun; only main() catches it.
struct RunEnded {
  int Code = 0;
  int OsError = 0;
};

/// Ends the run with an exit code. The OS error number (when not 0) becomes
/// the "last system error number" the message shows.
[[noreturn]] void EndRun(ExitCode code, int os_error = 0);
/// The same for a code held as a number (a keyword table's code, or an
/// operating-system error number ending the run as a run-time error).
[[noreturn]] void EndRun(int code, int os_error = 0);

/// What the exit procedure reads besides the code (set by the steps that
/// end the run, and by the configuration reader while it reads).
struct ExitState {
  int LastOsError = 0;
  int64_t MemoryShortfall = 0;       // bytes missing, for codes 400-402
  bool ReadingConfiguration = false;
  uint16_t ConfigLineNumber = 0;
  std::string ConfigLine;            // the line as read, at most 255 characters
  std::string MessageName;           // a file name some messages show (615, 610, 611, 616, 617, 620, 621)
  uint32_t ErrorAddress = 0;         // for run-time errors
};
extern ExitState Exit;

}  // namespace tarvel
