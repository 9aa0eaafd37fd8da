// side_outputs.cpp -- Writing the missing-file list, FREQ list, FILES.IDX and the top-downloads table.
#include "listing/side_outputs.h"

#include "areas/area_record.h"
#include "fs/byte_reader.h"
#include "fs/file_helpers.h"
#include "platform/host.h"
#include "util/bytes.h"
#include "util/config_record.h"
#include "util/run_end.h"
#include "util/text.h"

namespace tarvel {

namespace {


constexpr size_t kTopTableLimit = 100;
constexpr size_t kTopNameCapacity = 12;
constexpr size_t kTopDescriptionCapacity = 48;
constexpr size_t kIdxNameCapacity = 12;
constexpr size_t kIdxNameField = 13;

void OpenReplacing(ReplacingFile& file, std::string& final_name, const std::string& configured, char tag, ExitCode code) {
  final_name = configured;
  Exit.MessageName = configured;
  if (int error = file.Open(configured, WorkingNameFor(configured, tag))) EndRun(code, error);
}

/// A list that failed to be written or renamed ends the run; the older
/// list stays in place.
void FinishReplacing(ReplacingFile& file, const std::string& final_name) {
  if (!file.Pending()) return;
  if (int error = file.Finish()) {
    file.Abort();
    Exit.MessageName = final_name;
    EndRun(ExitCode::DiskWrite, error);
  }
}

/// An empty list is removed together with the older list it replaces
/// (unless it is to be kept); otherwise it takes the final name in one rename.
void PublishReplacing(ReplacingFile& file, const std::string& final_name, bool keep_empty = false) {
  if (!file.Pending()) return;
  if (file.Size() == 0 && !keep_empty) {
    file.Abort();
    DeleteHostFile(final_name);
    return;
  }
  if (int error = file.Publish()) {
    Exit.MessageName = final_name;
    EndRun(ExitCode::DiskWrite, error);
  }
}

std::vector<TopDownloadEntry>& SizedTopTable(SideOutputFiles& side) {
  size_t n = Config.TOPFILES < kTopTableLimit ? Config.TOPFILES : kTopTableLimit;
  if (side.TopTable.size() != n) side.TopTable.assign(n, TopDownloadEntry{});
  return side.TopTable;
}

}  // namespace

void OpenSideOutputs(SideOutputFiles& side) {
  side.TopTable.clear();
  SizedTopTable(side);
  side.MissingAreaPath.clear();
  side.MissingHostPath.clear();
  if (!Config.MISSINGFILE.empty()) {
    side.MissingStartSize = 0;
    side.MissingAppended = !Config.KILLMISSINGFILE && FileExists(Config.MISSINGFILE);
    OpenReplacing(side.Missing, side.MissingName, Config.MISSINGFILE, 'M', ExitCode::CannotCreateMissing);
    if (side.MissingAppended) {
      // The list grows from run to run: the new one starts with the lines
      // of the older one, which stays in place until the run has finished.
      std::string earlier;
      if (int error = ReadWholeFile(Config.MISSINGFILE, earlier)) EndRun(ExitCode::CannotCreateMissing, error);
      side.MissingStartSize = int64_t(earlier.size());
      side.Missing.Write(earlier);
    }
  }
  if (!Config.FREQFILE.empty())
    OpenReplacing(side.Freq, side.FreqName, Config.FREQFILE, 'F', ExitCode::CannotCreateFreq);
  if (!Config.FILESIDX.empty())
    OpenReplacing(side.FilesIdx, side.FilesIdxName, Config.FILESIDX, 'I', ExitCode::CannotCreateFilesIdx);
  if (!Config.JSONFILE.empty())
    OpenReplacing(side.Json, side.JsonName, Config.JSONFILE, 'J', ExitCode::CannotCreateJson);
}

void WriteFreqLine(SideOutputFiles& side, const AreaRecord& area) {
  if (!side.Freq.IsOpen()) return;
  // A Linux mailer serves file requests from host directories, found on the
  // disk in the spelling the area's source gives (folders that differ only
  // in case stay apart).
  if (Config.HOSTPATHS) side.Freq.WriteLine(HostPathOf(DiskPathOf(area)));
  else side.Freq.WriteLine(area.Path);
}

void AppendMissingLine(SideOutputFiles& side, const AreaRecord& area, std::string_view name) {
  if (!side.Missing.IsOpen()) return;
  OutputFile& out = side.Missing;
  // The download path is shown in upper case, whatever case the BBS's area
  // file gave it; as a host path it has the case the directory has on disk.
  // The area's host path is looked up once for all its missing files.
  if (Config.HOSTPATHS) {
    const std::string_view disk = DiskPathOf(area);
    if (disk != side.MissingAreaPath) {
      side.MissingAreaPath.assign(disk);
      side.MissingHostPath = HostPathOf(disk);
    }
    out.Write(side.MissingHostPath);
  } else {
    out.Write(UpperCase(area.Path));
  }
  out.Write(name);
  out.Write(" (Area #");
  out.Write(IntToText(area.AreaNumber));
  out.Write(" : ");
  out.Write(area.Name);
  out.Write(")\r\n");
}

void AppendFilesIdxRecord(SideOutputFiles& side, std::string_view name, uint16_t area_number) {
  if (!side.FilesIdx.IsOpen()) return;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.size() > kIdxNameCapacity) name = name.substr(0, kIdxNameCapacity);
  char record[kIdxNameField + 2] = {};
  name.copy(record, name.size());
  record[kIdxNameField] = char(area_number & 0xFF);
  record[kIdxNameField + 1] = char(area_number >> 8);
  side.FilesIdx.Write(std::string_view(record, sizeof record));
}

void OfferTopDownload(SideOutputFiles& side, std::string_view name, uint32_t count, std::string_view description) {
  std::vector<TopDownloadEntry>& table = SizedTopTable(side);
  if (table.empty()) return;
  const uint32_t c = count;
  if (c <= table.back().Count) return;
  size_t i = 0;
  while (table[i].Count >= c) ++i;  // stops at the last entry at the latest
  table.pop_back();
  table.insert(table.begin() + ptrdiff_t(i),
               TopDownloadEntry{CutText(name, kTopNameCapacity), c, CutText(description, kTopDescriptionCapacity)});
}

const std::vector<TopDownloadEntry>& TopDownloadTable(SideOutputFiles& side) { return SizedTopTable(side); }

std::vector<std::string> SideOutputWorkingNames() {
  std::vector<std::string> names;
  if (!Config.MISSINGFILE.empty()) names.push_back(WorkingNameFor(Config.MISSINGFILE, 'M'));
  if (!Config.FREQFILE.empty()) names.push_back(WorkingNameFor(Config.FREQFILE, 'F'));
  if (!Config.FILESIDX.empty()) names.push_back(WorkingNameFor(Config.FILESIDX, 'I'));
  if (!Config.JSONFILE.empty()) names.push_back(WorkingNameFor(Config.JSONFILE, 'J'));
  return names;
}

void CloseSideOutputs(SideOutputFiles& side) {
  FinishReplacing(side.Missing, side.MissingName);
  FinishReplacing(side.Freq, side.FreqName);
  FinishReplacing(side.FilesIdx, side.FilesIdxName);
  FinishReplacing(side.Json, side.JsonName);
}

void PublishSideOutputs(SideOutputFiles& side) {
  PublishReplacing(side.Missing, side.MissingName);
  PublishReplacing(side.Freq, side.FreqName);
  PublishReplacing(side.FilesIdx, side.FilesIdxName);
  // A run that lists no file still gives a JSON list, one of no lines:
  // a web page reading it then shows an empty base, not an old one.
  PublishReplacing(side.Json, side.JsonName, true);
}

// An aborted run leaves the side lists as they were before it: every one
// was written aside, so the older versions are all still in place.
void AbortSideOutputs(SideOutputFiles& side) {
  side.Missing.Abort();
  side.Freq.Abort();
  side.FilesIdx.Abort();
  side.Json.Abort();
}

}  // namespace tarvel
