// packet.h -- The FidoNet echomail packet that announces new files.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "fs/replacing_file.h"
#include "util/version.h"

namespace tarvel {

/// Announcement state of the run: the open packet, the message counter and size.
struct AnnounceState {
  bool Open = false;
  uint32_t MessageCount = 0;
  uint32_t MessageSize = 0;  // bytes of message text counted towards MAXMESSAGESIZE
  ReplacingFile Packet;      // open under its working ".P$$" name
  // MSGID serials (message_serial.h): the last one given out and the highest
  // one recorded in MSGID.TVL; loaded on first use.
  bool SerialsLoaded = false;
  uint32_t LastSerial = 0;
  uint32_t ReservedSerial = 0;
  uint32_t SerialBlock = 0;  // serials the next reservation takes (0: the first block)
  std::string FinalName;     // the ".PKT" name the finished packet got; empty when none
  // The new ANNOUNCE.TVL (announce_state.h), finished under its working name
  // until the run publishes its outputs.
  ReplacingFile NewState;
};

void CreatePacket(AnnounceState& announce);
void WriteMessageHeader(AnnounceState& announce);
/// Closes the current message with a tear line and opens the next part.
void SplitMessage(AnnounceState& announce);  // the FILES.BBS lister's tear line
void SplitMessage(AnnounceState& announce, std::string_view tear_line);
/// SplitMessage when the current message already holds MAXMESSAGESIZE x
/// 1000 bytes of text or more.
void SplitFullMessage(AnnounceState& announce, std::string_view tear_line);
inline const std::string kFilesBbsTearLine = std::string("--- Tarvel ") + kVersionText;
inline const std::string kFileDatabaseTearLine = std::string("--- Tarvel/2 ") + kVersionText;
void WriteAnnounceHeading(AnnounceState& announce, std::string_view area_name);
void WriteAnnounceFooter(AnnounceState& announce, double area_bytes, int32_t area_files);
/// Writes raw announcement text (CR line ends) into the packet and counts it.
void WriteAnnounceText(AnnounceState& announce, std::string_view text);
/// Ends the packet and puts it on the disk under its working name; a packet
/// that announced nothing is removed.
void ClosePacket(AnnounceState& announce);
/// Gives the closed packet its final name: the first free ".PKT" name from
/// the current timestamp on (615 when none is free or the rename fails).
void PublishPacket(AnnounceState& announce);
/// ClosePacket, then PublishPacket.
void FinishPacket(AnnounceState& announce);
/// For AbortCleanup: closes and deletes the packet.
void AbortPacket(AnnounceState& announce);

}  // namespace tarvel
