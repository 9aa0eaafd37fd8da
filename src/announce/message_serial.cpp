// message_serial.cpp -- MSGID serials that no message of this installation carries twice.
#include "announce/message_serial.h"

#include <algorithm>
#include <string>

#include "announce/announce_state.h"
#include "announce/packet.h"
#include "fs/byte_reader.h"
#include "platform/host.h"
#include "util/run_end.h"
#include "util/text.h"

namespace tarvel {

namespace {

constexpr std::string_view kSerialFileName = "MSGID.TVL";
constexpr std::string_view kSerialTempName = "MSGID.$$$";

// Serials are recorded in blocks, before any of them is used: a packet never
// carries a serial that MSGID.TVL does not already cover, even when the run
// dies half way, and a split announcement does not rewrite the file for
// every part. Each recording is a synced replacement of the file, which
// costs a disk flush, so the first block covers a usual night (a few
// hundred messages) and the blocks grow with the run's need: a night that
// announces thousands of messages records a handful of times. The block a run does not use up is given back when the
// packet is finished (RecordLastMessageSerial); only a run that dies skips
// it, and then the next runs count on from the reservation (at most about
// an hour of seconds ahead of the clock), which keeps serials apart just
// the same.
constexpr uint32_t kFirstSerialBlock = 512;
constexpr uint32_t kLargestSerialBlock = 4096;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

/// The recorded serial; 0 when there is no file (or none that opens) or it
/// holds no number. One that opens and then fails to read ends the run.
uint32_t ReadRecordedSerial() {
  std::string bytes;
  if (ReadWholeFile(StateDirectoryName() + std::string(kSerialFileName), bytes)) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < bytes.size() && i < 8; ++i) {
    int digit = HexDigit(bytes[i]);
    if (digit < 0) return i == 0 ? 0 : value;
    value = value << 4 | uint32_t(digit);
  }
  return value;
}

}  // namespace

uint32_t NextMessageSerial(AnnounceState& announce, uint32_t now_serial) {
  if (!announce.SerialsLoaded) {
    announce.LastSerial = announce.ReservedSerial = ReadRecordedSerial();
    announce.SerialsLoaded = true;
  }
  uint32_t serial = announce.LastSerial + 1;
  if (serial < now_serial) serial = now_serial;
  if (serial > announce.ReservedSerial) {
    const uint32_t block = std::clamp(announce.SerialBlock, kFirstSerialBlock, kLargestSerialBlock);
    uint32_t reserved = serial + (block - 1);
    if (reserved < serial) reserved = UINT32_MAX;
    if (int error = ReplaceStateFile(kSerialFileName, kSerialTempName, LowerCase(HexLong(reserved)) + "\r\n"))
      EndRun(ExitCode::DiskWrite, error);
    announce.ReservedSerial = reserved;
    announce.SerialBlock = block * 2;
  }
  announce.LastSerial = serial;
  return serial;
}

void RecordLastMessageSerial(AnnounceState& announce) {
  if (!announce.SerialsLoaded || announce.LastSerial >= announce.ReservedSerial) return;
  if (ReplaceStateFile(kSerialFileName, kSerialTempName, LowerCase(HexLong(announce.LastSerial)) + "\r\n") == 0)
    announce.ReservedSerial = announce.LastSerial;
}

}  // namespace tarvel
