// message_serial.h -- MSGID serials that no message of this installation carries twice.
#pragma once

#include <cstdint>

namespace tarvel {

struct AnnounceState;

/// The serial for the next message's MSGID: the current timestamp, or one
/// more than the last serial ever given out when that is higher (kept in
/// MSGID.TVL beside ANNOUNCE.TVL). A failure to record it ends the run (101).
uint32_t NextMessageSerial(AnnounceState& announce, uint32_t now_serial);
/// At the end of the packet: MSGID.TVL is brought down from the reserved
/// block to the last serial given out, so that the next run starts from
/// its own moment again unless this run used that moment already. A
/// failure leaves the higher reservation in place, which is just as safe.
void RecordLastMessageSerial(AnnounceState& announce);

}  // namespace tarvel
