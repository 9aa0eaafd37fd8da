// message_serial.h -- MSGID serials that no message of this installation carries twice.
#pragma once

#include <cstdint>

namespace tarvel {

/// The serial for the next message's MSGID: the current timestamp, or one
/// more than the last serial ever given out when that is higher (kept in
/// MSGID.TVL beside ANNOUNCE.TVL). A failure to record it ends the run (101).
uint32_t NextMessageSerial(uint32_t now_serial);

}  // namespace tarvel
