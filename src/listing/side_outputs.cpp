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

std::vector<TopDownloadEntry>& SizedTopTable() {
  size_t n = Config.TOPFILES < kTopTableLimit ? Config.TOPFILES : kTopTableLimit;
  if (SideOutputs.TopTable.size() != n) SideOutputs.TopTable.assign(n, TopDownloadEntry{});
  return SideOutputs.TopTable;
}

}  // namespace

void OpenSideOutputs() {
  SideOutputs.TopTable.clear();
  SizedTopTable();
  SideOutputs.MissingAreaPath.clear();
  SideOutputs.MissingHostPath.clear();
  if (!Config.MISSINGFILE.empty()) {
    SideOutputs.MissingStartSize = 0;
    SideOutputs.MissingAppended = !Config.KILLMISSINGFILE && FileExists(Config.MISSINGFILE);
    OpenReplacing(SideOutputs.Missing, SideOutputs.MissingName, Config.MISSINGFILE, 'M', ExitCode::CannotCreateMissing);
    if (SideOutputs.MissingAppended) {
      // The list grows from run to run: the new one starts with the lines
      // of the older one, which stays in place until the run has finished.
      std::string earlier;
      if (int error = ReadWholeFile(Config.MISSINGFILE, earlier)) EndRun(ExitCode::CannotCreateMissing, error);
      SideOutputs.MissingStartSize = int64_t(earlier.size());
      SideOutputs.Missing.Write(earlier);
    }
  }
  if (!Config.FREQFILE.empty())
    OpenReplacing(SideOutputs.Freq, SideOutputs.FreqName, Config.FREQFILE, 'F', ExitCode::CannotCreateFreq);
  if (!Config.FILESIDX.empty())
    OpenReplacing(SideOutputs.FilesIdx, SideOutputs.FilesIdxName, Config.FILESIDX, 'I', ExitCode::CannotCreateFilesIdx);
  if (!Config.JSONFILE.empty())
    OpenReplacing(SideOutputs.Json, SideOutputs.JsonName, Config.JSONFILE, 'J', ExitCode::CannotCreateJson);
}

void WriteFreqLine(const AreaRecord& area) {
  if (!SideOutputs.Freq.IsOpen()) return;
  // A Linux mailer serves file requests from host directories, found on the
  // disk in the spelling the area's source gives (folders that differ only
  // in case stay apart).
  if (Config.HOSTPATHS) SideOutputs.Freq.WriteLine(HostPathOf(DiskPathOf(area)));
  else SideOutputs.Freq.WriteLine(area.Path);
}

void AppendMissingLine(const AreaRecord& area, std::string_view name) {
  if (!SideOutputs.Missing.IsOpen()) return;
  OutputFile& out = SideOutputs.Missing;
  // The download path is shown in upper case, whatever case the BBS's area
  // file gave it; as a host path it has the case the directory has on disk.
  // The area's host path is looked up once for all its missing files.
  if (Config.HOSTPATHS) {
    const std::string_view disk = DiskPathOf(area);
    if (disk != SideOutputs.MissingAreaPath) {
      SideOutputs.MissingAreaPath.assign(disk);
      SideOutputs.MissingHostPath = HostPathOf(disk);
    }
    out.Write(SideOutputs.MissingHostPath);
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

void AppendFilesIdxRecord(std::string_view name, uint16_t area_number) {
  if (!SideOutputs.FilesIdx.IsOpen()) return;
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  if (name.size() > kIdxNameCapacity) name = name.substr(0, kIdxNameCapacity);
  char record[kIdxNameField + 2] = {};
  name.copy(record, name.size());
  record[kIdxNameField] = char(area_number & 0xFF);
  record[kIdxNameField + 1] = char(area_number >> 8);
  SideOutputs.FilesIdx.Write(std::string_view(record, sizeof record));
}

void OfferTopDownload(std::string_view name, uint32_t count, std::string_view description) {
  std::vector<TopDownloadEntry>& table = SizedTopTable();
  if (table.empty()) return;
  const uint32_t c = count;
  if (c <= table.back().Count) return;
  size_t i = 0;
  while (table[i].Count >= c) ++i;  // stops at the last entry at the latest
  table.pop_back();
  table.insert(table.begin() + ptrdiff_t(i),
               TopDownloadEntry{CutText(name, kTopNameCapacity), c, CutText(description, kTopDescriptionCapacity)});
}

const std::vector<TopDownloadEntry>& TopDownloadTable() { return SizedTopTable(); }

std::vector<std::string> SideOutputWorkingNames() {
  std::vector<std::string> names;
  if (!Config.MISSINGFILE.empty()) names.push_back(WorkingNameFor(Config.MISSINGFILE, 'M'));
  if (!Config.FREQFILE.empty()) names.push_back(WorkingNameFor(Config.FREQFILE, 'F'));
  if (!Config.FILESIDX.empty()) names.push_back(WorkingNameFor(Config.FILESIDX, 'I'));
  if (!Config.JSONFILE.empty()) names.push_back(WorkingNameFor(Config.JSONFILE, 'J'));
  return names;
}

void CloseSideOutputs() {
  FinishReplacing(SideOutputs.Missing, SideOutputs.MissingName);
  FinishReplacing(SideOutputs.Freq, SideOutputs.FreqName);
  FinishReplacing(SideOutputs.FilesIdx, SideOutputs.FilesIdxName);
  FinishReplacing(SideOutputs.Json, SideOutputs.JsonName);
}

void PublishSideOutputs() {
  PublishReplacing(SideOutputs.Missing, SideOutputs.MissingName);
  PublishReplacing(SideOutputs.Freq, SideOutputs.FreqName);
  PublishReplacing(SideOutputs.FilesIdx, SideOutputs.FilesIdxName);
  // A run that lists no file still gives a JSON list, one of no lines:
  // a web page reading it then shows an empty base, not an old one.
  PublishReplacing(SideOutputs.Json, SideOutputs.JsonName, true);
}

// An aborted run leaves the side lists as they were before it: every one
// was written aside, so the older versions are all still in place.
void AbortSideOutputs() {
  SideOutputs.Missing.Abort();
  SideOutputs.Freq.Abort();
  SideOutputs.FilesIdx.Abort();
  SideOutputs.Json.Abort();
}

}  // namespace tarvel
