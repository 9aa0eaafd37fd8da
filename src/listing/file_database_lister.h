// file_database_lister.h -- Listing one area of the RemoteAccess file database into the lists and the announcement.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "areas/area_record.h"
#include "listing/run_outputs.h"
#include "fs/byte_reader.h"

namespace tarvel {

/// One record of HDR\FDBn.HDR.
constexpr size_t kFileRecordSize = 194;
/// Where the fields sit in a header record: a length byte and up to 12
/// characters of name, then size, date, downloads, attributes and the
/// position of the record's text in FDBn.TXT (all little-endian).
constexpr size_t kRecordNameAt = 0;
constexpr size_t kRecordNameCapacity = 12;
constexpr size_t kRecordSizeAt = 13;
constexpr size_t kRecordFileDateAt = 61;
constexpr size_t kRecordDownloadsAt = 69;
constexpr size_t kRecordAttributesAt = 71;
constexpr size_t kRecordTextPositionAt = 170;
/// Attribute bits: a record with bit 0 or bit 1 set is passed over; bit 5
/// marks a file that is missing.
constexpr uint8_t kRecordPassedOver = 0x03;
constexpr uint8_t kRecordMissing = 0x20;
/// A comment text is read up to this many bytes.
constexpr size_t kCommentTextLimit = 31999;

/// The fields of a header record the lists use.
struct FileDatabaseRecord {
  std::string Name;           // at most 12 characters; empty for a comment record
  int32_t Size = 0;           // bytes
  uint32_t FileDate = 0;      // DOS packed: date in the high word, time in the low
  uint16_t DownloadCount = 0;
  uint8_t Attributes = 0;
  int32_t TextPosition = 0;   // byte offset of the record's text in FDBn.TXT
};

/// Decodes one header record. A name length above 12 is taken as 12. Fewer
/// than kFileRecordSize bytes (a record cut short by the end of the file)
/// decode nothing and give false.
bool DecodeFileRecord(std::string_view bytes, FileDatabaseRecord& record);

/// Streams the records' texts out of FDBn.TXT through one block buffer
/// (the run's work buffer). Texts that follow each other in the file are
/// served from the block already read, so a whole area costs about one read
/// per block of the text file. A read error ends the run (see ByteReader).
class DatabaseTextReader {
 public:
  /// 0 or the OS error; `block` must outlive the reader's use.
  int Open(std::string_view path, std::span<char> block) { return bytes_.Open(path, block); }
  bool IsOpen() const { return bytes_.IsOpen(); }
  void Close() {
    bytes_.Close();
    ended_ = true;
  }
  /// Starts a text at a byte offset of the file. An offset before the start
  /// or at or beyond the end of the file gives an empty text.
  void StartText(int32_t position);
  /// The next byte of the text: false at its zero byte or at the end of the
  /// file (a text without its zero byte ends there).
  bool NextChar(char& c) {
    if (ended_) return false;
    if (!bytes_.NextByte(c) || c == '\0') {
      ended_ = true;
      return false;
    }
    return true;
  }

 private:
  ByteReader bytes_;
  bool ended_ = true;
};

/// Lists the area from FILESBBSPATH + HDR\FDBn.HDR and TXT\FDBn.TXT, n the
/// area number; its totals and header-block mark start anew. Its lines,
/// side list entries, announcement and overview row go into `out`.
void ListFileDatabaseArea(RunOutputs& out, AreaState& area);

}  // namespace tarvel
