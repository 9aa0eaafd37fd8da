// config_record.h -- The one configuration record of a run and its run-wide companions.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvel {

// Capacities of the stored texts (longer values are cut to these).
constexpr size_t kNameCapacity = 35;      // BBSNAME, TONAME, FROMNAME
constexpr size_t kLineTextCapacity = 60;  // ORIGIN, SUBJECT
// Directory, template and output names are kept whole, up to a line's 255
// characters: native host paths are routinely longer than the 40 and 60
// characters of DOS days, and a cut path puts a file somewhere else.
constexpr size_t kPathCapacity = 255;     // directories and file names
constexpr size_t kAreaTagCapacity = 30;
constexpr size_t kMissingCapacity = 20;
constexpr size_t kPacketPasswordCapacity = 8;
constexpr size_t kDirValueCapacity = 255; // a directory value after expansion
constexpr size_t kListNameCapacity = 255; // ALLFILE, NEWFILE once expanded to full ".LST" names
constexpr size_t kAddFileCount = 5;
constexpr size_t kGroupCount = 1040;
constexpr size_t kWorkBufferSize = 32000;

/// BBS type codes (keyword BBS); the tens digit names the package family.
enum BbsTypeCode : uint8_t {
  kBbsNone = 0,
  kMaximus200 = 11,
  kMaximus300 = 12,
  kProBoard130 = 21,
  kProBoard200 = 22,
  kRemoteAccess111 = 31,
  kRemoteAccess200 = 32,
  kRemoteAccess250 = 33,
  kSuperBbs100 = 41,
  kQuickBbs276 = 51,
  kQuickBbs280 = 52,
  kFlSearchCtl = 61,
};

/// The unit sizes are given in (keyword NOTATION).
enum NotationCode : uint8_t { kNotationBytes = 1, kNotationKilobytes = 2, kNotationMegabytes = 3 };

/// A FidoNet address.
struct FidoAddress {
  uint16_t Zone = 0, Net = 0, Node = 0, Point = 0;
};

/// A set of byte values (LONGDESC, BOXCHAR).
using CharSet = std::bitset<256>;

/// One bit per member, member n at bit (n-1) mod 8 of byte (n-1) div 8.
struct BitSet {
  std::vector<uint8_t> Bytes;
  /// Members outside the set read as `outside`.
  bool Test(uint32_t n, bool outside = false) const {
    if (n == 0 || (n - 1) / 8 >= Bytes.size()) return outside;
    return (Bytes[(n - 1) / 8] >> ((n - 1) % 8)) & 1;
  }
  void Set(uint32_t n, bool value) {
    if (n == 0 || (n - 1) / 8 >= Bytes.size()) return;
    uint8_t bit = uint8_t(1u << ((n - 1) % 8));
    if (value) Bytes[(n - 1) / 8] |= bit; else Bytes[(n - 1) / 8] &= uint8_t(~bit);
  }
  void Create(size_t bytes, bool value) { Bytes.assign(bytes, value ? 0xFF : 0x00); }
  bool Exists() const { return !Bytes.empty(); }
};

/// Four report output files (ANSI, ASCII, AVATAR, RIPscrip); defined by the renderer.
struct ReportFiles;

/// The archivers ALLPACK and NEWPACK name.
enum class Archiver : uint8_t { None, Arj, Zip, Lha, Arc, Zoo, Uc2, Rar };

struct ConfigRecord {
  uint8_t BbsType = kBbsNone;
  std::string BBSNAME = "Quillmark Development!";
  std::string TONAME;
  std::string FROMNAME;
  std::string ORIGIN = "Tarvel, the BEST Allfile/Newfile generator!";
  std::string SUBJECT;
  std::string PKTPATH;
  std::string AREATAG;
  std::string PKTPASSWORD;  // packet header password, at most 8 characters
  FidoAddress TOADDR;
  FidoAddress FROMADDR;
  uint8_t MAXMESSAGESIZE = 16;
  uint8_t DEFAULTNEWDAYS = 14;
  std::string FILESBBSPATH;
  std::string BBSPATH;
  std::string ALLAREAHDRPATH;
  std::string ALLAREATAILPATH;
  std::string NEWAREAHDRPATH;
  std::string NEWAREATAILPATH;
  std::string TEMPPATH;
  std::string ALLFILE;
  std::string COMPALLFILE;
  std::string ALLHEAD, ALLAREA, ALLTAIL, ALLAREATAIL, ALLTOTALTAIL;
  std::string NEWFILE;
  std::string COMPNEWFILE;
  std::string NEWHEAD, NEWAREA, NEWTAIL, NEWAREATAIL, NEWTOTALTAIL;
  std::string PKTHDR, PKTTAIL;
  std::string FILESIDX;
  std::string FREQFILE;
  std::string MISSINGFILE;
  bool HOSTPATHS = false;  // FREQ and missing-file lists show host paths
  std::string JSONFILE;    // JSON Lines list of every allfiles entry
  bool KILLALL = false, KILLNEW = false;
  Archiver ALLPACK = Archiver::None, NEWPACK = Archiver::None;
  bool ALLSFX = false, NEWSFX = false;
  std::vector<std::string> ADDALLFILE;  // at most kAddFileCount, in order
  std::vector<std::string> ADDNEWFILE;
  bool FileDatabaseMode = false;
  bool GroupsOff = true;
  uint32_t AreaCount = 0;
  BitSet ListAreaSet, CdRomAreaSet, FreqAreaSet, FilesIdxAreaSet, PacketAreaSet;
  std::bitset<kGroupCount> ListGroupSet, FreqGroupSet, FilesIdxGroupSet, PacketGroupSet;
  uint8_t TYPEOFAREAHEADER = 0;
  bool ADDHEADER = false;
  bool STRIPLEADING = false;
  uint8_t FILENAMECASE = 0;
  bool EXCLDEFAULTAREAHDR = false;
  uint8_t NEWDAYS = 30;
  uint8_t FILEDATE = 0;
  uint8_t NOTATION = kNotationMegabytes;  // a NotationCode
  CharSet LONGDESC;
  CharSet BOXCHAR;
  std::string MISSING = "<MISSING>";
  bool KILLMISSINGFILE = false;
  bool KILLTEXT = false;
  bool KILLMISS = false;
  bool NOAREATOTALS = false;
  bool NOTOTALS = false;
  uint8_t WRAP = 79;
  uint8_t LENGTHDWNLDCOUNTER = 0;  // 2 after reading when 0
  bool FILLSPACEDWNLDCOUNTER = false;
  std::string BEGDWNLDCOUNTER, ENDDWNLDCOUNTER;  // one character or empty
  bool ADDDWNLDCOUNTER = false;
  bool STRIPDWNLDCOUNTER = false;
  std::string AREAOVERVIEW;
  std::array<uint8_t, 6> OverviewForeground{14, 11, 15, 7, 7, 7};
  std::array<uint8_t, 6> OverviewBackground{0, 0, 0, 0, 0, 0};
  std::string TOPDOWNLOAD;
  uint8_t TOPFILES = 0;
  std::array<uint8_t, 7> TopForeground{14, 11, 15, 15, 7, 7, 7};
  std::array<uint8_t, 7> TopBackground{0, 0, 0, 0, 0, 0, 0};
};

/// The configuration of this run: only config/ writes it; tests reset it
/// with `Config = ConfigRecord{};`.
extern ConfigRecord Config;

/// Run-wide values created with the configuration.
struct ConfigCompanions {
  bool AllListWanted = false;
  bool NewListWanted = false;
  int DescriptionColumn = 34;
  std::vector<char> WorkBuffer;  // kWorkBufferSize bytes once read
};
extern ConfigCompanions Derived;

}  // namespace tarvel
