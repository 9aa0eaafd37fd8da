// area_records_fuzz.cpp -- Fuzz entry point: every package's area record decoders on arbitrary bytes.
//
// The first byte picks the decoder, the rest is the record. Besides the
// sanitizers' checks, each decoded area must keep the shape the area source
// relies on: texts within their capacity and a directory ending in "\".
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "areas/area_decoders.h"
#include "areas/area_record.h"
#include "fuzz_support.h"
#include "util/config_record.h"

namespace {

using namespace tarvel;

constexpr uint8_t kFixedTypes[] = {kProBoard130, kProBoard200, kQuickBbs276,     kQuickBbs280,
                                   kSuperBbs100, kRemoteAccess111, kRemoteAccess200, kRemoteAccess250};

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckShape(const AreaRecord& area) {
  // A directory at its capacity still gets its "\".
  Require(area.Name.size() <= kAreaPathCapacity);
  Require(area.Path.size() <= kAreaPathCapacity + 1);
  Require(area.Path.empty() || area.Path.back() == '\\');
  Require(area.ListPath.size() <= kAreaPathCapacity + std::string_view("\\FILES.BBS").size());
}

}  // namespace

namespace {

void Decode(uint8_t kind, std::string_view record, AreaRecord& area) {
  switch (kind % 12) {
    case 8:  // Maximus 2 AREA.DAT
      (void)AreaDatRecordLength(record);
      Require(AreaDatShortName(record).size() <= 40);
      DecodeAreaDatRecord(record, area);
      break;
    case 9: {  // Maximus 3 FAREA.DAT: the fixed part, then the heap behind it
      FAreaHeader header = DecodeFAreaHeader(record.substr(0, kFAreaFixedSize));
      std::string_view heap = record.size() > kFAreaFixedSize ? record.substr(kFAreaFixedSize) : std::string_view();
      DecodeFAreaHeap(header, heap.substr(0, header.HeapLen), area);
      break;
    }
    case 10:  // Maximus 3 FAREA.IDX
      (void)FAreaIdxNameHash(record);
      DecodeFlSearchLine(record, area);  // the same bytes as a line
      break;
    case 11:  // one FLSEARCH.CTL line
      DecodeFlSearchLine(record, area);
      break;
    default: {
      uint8_t type = kFixedTypes[kind % 12];
      Require(FixedRecordSize(type) != 0);
      DecodeFixedAreaRecord(type, record, area);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  const uint8_t kind = input.Byte();
  const std::string_view record = input.Rest;
  AreaRecord fresh;
  Decode(kind, record, fresh);
  CheckShape(fresh);
  // The area source reuses one record for every area: what the previous
  // area left in it must never show through.
  AreaRecord reused;
  reused.Name = "old name";
  reused.Path = "C:\\OLD\\";
  reused.ListPath = "C:\\OLD\\FILES.BBS";
  reused.AccessLevel = 77;
  reused.Groups.AllGroups = true;
  reused.Groups.Groups = {1, 2, 3, 4};
  Decode(kind, record, reused);
  Require(fresh.Name == reused.Name && fresh.Path == reused.Path && fresh.ListPath == reused.ListPath);
  Require(fresh.AccessLevel == reused.AccessLevel && fresh.Groups.AllGroups == reused.Groups.AllGroups &&
          fresh.Groups.Groups == reused.Groups.Groups);
  return 0;
}
