// config_reader.cpp -- Reading TARVEL.CTL: the keyword table, the value forms and their checks.
#include "config/config_reader.h"

#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "areas/area_source.h"
#include "config/selection.h"
#include "console/screen.h"
#include "fs/file_helpers.h"
#include "fs/text_reader.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/run_end.h"
#include "util/text.h"

namespace tarvel {
namespace {

constexpr size_t kConfigLineCapacity = 255;
constexpr size_t kKeywordCapacity = 100;
constexpr size_t kRawValueCapacity = 40;  // the separating space counts as one of them
constexpr size_t kByteLimit = 255;        // a number keyword without an upper bound
constexpr uint8_t kMaxTopFiles = 100;
constexpr uint8_t kMinWrap = 20;
constexpr uint8_t kNarrowWrap = 33;  // WRAP up to this falls back to the default column
constexpr uint8_t kDefaultWrap = 79;
constexpr uint8_t kDefaultCounterLength = 2;


/// What a keyword does with its value. Text and the selection lists take the
/// text form of the value (spaces trimmed at the ends, case kept); every
/// other kind takes the plain form (all spaces removed, upper case).
enum class ValueForm : uint8_t {
  Bbs,           // the BBS type; opens the area source
  BbsPath,       // directory of the BBS data; opens the area source
  FileBasePath,  // file-database mode on, then the alternate FILES.BBS directory
  Dir,           // a directory that must exist
  File,          // a template file that must exist
  Out,           // an output file name, environment references expanded
  ListBase,      // ALLFILE / NEWFILE: an output name turned into a full ".LST" name
  PackedName,    // an output name taken as written
  AddFile,       // one more existing file for the packed list (at most five)
  Number,        // one byte, number syntax, at most Capacity
  Wrap,          // one byte, at least 20; 20 to 33 mean the default
  LooseNumber,   // one byte; anything that is not a number stores 0
  TopFiles,      // one byte up to 100; the first non-zero value counts
  Notation,      // B, K or M by the first character
  Packer,        // an archiver name
  CharSet,       // every character joins a set
  CounterChar,   // the first character
  Switch,        // turned on by its presence
  UseGroups,     // group tests on
  Text,          // a name kept with its inner spaces
  Plain,         // a name in plain form
  Address,       // a FidoNet address
  AreaList,      // an area selection list
  GroupList,     // a group selection list
  NoEffect,      // accepted and ignored
};

struct AreaSelection {
  unsigned Sets = 0;
  bool Include = false;
};
struct GroupSelection {
  unsigned Sets = 0;
  bool Include = false;
};

using Target = std::variant<std::monostate, std::string ConfigRecord::*, uint8_t ConfigRecord::*,
                            bool ConfigRecord::*, Archiver ConfigRecord::*, FidoAddress ConfigRecord::*,
                            CharSet ConfigRecord::*, std::vector<std::string> ConfigRecord::*,
                            AreaSelection, GroupSelection>;

/// One accepted keyword. Capacity is the number of characters kept for a
/// text, the largest accepted value for a Number.
struct KeywordEntry {
  std::string_view Keyword;
  ValueForm Form;
  size_t Capacity;
  ExitCode ErrorCode;  // the code a refused value ends the run with
  Target Field;
};

constexpr unsigned kAllAreaSets = kListAreas | kFilesIdxAreas | kFreqAreas | kPacketAreas;
constexpr unsigned kAllGroupSets = kListGroups | kFilesIdxGroups | kFreqGroups | kPacketGroups;
constexpr ExitCode kNoCode = ExitCode::Success;  // the keyword refuses no value

constexpr KeywordEntry kKeywords[] = {
    // BBS and area source
    {"BBS", ValueForm::Bbs, 0, ExitCode::IllegalBbs, {}},
    {"BBSPATH", ValueForm::BbsPath, kDirValueCapacity, ExitCode::BbsPathMissing, &ConfigRecord::BBSPATH},
    {"FILESBBSPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::FilesBbsPathMissing, &ConfigRecord::FILESBBSPATH},
    {"FILEBASEPATH", ValueForm::FileBasePath, kDirValueCapacity, ExitCode::FileBasePathMissing, &ConfigRecord::FILESBBSPATH},
    // other directories
    {"TEMPPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::TempPathMissing, &ConfigRecord::TEMPPATH},
    {"PKTPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::PacketPathMissing, &ConfigRecord::PKTPATH},
    {"ALLAREAHDRPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::AllAreaHeaderPathMissing, &ConfigRecord::ALLAREAHDRPATH},
    {"ALLAREATAILPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::AllAreaTailPathMissing, &ConfigRecord::ALLAREATAILPATH},
    {"NEWAREAHDRPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::NewAreaHeaderPathMissing, &ConfigRecord::NEWAREAHDRPATH},
    {"NEWAREATAILPATH", ValueForm::Dir, kDirValueCapacity, ExitCode::NewAreaTailPathMissing, &ConfigRecord::NEWAREATAILPATH},
    // template files that must exist
    {"ALLHEAD", ValueForm::File, kPathCapacity, ExitCode::AllHeadMissing, &ConfigRecord::ALLHEAD},
    {"NEWHEAD", ValueForm::File, kPathCapacity, ExitCode::NewHeadMissing, &ConfigRecord::NEWHEAD},
    {"ALLTAIL", ValueForm::File, kPathCapacity, ExitCode::AllTailMissing, &ConfigRecord::ALLTAIL},
    {"NEWTAIL", ValueForm::File, kPathCapacity, ExitCode::NewTailMissing, &ConfigRecord::NEWTAIL},
    {"ALLAREA", ValueForm::File, kPathCapacity, ExitCode::AllAreaMissing, &ConfigRecord::ALLAREA},
    {"NEWAREA", ValueForm::File, kPathCapacity, ExitCode::NewAreaMissing, &ConfigRecord::NEWAREA},
    {"ALLTOTALTAIL", ValueForm::File, kPathCapacity, ExitCode::AllTotalTailMissing, &ConfigRecord::ALLTOTALTAIL},
    {"NEWTOTALTAIL", ValueForm::File, kPathCapacity, ExitCode::NewTotalTailMissing, &ConfigRecord::NEWTOTALTAIL},
    {"ALLAREATAIL", ValueForm::File, kPathCapacity, ExitCode::AllAreaTailMissing, &ConfigRecord::ALLAREATAIL},
    {"NEWAREATAIL", ValueForm::File, kPathCapacity, ExitCode::NewAreaTailMissing, &ConfigRecord::NEWAREATAIL},
    {"PKTHDR", ValueForm::File, kPathCapacity, ExitCode::PacketHeaderMissing, &ConfigRecord::PKTHDR},
    {"PKTTAIL", ValueForm::File, kPathCapacity, ExitCode::PacketTailMissing, &ConfigRecord::PKTTAIL},
    // output files
    {"ALLFILE", ValueForm::ListBase, kListNameCapacity, kNoCode, &ConfigRecord::ALLFILE},
    {"NEWFILE", ValueForm::ListBase, kListNameCapacity, kNoCode, &ConfigRecord::NEWFILE},
    {"COMPALLFILE", ValueForm::PackedName, kPathCapacity, kNoCode, &ConfigRecord::COMPALLFILE},
    {"COMPNEWFILE", ValueForm::PackedName, kPathCapacity, kNoCode, &ConfigRecord::COMPNEWFILE},
    {"FILESIDX", ValueForm::Out, kPathCapacity, kNoCode, &ConfigRecord::FILESIDX},
    {"FREQFILE", ValueForm::Out, kPathCapacity, kNoCode, &ConfigRecord::FREQFILE},
    {"MISSINGFILE", ValueForm::Out, kPathCapacity, kNoCode, &ConfigRecord::MISSINGFILE},
    {"AREAOVERVIEW", ValueForm::Out, kPathCapacity, kNoCode, &ConfigRecord::AREAOVERVIEW},
    {"TOPDOWNLOAD", ValueForm::Out, kPathCapacity, kNoCode, &ConfigRecord::TOPDOWNLOAD},
    {"JSONFILE", ValueForm::Out, kPathCapacity, kNoCode, &ConfigRecord::JSONFILE},
    {"ADDALLFILE", ValueForm::AddFile, kPathCapacity, ExitCode::AddAllFileMissing, &ConfigRecord::ADDALLFILE},
    {"ADDNEWFILE", ValueForm::AddFile, kPathCapacity, ExitCode::AddNewFileMissing, &ConfigRecord::ADDNEWFILE},
    // numbers
    {"NEWDAYS", ValueForm::Number, kByteLimit, ExitCode::BadNewDays, &ConfigRecord::NEWDAYS},
    {"DEFAULTNEWDAYS", ValueForm::Number, kByteLimit, ExitCode::BadDefaultNewDays, &ConfigRecord::DEFAULTNEWDAYS},
    {"MAXMESSAGESIZE", ValueForm::Number, 64, ExitCode::BadMaxMessageSize, &ConfigRecord::MAXMESSAGESIZE},
    {"FILENAMECASE", ValueForm::Number, kByteLimit, ExitCode::BadFileNameCase, &ConfigRecord::FILENAMECASE},
    {"FILEDATE", ValueForm::Number, 11, ExitCode::BadFileDate, &ConfigRecord::FILEDATE},
    {"WRAP", ValueForm::Wrap, kByteLimit, ExitCode::BadWrap, &ConfigRecord::WRAP},
    {"TYPEOFAREAHEADER", ValueForm::LooseNumber, kByteLimit, kNoCode, &ConfigRecord::TYPEOFAREAHEADER},
    {"LENGTHDWNLDCOUNTER", ValueForm::LooseNumber, kByteLimit, kNoCode, &ConfigRecord::LENGTHDWNLDCOUNTER},
    {"TOPFILES", ValueForm::TopFiles, kMaxTopFiles, kNoCode, &ConfigRecord::TOPFILES},
    // choices
    {"NOTATION", ValueForm::Notation, 0, kNoCode, &ConfigRecord::NOTATION},
    {"ALLPACK", ValueForm::Packer, 0, ExitCode::BadAllFileArchiver, &ConfigRecord::ALLPACK},
    {"NEWPACK", ValueForm::Packer, 0, ExitCode::BadNewFileArchiver, &ConfigRecord::NEWPACK},
    // characters
    {"LONGDESC", ValueForm::CharSet, 0, kNoCode, &ConfigRecord::LONGDESC},
    {"BOXCHAR", ValueForm::CharSet, 0, kNoCode, &ConfigRecord::BOXCHAR},
    {"BEGDWNLDCOUNTER", ValueForm::CounterChar, 1, kNoCode, &ConfigRecord::BEGDWNLDCOUNTER},
    {"ENDDWNLDCOUNTER", ValueForm::CounterChar, 1, kNoCode, &ConfigRecord::ENDDWNLDCOUNTER},
    // switches
    {"KILLMISSINGFILE", ValueForm::Switch, 0, kNoCode, &ConfigRecord::KILLMISSINGFILE},
    {"KILLTEXT", ValueForm::Switch, 0, kNoCode, &ConfigRecord::KILLTEXT},
    {"KILLMISS", ValueForm::Switch, 0, kNoCode, &ConfigRecord::KILLMISS},
    {"NOTOTALS", ValueForm::Switch, 0, kNoCode, &ConfigRecord::NOTOTALS},
    {"NOAREATOTALS", ValueForm::Switch, 0, kNoCode, &ConfigRecord::NOAREATOTALS},
    {"EXCLDEFAULTAREAHDR", ValueForm::Switch, 0, kNoCode, &ConfigRecord::EXCLDEFAULTAREAHDR},
    {"ADDDWNLDCOUNTER", ValueForm::Switch, 0, kNoCode, &ConfigRecord::ADDDWNLDCOUNTER},
    {"STRIPDWNLDCOUNTER", ValueForm::Switch, 0, kNoCode, &ConfigRecord::STRIPDWNLDCOUNTER},
    {"FILLSPACEDWNLDCOUNTER", ValueForm::Switch, 0, kNoCode, &ConfigRecord::FILLSPACEDWNLDCOUNTER},
    {"KILLALL", ValueForm::Switch, 0, kNoCode, &ConfigRecord::KILLALL},
    {"KILLNEW", ValueForm::Switch, 0, kNoCode, &ConfigRecord::KILLNEW},
    {"ALLSFX", ValueForm::Switch, 0, kNoCode, &ConfigRecord::ALLSFX},
    {"NEWSFX", ValueForm::Switch, 0, kNoCode, &ConfigRecord::NEWSFX},
    {"STRIPLEADING", ValueForm::Switch, 0, kNoCode, &ConfigRecord::STRIPLEADING},
    {"ADDHEADER", ValueForm::Switch, 0, kNoCode, &ConfigRecord::ADDHEADER},
    {"HOSTPATHS", ValueForm::Switch, 0, kNoCode, &ConfigRecord::HOSTPATHS},
    {"USEGROUPS", ValueForm::UseGroups, 0, kNoCode, {}},
    // names and addresses of the announcement
    {"BBSNAME", ValueForm::Text, kNameCapacity, kNoCode, &ConfigRecord::BBSNAME},
    {"FROMNAME", ValueForm::Text, kNameCapacity, kNoCode, &ConfigRecord::FROMNAME},
    {"TONAME", ValueForm::Text, kNameCapacity, kNoCode, &ConfigRecord::TONAME},
    {"SUBJECT", ValueForm::Text, kLineTextCapacity, kNoCode, &ConfigRecord::SUBJECT},
    {"ORIGIN", ValueForm::Text, kLineTextCapacity, kNoCode, &ConfigRecord::ORIGIN},
    {"AREATAG", ValueForm::Plain, kAreaTagCapacity, kNoCode, &ConfigRecord::AREATAG},
    // The packet password keeps its letter case: a tosser that compares it
    // exactly must get it as the sysop typed it. The header has room for
    // eight characters, and a tosser reads no more than those.
    {"PKTPASSWORD", ValueForm::Text, kPacketPasswordCapacity, kNoCode, &ConfigRecord::PKTPASSWORD},
    {"MISSING", ValueForm::Plain, kMissingCapacity, kNoCode, &ConfigRecord::MISSING},
    {"FROMADDR", ValueForm::Address, 0, ExitCode::BadFromAddress, &ConfigRecord::FROMADDR},
    {"TOADDR", ValueForm::Address, 0, ExitCode::BadToAddress, &ConfigRecord::TOADDR},
    // area selection lists
    {"INCL", ValueForm::AreaList, 0, ExitCode::InvalidIncludeNumber, AreaSelection{kAllAreaSets, true}},
    {"EXCL", ValueForm::AreaList, 0, ExitCode::InvalidExcludeNumber, AreaSelection{kAllAreaSets, false}},
    {"INCLAREA", ValueForm::AreaList, 0, ExitCode::InvalidIncludeNumber, AreaSelection{kListAreas, true}},
    {"EXCLAREA", ValueForm::AreaList, 0, ExitCode::InvalidExcludeNumber, AreaSelection{kListAreas, false}},
    {"INCLFILESIDXPB", ValueForm::AreaList, 0, ExitCode::InvalidIncludeNumber, AreaSelection{kFilesIdxAreas, true}},
    {"EXCLFILESIDXPB", ValueForm::AreaList, 0, ExitCode::InvalidExcludeNumber, AreaSelection{kFilesIdxAreas, false}},
    {"INCLFREQ", ValueForm::AreaList, 0, ExitCode::InvalidIncludeNumber, AreaSelection{kFreqAreas, true}},
    {"EXCLFREQ", ValueForm::AreaList, 0, ExitCode::InvalidExcludeNumber, AreaSelection{kFreqAreas, false}},
    {"INCLPKT", ValueForm::AreaList, 0, ExitCode::InvalidIncludeNumber, AreaSelection{kPacketAreas, true}},
    {"EXCLPKT", ValueForm::AreaList, 0, ExitCode::InvalidExcludeNumber, AreaSelection{kPacketAreas, false}},
    {"INCLCDROM", ValueForm::AreaList, 0, ExitCode::InvalidIncludeNumber, AreaSelection{kCdRomAreas, true}},
    {"EXCLCDROM", ValueForm::AreaList, 0, ExitCode::InvalidExcludeNumber, AreaSelection{kCdRomAreas, false}},
    // group selection lists
    {"INCLGROUP", ValueForm::GroupList, 0, ExitCode::InvalidIncludeGroup, GroupSelection{kAllGroupSets, true}},
    {"EXCLGROUP", ValueForm::GroupList, 0, ExitCode::InvalidExcludeGroup, GroupSelection{kAllGroupSets, false}},
    {"INCLGROUPLIST", ValueForm::GroupList, 0, ExitCode::InvalidIncludeGroup, GroupSelection{kListGroups, true}},
    {"EXCLGROUPLIST", ValueForm::GroupList, 0, ExitCode::InvalidExcludeGroup, GroupSelection{kListGroups, false}},
    {"INCLGROUPFILESIDXPB", ValueForm::GroupList, 0, ExitCode::InvalidIncludeGroup, GroupSelection{kFilesIdxGroups, true}},
    {"EXCLGROUPFILESIDXPB", ValueForm::GroupList, 0, ExitCode::InvalidExcludeGroup, GroupSelection{kFilesIdxGroups, false}},
    {"INCLGROUPFREQ", ValueForm::GroupList, 0, ExitCode::InvalidIncludeGroup, GroupSelection{kFreqGroups, true}},
    {"EXCLGROUPFREQ", ValueForm::GroupList, 0, ExitCode::InvalidExcludeGroup, GroupSelection{kFreqGroups, false}},
    {"INCLGROUPPKT", ValueForm::GroupList, 0, ExitCode::InvalidIncludeGroup, GroupSelection{kPacketGroups, true}},
    {"EXCLGROUPPKT", ValueForm::GroupList, 0, ExitCode::InvalidExcludeGroup, GroupSelection{kPacketGroups, false}},
    // Older files name a group set for file counts that no longer exists;
    // the lines are accepted so such files keep reading.
    {"INCLGROUPMAXFILES", ValueForm::NoEffect, 0, kNoCode, {}},
    {"EXCLGROUPMAXFILES", ValueForm::NoEffect, 0, kNoCode, {}},
};
static_assert(std::size(kKeywords) == 101);

/// A value a keyword takes by name.
template <typename Code>
struct NamedCode {
  std::string_view Name;
  Code Value;
};
constexpr NamedCode<uint8_t> kBbsTypes[] = {
    {"MAXIMUS200", kMaximus200},
    {"MAXIMUS300", kMaximus300},
    {"PROBOARD130", kProBoard130},
    {"PROBOARD200", kProBoard200},
    {"REMOTEACCESS111", kRemoteAccess111},
    {"REMOTEACCESS200", kRemoteAccess200},
    {"REMOTEACCESS250", kRemoteAccess250},
    {"QUICKBBS276", kQuickBbs276},
    {"QUICKBBS280", kQuickBbs280},
    {"SUPERBBS100", kSuperBbs100},
    {"FLSEARCH.CTL", kFlSearchCtl},
};
constexpr NamedCode<Archiver> kPackers[] = {
    {"ARJ", Archiver::Arj}, {"ZIP", Archiver::Zip}, {"LHA", Archiver::Lha}, {"ARC", Archiver::Arc},
    {"ZOO", Archiver::Zoo}, {"UC2", Archiver::Uc2}, {"RAR", Archiver::Rar},
};

const KeywordEntry* FindKeyword(std::string_view keyword) {
  for (const KeywordEntry& entry : kKeywords) {
    if (entry.Keyword == keyword) return &entry;
  }
  return nullptr;
}

}  // namespace

std::vector<std::string_view> ConfigKeywords() {
  std::vector<std::string_view> names;
  for (const KeywordEntry& entry : kKeywords) names.push_back(entry.Keyword);
  return names;
}

namespace {

bool UsesTextForm(ValueForm form) {
  return form == ValueForm::Text || form == ValueForm::AreaList || form == ValueForm::GroupList;
}

/// Directory, file and output names: a value that runs on past the value
/// window is kept whole rather than cut into another path.
bool TakesPath(ValueForm form) {
  switch (form) {
    case ValueForm::BbsPath: case ValueForm::FileBasePath: case ValueForm::Dir:
    case ValueForm::File: case ValueForm::Out: case ValueForm::ListBase:
    case ValueForm::PackedName: case ValueForm::AddFile:
      return true;
    default:
      return false;
  }
}

/// Texts kept to a fixed length (names, subject, origin, tags and the
/// selection lists): a cut stays, but never without a word.
bool WarnsOfCuts(ValueForm form) {
  return form == ValueForm::Text || form == ValueForm::Plain || form == ValueForm::AreaList ||
         form == ValueForm::GroupList;
}

/// True when the text beyond the window holds something the window cut off:
/// anything but blanks and a remark (";" after a blank) far to the right.
bool DropsText(std::string_view window, std::string_view beyond) {
  size_t first = beyond.find_first_not_of(' ');
  if (first == std::string_view::npos) return false;
  bool word_split = first == 0 && !window.empty() && window.back() != ' ';
  return word_split || beyond[first] != ';';
}

/// Warnings found while the file is read; they are shown once the reading
/// line is complete ("... (done)"), or before the error that ends the run.
std::vector<std::string> g_pending_warnings;

void Warn(std::string text) { g_pending_warnings.push_back(std::move(text)); }

void ShowPendingWarnings() {
  std::vector<std::string> warnings;
  warnings.swap(g_pending_warnings);
  for (const std::string& warning : warnings) LogWarning(warning);
}

std::string LinePrefix(uint16_t line_number) { return "Line #" + IntToText(line_number) + " : "; }

void WarnOfCut(std::string_view keyword, std::string_view kept) {
  Warn(LinePrefix(Exit.ConfigLineNumber) + "the value of " + std::string(keyword) + " is cut, kept \"" +
       std::string(kept) + "\"");
}

/// Keywords that only some BBS types act on, and the line each was last seen on.
struct TypeBoundKeyword {
  std::string_view Keyword;
  bool (*Applies)(uint8_t bbs_type);
  std::string_view Types;
};
bool IsProBoard(uint8_t t) { return t == kProBoard130 || t == kProBoard200; }
bool IsRemoteAccess2(uint8_t t) { return t == kRemoteAccess200 || t == kRemoteAccess250; }
constexpr TypeBoundKeyword kTypeBoundKeywords[] = {
    {"FILESIDX", IsProBoard, "ProBoard"},
    {"INCLFILESIDXPB", IsProBoard, "ProBoard"},
    {"EXCLFILESIDXPB", IsProBoard, "ProBoard"},
    {"INCLGROUPFILESIDXPB", IsProBoard, "ProBoard"},
    {"EXCLGROUPFILESIDXPB", IsProBoard, "ProBoard"},
    {"FILEBASEPATH", IsRemoteAccess2, "RemoteAccess 2.00 and 2.50"},
};
uint16_t g_type_bound_lines[std::size(kTypeBoundKeywords)] = {};

void NoteTypeBoundKeyword(std::string_view keyword) {
  for (size_t i = 0; i < std::size(kTypeBoundKeywords); ++i) {
    if (kTypeBoundKeywords[i].Keyword == keyword) g_type_bound_lines[i] = Exit.ConfigLineNumber;
  }
}

/// Settings that are read but cannot act with this BBS type or without
/// the settings they need: the run goes on, the sysop hears of it.
void WarnOfSettingsWithoutEffect() {
  for (size_t i = 0; i < std::size(kTypeBoundKeywords); ++i) {
    const TypeBoundKeyword& bound = kTypeBoundKeywords[i];
    if (g_type_bound_lines[i] == 0 || Config.BbsType == kBbsNone || bound.Applies(Config.BbsType)) continue;
    Warn(LinePrefix(g_type_bound_lines[i]) + std::string(bound.Keyword) +
         " has no effect for this BBS type (only for " + std::string(bound.Types) + ")");
  }
  // The FILES.BBS lists give download counts only through the counter
  // field; the file database keeps its own counts.
  const bool database = Config.FileDatabaseMode && IsRemoteAccess2(Config.BbsType);
  const bool counters = !Config.BEGDWNLDCOUNTER.empty() && !Config.ENDDWNLDCOUNTER.empty() &&
                        (Config.ADDDWNLDCOUNTER || Config.STRIPDWNLDCOUNTER);
  if (!Config.TOPDOWNLOAD.empty() && !database && !counters) {
    Warn("TOPDOWNLOAD needs ADDDWNLDCOUNTER or STRIPDWNLDCOUNTER and both BEGDWNLDCOUNTER and "
         "ENDDWNLDCOUNTER: the top-downloads report stays empty");
  }
}

/// Every space removed, letters in upper case.
std::string PlainForm(std::string_view raw) {
  std::string value;
  value.reserve(raw.size());
  for (char c : raw) {
    if (c != ' ' && c != '\t') value.push_back(UpperChar(c));
  }
  return value;
}

/// Spaces removed at both ends only.
std::string TextForm(std::string_view raw) {
  size_t first = raw.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = raw.find_last_not_of(' ');
  return std::string(raw.substr(first, last - first + 1));
}

/// A number for fields that take what they can: 0 when it is not one.
int32_t LooseNumber(std::string_view text) {
  int32_t n = 0;
  return ParseConfigNumber(text, n) ? n : 0;
}

bool ParseAddress(std::string_view value, FidoAddress& address) {
  size_t colon = value.find(':');
  size_t slash = value.find('/');
  if (colon == std::string_view::npos || slash == std::string_view::npos || colon > slash) {
    return false;
  }
  std::string_view rest = value.substr(slash + 1);
  size_t dot = rest.find('.');
  address.Zone = uint16_t(LooseNumber(value.substr(0, colon)));
  address.Net = uint16_t(LooseNumber(value.substr(colon + 1, slash - colon - 1)));
  address.Node = uint16_t(LooseNumber(rest.substr(0, dot)));
  address.Point = dot == std::string_view::npos ? 0 : uint16_t(LooseNumber(rest.substr(dot + 1)));
  return true;
}

/// The area source opens once, as soon as both the BBS type and its
/// directory are known. A later BBS or BBSPATH line would leave the recorded
/// type or directory disagreeing with the source already open, so such a
/// line is refused like an unknown command.
void RefuseSecondSource() {
  if (Config.BbsType != kBbsNone && !Config.BBSPATH.empty()) EndRun(ExitCode::IllegalCommand);
}

void StoreDirectory(std::string_view value, std::string& field, ExitCode error_code) {
  std::string dir = AddBackslash(value);
  dir = CutText(ExpandEnvRefs(dir), kDirValueCapacity);
  // A value cut inside its last name fails the test below; one cut right
  // before its backslash would pass it and then glue file names onto the
  // directory's own name, so the backslash is put back.
  dir = AddBackslash(dir);
  // The field holds the value before the test: the message names it.
  field = dir;
  if (dir.empty() || !DirExists(dir)) EndRun(error_code);
}

void StoreListBase(std::string_view value, std::string& field) {
  // An expanded name longer than 60 characters is kept whole: a deep
  // working directory would otherwise cut the name and put the list
  // somewhere else. An empty value names no list (the list stays off).
  std::string name = CutText(ExpandEnvRefs(value), kListNameCapacity);
  if (name.empty()) {
    field.clear();
    return;
  }
  std::string full = UpperCase(ExpandFullPath(name));
  field = CutText(PathPart(full, 1) + PathPart(full, 2) + ".LST", kListNameCapacity);
}

/// The code of the name in the table (the last entry of that name); an
/// unknown name ends the run with the keyword's code.
template <typename Code>
Code NamedCodeOrEnd(std::span<const NamedCode<Code>> table, std::string_view value, ExitCode error_code) {
  const NamedCode<Code>* found = nullptr;
  for (const NamedCode<Code>& named : table) {
    if (named.Name == value) found = &named;
  }
  if (found == nullptr) EndRun(error_code);
  return found->Value;
}

/// A number kept in one byte (its low 8 bits); one that does not parse
/// ends the run with the keyword's code.
uint8_t ByteOrEnd(std::string_view value, ExitCode error_code) {
  int32_t n = 0;
  if (!ParseConfigNumber(value, n)) EndRun(error_code);
  return uint8_t(n);
}

/// ADDALLFILE, ADDNEWFILE: up to five files packed with the list; each must exist.
void AddFileToAdd(const KeywordEntry& entry, const std::string& value) {
  std::vector<std::string>& names = Config.*std::get<std::vector<std::string> ConfigRecord::*>(entry.Field);
  if (names.size() >= kAddFileCount) return;
  std::string name = CutText(ExpandEnvRefs(value), entry.Capacity);
  if (name.empty()) return;
  if (!FileExists(name)) {
    Exit.MessageName = name;
    EndRun(entry.ErrorCode);
  }
  names.push_back(name);
}

/// The field of the configuration record a keyword stores its value in.
std::string& TextField(const KeywordEntry& entry) {
  return Config.*std::get<std::string ConfigRecord::*>(entry.Field);
}
uint8_t& ByteField(const KeywordEntry& entry) { return Config.*std::get<uint8_t ConfigRecord::*>(entry.Field); }

/// BBS, BBSPATH, FILEBASEPATH and the other directories.
void ApplySourceOrDirectory(const KeywordEntry& entry, const std::string& value) {
  switch (entry.Form) {
    case ValueForm::Bbs:
      RefuseSecondSource();
      Config.BbsType = NamedCodeOrEnd<uint8_t>(kBbsTypes, value, entry.ErrorCode);
      OpenAreaSourceWithSelectionSets();
      break;
    case ValueForm::BbsPath:
      RefuseSecondSource();
      StoreDirectory(value, TextField(entry), entry.ErrorCode);
      OpenAreaSourceWithSelectionSets();
      break;
    case ValueForm::FileBasePath:
      Config.FileDatabaseMode = true;
      StoreDirectory(value, TextField(entry), entry.ErrorCode);
      break;
    default:
      StoreDirectory(value, TextField(entry), entry.ErrorCode);
      break;
  }
}

/// Templates, output names and the files added to a packed list.
void ApplyFileName(const KeywordEntry& entry, const std::string& value) {
  std::string& field = TextField(entry);
  switch (entry.Form) {
    case ValueForm::File:
      field = CutText(value, entry.Capacity);
      if (field.empty() || !FileExists(field)) EndRun(entry.ErrorCode);
      break;
    case ValueForm::Out:
      field = CutText(ExpandEnvRefs(value), entry.Capacity);
      break;
    case ValueForm::ListBase:
      StoreListBase(value, field);
      break;
    default:  // PackedName
      field = CutText(value, entry.Capacity);
      break;
  }
}

/// The keywords that keep a number in one byte.
void ApplyNumber(const KeywordEntry& entry, const std::string& value) {
  uint8_t& field = ByteField(entry);
  switch (entry.Form) {
    case ValueForm::Number: {
      const uint8_t stored = ByteOrEnd(value, entry.ErrorCode);
      if (stored > entry.Capacity) EndRun(entry.ErrorCode);
      field = stored;
      break;
    }
    case ValueForm::Wrap: {
      const uint8_t stored = ByteOrEnd(value, entry.ErrorCode);
      if (stored < kMinWrap) EndRun(entry.ErrorCode);
      field = stored <= kNarrowWrap ? kDefaultWrap : stored;
      break;
    }
    case ValueForm::LooseNumber:
      field = uint8_t(LooseNumber(value));
      break;
    default: {  // TopFiles
      if (field != 0) break;
      uint8_t stored = uint8_t(LooseNumber(value));
      field = stored > entry.Capacity ? uint8_t(entry.Capacity) : stored;
      break;
    }
  }
}

/// NOTATION, by the first character of its value.
void ApplyNotation(const KeywordEntry& entry, const std::string& value) {
  if (value.empty()) return;
  if (value[0] == 'B') ByteField(entry) = kNotationBytes;
  if (value[0] == 'K') ByteField(entry) = kNotationKilobytes;
  if (value[0] == 'M') ByteField(entry) = kNotationMegabytes;
}

/// The area and group selection lists.
void ApplySelection(const KeywordEntry& entry, const std::string& value) {
  if (entry.Form == ValueForm::AreaList) {
    const AreaSelection& selection = std::get<AreaSelection>(entry.Field);
    ApplyAreaList(value, selection.Include, selection.Sets, entry.ErrorCode);
  } else {
    const GroupSelection& selection = std::get<GroupSelection>(entry.Field);
    ApplyGroupList(value, selection.Include, selection.Sets, entry.ErrorCode);
  }
}

void ApplyKeyword(const KeywordEntry& entry, const std::string& value) {
  switch (entry.Form) {
    case ValueForm::Bbs: case ValueForm::BbsPath: case ValueForm::FileBasePath: case ValueForm::Dir:
      ApplySourceOrDirectory(entry, value);
      break;
    case ValueForm::File: case ValueForm::Out: case ValueForm::ListBase: case ValueForm::PackedName:
      ApplyFileName(entry, value);
      break;
    case ValueForm::AddFile:
      AddFileToAdd(entry, value);
      break;
    case ValueForm::Number: case ValueForm::Wrap: case ValueForm::LooseNumber: case ValueForm::TopFiles:
      ApplyNumber(entry, value);
      break;
    case ValueForm::Notation:
      ApplyNotation(entry, value);
      break;
    case ValueForm::Packer:
      Config.*std::get<Archiver ConfigRecord::*>(entry.Field) =
          NamedCodeOrEnd<Archiver>(kPackers, value, entry.ErrorCode);
      break;
    case ValueForm::CharSet: {
      CharSet& set = Config.*std::get<CharSet ConfigRecord::*>(entry.Field);
      for (char c : value) set.set(uint8_t(c));
      break;
    }
    case ValueForm::Switch:
      Config.*std::get<bool ConfigRecord::*>(entry.Field) = true;
      break;
    case ValueForm::UseGroups:
      Config.GroupsOff = false;
      break;
    case ValueForm::CounterChar: case ValueForm::Text: case ValueForm::Plain:
      TextField(entry) = CutText(value, entry.Capacity);
      break;
    case ValueForm::Address: {
      FidoAddress address;
      if (!ParseAddress(value, address)) EndRun(entry.ErrorCode);
      Config.*std::get<FidoAddress ConfigRecord::*>(entry.Field) = address;
      break;
    }
    case ValueForm::AreaList: case ValueForm::GroupList:
      ApplySelection(entry, value);
      break;
    case ValueForm::NoEffect:
      break;
  }
}

/// One line of the file, as read; comments and blank lines change nothing.
void ReadConfigLine(std::string_view line) {
  std::string work(line);
  for (char& c : work) {
    if (c == '\t') c = ' ';
  }
  size_t start = work.find_first_not_of(' ');
  if (start == std::string::npos || work[start] == ';') return;
  std::string_view rest = std::string_view(work).substr(start);
  size_t space = rest.find(' ');
  std::string_view raw, beyond;
  if (space != std::string_view::npos) {
    raw = rest.substr(space, kRawValueCapacity);
    beyond = rest.substr(space + raw.size());
    rest = rest.substr(0, space);
  }
  std::string keyword = UpperCase(CutText(rest, kKeywordCapacity));
  const KeywordEntry* entry = FindKeyword(keyword);
  if (entry == nullptr) EndRun(ExitCode::IllegalCommand);
  NoteTypeBoundKeyword(entry->Keyword);
  std::string value(raw);
  if (TakesPath(entry->Form)) {
    // A path that runs on past the window without a blank is kept whole;
    // whatever follows a blank out there (a remark) is still ignored.
    if (!raw.empty() && raw.back() != ' ') value.append(beyond.substr(0, beyond.find(' ')));
  }
  std::string formed = UsesTextForm(entry->Form) ? TextForm(value) : PlainForm(value);
  if (WarnsOfCuts(entry->Form)) {
    const bool fixed_field = entry->Form == ValueForm::Text || entry->Form == ValueForm::Plain;
    const bool too_long = fixed_field && formed.size() > entry->Capacity;
    if (too_long || DropsText(raw, beyond)) {
      WarnOfCut(entry->Keyword, fixed_field ? CutText(formed, entry->Capacity) : formed);
    }
  }
  ApplyKeyword(*entry, formed);
}

int DescriptionColumnFor(uint8_t file_date) {
  switch (file_date) {
    case 1: case 2: case 7: case 8: return 33;
    case 3: case 9: return 32;
    case 4: case 5: case 10: case 11: return 31;
    default: return 34;
  }
}

/// The settings that follow from the file as a whole, once it is read.
void CompleteSettings() {
  Derived.WorkBuffer.assign(kWorkBufferSize, 0);
  Derived.AllListWanted = !Config.ALLFILE.empty();
  Derived.NewListWanted = !Config.NEWFILE.empty();
  if (Config.COMPNEWFILE.empty()) Config.COMPNEWFILE = Config.NEWFILE;
  if (Config.COMPALLFILE.empty()) Config.COMPALLFILE = Config.ALLFILE;
  if (Config.ADDDWNLDCOUNTER && Config.STRIPDWNLDCOUNTER) Config.ADDDWNLDCOUNTER = false;
  if (Config.BEGDWNLDCOUNTER.empty() || Config.ENDDWNLDCOUNTER.empty()) {
    Config.ADDDWNLDCOUNTER = false;
  }
  if (Config.LENGTHDWNLDCOUNTER == 0) Config.LENGTHDWNLDCOUNTER = kDefaultCounterLength;
  Derived.DescriptionColumn = DescriptionColumnFor(Config.FILEDATE);
}

}  // namespace

bool ParseConfigNumber(std::string_view text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;
  // Decimal numbers must fit a signed 32-bit value; hexadecimal ones may
  // use all 32 bits (so $FFFFFFFF is -1). Anything longer is refused rather
  // than silently wrapped.
  const uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  const unsigned base = hex ? 16 : 10;
  uint64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = unsigned(c - '0');
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = unsigned(c - 'A' + 10);
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = unsigned(c - 'a' + 10);
    } else {
      return false;
    }
    magnitude = magnitude * base + digit;
    if (magnitude > limit) return false;
  }
  uint32_t bits = uint32_t(magnitude);
  if (negative) bits = 0u - bits;
  value = int32_t(bits);
  return true;
}

void ReadConfiguration(std::string& config_file_name) {
  // No line is being worked on until the file is open: an open failure
  // shows its message without an "At Line" line.
  Exit.ReadingConfiguration = false;
  config_file_name = ExpandFullPath(config_file_name);

  Config = ConfigRecord{};
  Derived = ConfigCompanions{};
  TextReader reader;
  if (int error = reader.Open(config_file_name)) EndRun(ExitCode::ConfigMissing, error);
  reader.SkipByteOrderMark();

  Exit.ConfigLineNumber = 0;
  Exit.ConfigLine.clear();
  Exit.ReadingConfiguration = true;
  g_pending_warnings.clear();
  for (uint16_t& line_number : g_type_bound_lines) line_number = 0;
  std::string line;
  try {
    while (reader.ReadLine(line, kConfigLineCapacity)) {
      Exit.ConfigLine = line;
      ++Exit.ConfigLineNumber;
      ReadConfigLine(line);
    }
  } catch (const RunEnded&) {
    ShowPendingWarnings();
    throw;
  }
  reader.Close();
  ReleaseAreaNameTable();

  CompleteSettings();
  WarnOfSettingsWithoutEffect();
  LogStatus("(done)", LogColour());
  LogNewLine();
  LogNewLine();
  ShowPendingWarnings();
  // Until this point the file counts as being read: a missing BBS line is
  // shown with the last line of the file, like every other setup error.
  if (Config.BbsType == kBbsNone) EndRun(ExitCode::NoBbs);
  Exit.ReadingConfiguration = false;
}

void ApplyBbsTypeLimits() {
  if (Config.BbsType != kRemoteAccess200 && Config.BbsType != kRemoteAccess250) {
    Config.FileDatabaseMode = false;
  }
  if (Config.BbsType != kProBoard130 && Config.BbsType != kProBoard200) Config.FILESIDX.clear();
}

}  // namespace tarvel
