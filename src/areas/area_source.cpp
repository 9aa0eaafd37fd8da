// area_source.cpp -- Opening the BBS's area files and reading one area at a time.
#include "areas/area_source.h"

#include <algorithm>
#include <span>
#include <string>

#include "areas/area_decoders.h"
#include "areas/area_record.h"
#include "areas/area_selection.h"
#include "fs/byte_reader.h"
#include "fs/file_helpers.h"
#include "fs/text_reader.h"
#include "util/bytes.h"
#include "util/config_record.h"
#include "util/run_end.h"

namespace tarvel {

namespace {

// Area numbers are 16 bits wide: a source is read up to area 65,535 and no
// further, and the area count (and with it the selection sets and the name
// table) never exceeds that. This also bounds the memory a damaged file
// could ask for (an AREA.DAT claiming a record length of 1).
constexpr uint32_t kMaxAreaCount = 65535;

// Lines of FLSEARCH.CTL are cut to this length.
constexpr size_t kControlLineLimit = 255;

struct OpenCodes {
  const char* FileName;
  ExitCode CannotOpen;
  ExitCode IllegalSize;
};

struct AreaSourceState {
  bool Open = false;
  uint8_t Type = kBbsNone;  // the type the files were opened for
  ByteReader Areas;         // the file read area by area (FILES.RDX for RemoteAccess 2.50)
  ByteReader Records;       // FILES.RA behind FILES.RDX
  TextReader Lines;         // FLSEARCH.CTL
  int64_t TotalSize = 0;    // of the file that decides the end
  uint32_t RecordLength = 0;
  uint32_t RecordCount = 0;  // FILES.RA records behind FILES.RDX
  uint32_t AreaCount = 0;   // as counted when opened
  uint32_t AreasRead = 0;
  bool Ended = false;  // the walk stopped at a record it cannot get past
  std::string Record;  // reused for every record
  std::string Line;
};

AreaSourceState Source;

std::string BbsFileName(const char* name) { return Config.BBSPATH + name; }

void OpenOrEnd(ByteReader& reader, const char* name, ExitCode code) {
  if (int e = reader.Open(BbsFileName(name))) EndRun(code, e);
}

uint32_t OpenAreaDat() {
  OpenOrEnd(Source.Areas, "AREA.DAT", ExitCode::CannotOpenAreaDat);
  ByteReader& file = Source.Areas;
  int64_t size = file.Size();
  Source.TotalSize = size;
  // An empty AREA.DAT holds no area (as an empty FILECFG.PRO does); it has
  // no first record to state a length.
  if (size == 0) return 0;
  file.Read(kAreaDatReadSize, Source.Record);
  uint32_t length = AreaDatRecordLength(Source.Record);
  // A stated length of 0 cannot divide the file into records: the file is
  // rejected like one whose size is no whole number of records.
  if (length == 0 || size % length != 0) EndRun(ExitCode::IllegalAreaDat);
  Source.RecordLength = length;
  uint32_t count = uint32_t(std::min<int64_t>(size / length, kMaxAreaCount));
  // With a record length below the 828 bytes read per area, only the
  // record's own bytes are used; fields beyond its end read as empty.
  size_t read_size = std::min<size_t>(length, kAreaDatReadSize);
  AreaNameTable.clear();
  AreaNameTable.reserve(count);
  for (uint32_t n = 1; n <= count; ++n) {
    file.Seek(int64_t(n - 1) * length);
    file.Read(read_size, Source.Record);
    AreaNameTable.push_back(AreaNameHash(AreaDatShortName(Source.Record)));
  }
  file.Seek(0);
  return count;
}

uint32_t OpenFArea() {
  ByteReader index;
  OpenOrEnd(index, "FAREA.IDX", ExitCode::CannotOpenFAreaIdx);
  uint32_t count = uint32_t(std::min<int64_t>(index.Size() / int64_t(kFAreaIdxRecordSize), kMaxAreaCount));
  AreaNameTable.clear();
  AreaNameTable.reserve(count);
  for (uint32_t n = 0; n < count; ++n) {
    index.Read(kFAreaIdxRecordSize, Source.Record);
    AreaNameTable.push_back(FAreaIdxNameHash(Source.Record));
  }
  index.Close();
  OpenOrEnd(Source.Areas, "FAREA.DAT", ExitCode::CannotOpenFAreaDat);
  Source.TotalSize = Source.Areas.Size();
  // The 4-byte file header is passed at once, so that a file holding only
  // its header has no area.
  Source.Areas.Seek(int64_t(kFAreaDatHeaderSize));
  return count;
}

OpenCodes FixedFileCodes(uint8_t type) {
  switch (type) {
    case kProBoard130:
    case kProBoard200: return {"FILECFG.PRO", ExitCode::CannotOpenFileCfgPro, ExitCode::IllegalFileCfgPro};
    case kQuickBbs276:
    case kQuickBbs280: return {"FILECFG.DAT", ExitCode::CannotOpenFileCfgDat, ExitCode::IllegalFileCfgDat};
    case kSuperBbs100: return {"FLSEARCH.BBS", ExitCode::CannotOpenFlSearchBbs, ExitCode::IllegalFlSearchBbs};
    default: return {"FILES.RA", ExitCode::CannotOpenFilesRa, ExitCode::IllegalFilesRa};
  }
}

uint32_t OpenFixedRecordFile(uint8_t type) {
  size_t record_size = FixedRecordSize(type);
  OpenCodes codes = FixedFileCodes(type);
  ByteReader& records = type == kRemoteAccess250 ? Source.Records : Source.Areas;
  OpenOrEnd(records, codes.FileName, codes.CannotOpen);
  if (records.Size() % int64_t(record_size) != 0) EndRun(codes.IllegalSize);
  Source.RecordLength = uint32_t(record_size);
  int64_t count = records.Size() / int64_t(record_size);
  if (type == kRemoteAccess250) {
    Source.RecordCount = uint32_t(std::min<int64_t>(count, kMaxAreaCount));
    OpenOrEnd(Source.Areas, "FILES.RDX", ExitCode::CannotOpenFilesRdx);
    if (Source.Areas.Size() % int64_t(kFilesRdxEntrySize) != 0) EndRun(ExitCode::IllegalFilesRdx);
    count = Source.Areas.Size() / int64_t(kFilesRdxEntrySize);
  }
  Source.TotalSize = Source.Areas.Size();
  return uint32_t(std::min<int64_t>(count, kMaxAreaCount));
}

uint32_t OpenFlSearchCtl() {
  if (int e = Source.Lines.Open(BbsFileName("FLSEARCH.CTL"))) EndRun(ExitCode::CannotOpenFlSearchCtl, e);
  Source.Lines.SkipByteOrderMark();
  Source.TotalSize = Source.Lines.Size();
  // The list has no count of its own: it is taken as the largest number of
  // areas a source can have (reading stops there as well), so INCL, EXCL
  // and their kin reach every line of it.
  return kFlSearchCtlAreaCount;
}


void ReadAreaDatArea(AreaRecord& area) {
  int64_t start = Source.Areas.Position();
  Source.Areas.Read(std::min<size_t>(Source.RecordLength, kAreaDatReadSize), Source.Record);
  DecodeAreaDatRecord(Source.Record, area);
  Source.Areas.Seek(start + Source.RecordLength);
}

void ReadFAreaArea(AreaRecord& area) {
  ByteReader& file = Source.Areas;
  int64_t start = file.Position();
  file.Read(kFAreaFixedSize, Source.Record);
  FAreaHeader header = DecodeFAreaHeader(Source.Record);
  area.ClearFields();
  // A fixed part shorter than the 64 bytes read (a HeaderLen below 64, or
  // a record cut off by the end of the file) leaves the record's fields and
  // the start of the next record unknown: the area is passed over and the
  // walk ends here rather than move backwards through the file.
  if (Source.Record.size() < kFAreaFixedSize || header.HeaderLen < kFAreaFixedSize) {
    Source.Ended = true;
    return;
  }
  file.Seek(start + header.HeaderLen + 8 * int64_t(header.OverrideCount));
  // A heap larger than the work buffer cannot be held: that area is passed
  // over and the walk goes on with the record after its heap.
  if (header.HeapLen > kWorkBufferSize) {
    file.Skip(header.HeapLen);
    return;
  }
  if (Derived.WorkBuffer.size() < kWorkBufferSize) Derived.WorkBuffer.resize(kWorkBufferSize);
  size_t got = file.Read(std::span<char>(Derived.WorkBuffer.data(), header.HeapLen));
  DecodeFAreaHeap(header, std::string_view(Derived.WorkBuffer.data(), got), area);
}

void ReadFixedRecordArea(AreaRecord& area) {
  if (Source.Type == kRemoteAccess250) {
    Source.Areas.Read(kFilesRdxEntrySize, Source.Record);
    uint16_t k = ReadLittleWord(Source.Record, 0);
    // Entry 0 stands for no area; a record number beyond FILES.RA names no
    // record either. Both read as a record of zero bytes: a non-area.
    Source.Record.clear();
    if (k != 0 && k <= Source.RecordCount) {
      Source.Records.Seek(int64_t(k - 1) * int64_t(kFilesRa2RecordSize));
      Source.Records.Read(kFilesRa2RecordSize, Source.Record);
    }
  } else {
    Source.Areas.Read(Source.RecordLength, Source.Record);
  }
  DecodeFixedAreaRecord(Source.Type, Source.Record, area);
}

void ReadFlSearchArea(AreaRecord& area) {
  if (!Source.Lines.ReadLine(Source.Line, kControlLineLimit)) Source.Line.clear();
  DecodeFlSearchLine(Source.Line, area);
}

/// The FILES.n rule: an alternate list FILES.<n> in FILESBBSPATH (n plain,
/// then in two and three digits), else FILES.BBS in the area's directory.
std::string ListFromFilesN(const AreaRecord& area) {
  if (!Config.FILESBBSPATH.empty()) {
    std::string n = std::to_string(area.AreaNumber);
    for (size_t width : {size_t(0), size_t(2), size_t(3)}) {
      std::string extension = n;
      if (width != 0) extension = n.size() >= width ? n.substr(0, width) : std::string(width - n.size(), '0') + n;
      std::string candidate = Config.FILESBBSPATH + "FILES." + extension;
      if (FileExists(candidate)) return candidate;
    }
  }
  return area.Path + "FILES.BBS";
}

bool AllBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

void ApplyListRule(AreaRecord& area) {
  switch (Source.Type / 10) {
    case kMaximus200 / 10:
      if (area.ListPath.empty() || !FileExists(area.ListPath)) area.ListPath = area.Path + "FILES.BBS";
      break;
    case kSuperBbs100 / 10:
      if (AllBlank(area.ListPath)) area.ListPath = ListFromFilesN(area);
      break;
    case kRemoteAccess111 / 10:
      // In file-database mode the area is listed from the database and has
      // no FILES.BBS style list.
      area.ListPath = Config.FileDatabaseMode ? std::string() : ListFromFilesN(area);
      break;
    default:
      break;  // ProBoard, QuickBBS and FLSEARCH.CTL: as the source gives it
  }
  // A list in the area's directory is looked up in that directory's own spelling.
  area.DiskListPath.clear();
  if (!area.DiskPath.empty() && area.ListPath.starts_with(area.Path)) {
    area.DiskListPath = area.DiskPath + area.ListPath.substr(area.Path.size());
  }
}

}  // namespace

void OpenAreaSource() {
  if (Source.Open || Config.BbsType == kBbsNone || Config.BBSPATH.empty()) return;
  uint8_t type = Config.BbsType;
  uint32_t count = 0;
  switch (type) {
    case kMaximus200: count = OpenAreaDat(); break;
    case kMaximus300: count = OpenFArea(); break;
    case kFlSearchCtl: count = OpenFlSearchCtl(); break;
    default:
      if (FixedRecordSize(type) == 0) return;  // no package of this program has that code
      count = OpenFixedRecordFile(type);
      break;
  }
  Source.Open = true;
  Source.Type = type;
  Source.AreasRead = 0;
  Source.Ended = false;
  Source.AreaCount = count;
}

bool AreaSourceOpen() { return Source.Open; }

uint32_t AreaSourceCount() { return Source.Open ? Source.AreaCount : 0; }

void ReadNextArea(AreaRecord& area, AreaFlags& flags) {
  flags.ExcludedFromLists = flags.ExcludedFromFilesIdx = flags.ExcludedFromPacket = false;
  flags.ExcludedFromFreq = flags.SkipArea = false;
  // An area's number is its place in the source.
  ++Source.AreasRead;
  area.AreaNumber = uint16_t(Source.AreasRead);
  area.ClearFields();
  if (Source.Open && !Source.Ended) {
    switch (Source.Type) {
      case kMaximus200: ReadAreaDatArea(area); break;
      case kMaximus300: ReadFAreaArea(area); break;
      case kFlSearchCtl: ReadFlSearchArea(area); break;
      default: ReadFixedRecordArea(area); break;
    }
  }
  ClassifyArea(area.AreaNumber, area.Groups, Source.Type, flags);
  if (area.Name.size() > kAreaNameCapacity) area.Name.resize(kAreaNameCapacity);
  if (AllBlank(area.Name)) {
    area.Name.clear();
    flags.MarkSkipped();
    return;
  }
  ApplyListRule(area);
}

bool MoreAreas() {
  // A configuration that names a BBS but no BBSPATH never opens the source;
  // the run then lists no area.
  if (!Source.Open || Source.Ended || Source.AreasRead >= kMaxAreaCount) return false;
  if (Source.Type == kFlSearchCtl) return !Source.Lines.AtEnd();
  return Source.Areas.Position() < Source.TotalSize;
}

int AreaProgress() {
  int64_t total = Source.TotalSize;
  if (total <= 0) return 100;
  int64_t position = Source.Type == kFlSearchCtl ? Source.Lines.Position() : Source.Areas.Position();
  position = std::clamp<int64_t>(position, 0, total);
  return int((position * 200 + total) / (2 * total));
}

namespace {
AreaCheckDetail g_check_detail;
}  // namespace

AreaCheckDetail LastAreaCheckDetail() { return g_check_detail; }

// A drive letter without its mapping is told apart from a missing
// directory, so the sysop learns which variable to set.
AreaUsability CheckAreaUsable(const AreaRecord& area, AreaFlags& flags) {
  g_check_detail = AreaCheckDetail{};
  const char path_drive = UnmappedDriveOf(area.Path);
  const char list_drive = Config.FileDatabaseMode ? '\0' : UnmappedDriveOf(area.ListPath);
  if ((path_drive != '\0' && !flags.IsCdRom) || list_drive != '\0') {
    g_check_detail.Drive = path_drive != '\0' && !flags.IsCdRom ? path_drive : list_drive;
    flags.MarkSkipped();
    return AreaUsability::UnmappedDrive;
  }
  // A CD-ROM area is read even when its directory is not there (the disc
  // is not in the drive); an unmapped drive is still worth a word.
  g_check_detail.Drive = path_drive;
  // The usual area lists a FILES.BBS in its own folder: one look-up tells
  // whether both are there.
  if (!Config.FileDatabaseMode && !area.Path.empty() && IsBareNameIn(DiskPathOf(area), DiskListPathOf(area))) {
    bool folder_exists = false, list_exists = false;
    FolderAndFileExist(DiskPathOf(area), DiskListPathOf(area), folder_exists, list_exists);
    const AreaUsability usability = !folder_exists && !flags.IsCdRom ? AreaUsability::NoPath
                                    : !list_exists                  ? AreaUsability::NoList
                                                                    : AreaUsability::Usable;
    if (usability != AreaUsability::Usable) flags.MarkSkipped();
    return usability;
  }
  if ((area.Path.empty() || !DirExists(DiskPathOf(area))) && !flags.IsCdRom) {
    flags.MarkSkipped();
    return AreaUsability::NoPath;
  }
  if (!Config.FileDatabaseMode) {
    if (area.ListPath.empty() || !FileExists(DiskListPathOf(area))) {
      flags.MarkSkipped();
      return AreaUsability::NoList;
    }
    return AreaUsability::Usable;
  }
  // RemoteAccess 2.50 keeps the same file database as 2.00, so its areas
  // are checked (and can be listed) the same way.
  if (Source.Type == kRemoteAccess200 || Source.Type == kRemoteAccess250) {
    std::string n = std::to_string(area.AreaNumber);
    if (FileSizeOf(Config.FILESBBSPATH + "HDR\\FDB" + n + ".HDR") <= 0 ||
        FileSizeOf(Config.FILESBBSPATH + "TXT\\FDB" + n + ".TXT") <= 0) {
      flags.MarkSkipped();
      return AreaUsability::NoList;
    }
  }
  return AreaUsability::Usable;
}

void ReleaseAreaNameTable() {
  AreaNameTable.clear();
  AreaNameTable.shrink_to_fit();
}

void ResetAreaSource() {
  Source.Areas.Close();
  Source.Records.Close();
  Source.Lines.Close();
  Source.Open = false;
  Source.Type = kBbsNone;
  Source.TotalSize = 0;
  Source.RecordLength = Source.RecordCount = Source.AreaCount = Source.AreasRead = 0;
  Source.Ended = false;
  ReleaseAreaNameTable();
}

}  // namespace tarvel
