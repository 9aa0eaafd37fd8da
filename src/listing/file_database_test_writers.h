// file_database_test_writers.h -- Builds RemoteAccess file-database records field by field for the tests.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/bytes.h"

namespace tarvel::testing {

/// The fields of an FDBn.HDR record that a test sets.
struct DatabaseRecord {
  std::string Name;  // empty: a comment record
  int32_t Size = 0;
  uint32_t FileDate = 0;  // DOS packed
  uint16_t Downloads = 0;
  uint8_t Attributes = 0;
  int32_t TextPosition = 0;
  uint8_t NameLength = 0xFF;  // 0xFF: the name's own length
};

/// One 194-byte FDBn.HDR record.
inline std::string DatabaseHeaderRecord(const DatabaseRecord& d) {
  std::string r;
  AppendByte(r, d.NameLength == 0xFF ? uint8_t(d.Name.size()) : d.NameLength);  // 0: name
  AppendFixed(r, d.Name, 12);
  AppendLong(r, uint32_t(d.Size));     // 13
  AppendLong(r, 0x12345678);           // 17: CRC-32
  AppendPascal(r, "Uploader", 35);     // 21
  AppendLong(r, 0);                    // 57: upload date
  AppendLong(r, d.FileDate);           // 61
  AppendLong(r, 0);                    // 65: last download
  AppendWord(r, d.Downloads);          // 69
  AppendByte(r, d.Attributes);         // 71
  AppendPascal(r, "", 15);             // 72: password
  for (int k = 0; k < 5; ++k) AppendPascal(r, "KEY", 15);  // 88: keywords
  AppendWord(r, 0);                    // 168: cost
  AppendLong(r, uint32_t(d.TextPosition));  // 170
  AppendFixed(r, "", 20);              // 174: spare
  return r;
}

/// An FDBn.HDR and FDBn.TXT pair grown record by record: each text is put
/// at the end of the text file with its zero byte.
struct DatabaseFiles {
  std::string Header, Text;
  /// A record whose text is stored now; its text position is set here.
  void Add(DatabaseRecord record, std::string_view text) {
    record.TextPosition = int32_t(Text.size());
    Text.append(text);
    Text.push_back('\0');
    Header += DatabaseHeaderRecord(record);
  }
  /// A record whose text position is taken as given (no text is stored).
  void AddAt(const DatabaseRecord& record) { Header += DatabaseHeaderRecord(record); }
};

}  // namespace tarvel::testing
