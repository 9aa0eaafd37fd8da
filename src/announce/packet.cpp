// packet.cpp -- Writing the announcement packet: header, messages, splits and the end.
#include "announce/packet.h"

#include "announce/message_serial.h"
#include "fs/file_helpers.h"
#include "fs/text_reader.h"
#include "platform/host.h"
#include "util/bytes.h"
#include "util/config_record.h"
#include "util/datetime.h"
#include "util/run_end.h"
#include "util/run_state.h"
#include "util/text.h"

namespace tarvel {

namespace {


// A name already taken (an earlier run in the same second, a packet the
// mail processor has not picked up yet) moves on to the next number.
constexpr int kNameAttempts = 4096;

// The date, to, from and subject fields of a packed message hold at most
// 19, 35, 35 and 71 characters before their zero byte; a mail processor
// reads no further than that.
constexpr size_t kDateFieldLimit = 19;
constexpr size_t kNameFieldLimit = 35;
constexpr size_t kSubjectFieldLimit = 71;

const std::string kPidLine = std::string("\x01PID: Tarvel ") + kVersionText + "\r";
constexpr std::string_view kContinuedInNext = "[Continued in next message]\r";
constexpr std::string_view kContinuedFromPrevious = "\r[Continued from previous message]\r";

std::string PacketName(uint32_t number, std::string_view extension) {
  std::string name = Config.PKTPATH;
  if (!name.empty() && name.back() != '\\' && name.back() != '/') name += '\\';
  return name + HexLong(number) + std::string(extension);
}

std::string DashLine() {
  std::string line(66, '-');
  line.push_back('\r');
  return line;
}

std::string TwoDigits(unsigned n) { return FitRight(IntToText(n), '0', 2); }

std::string AddressText(const FidoAddress& a) {
  return IntToText(a.Zone) + ":" + IntToText(a.Net) + "/" + IntToText(a.Node);
}

/// Message text into the packet. A zero byte would end the message early and
/// make the rest unreadable to the mail processor, so one coming from a
/// damaged list or template is written as a blank.
void PutText(AnnounceState& announce, std::string_view text) {
  if (!announce.Packet.IsOpen()) return;
  size_t nul;
  while ((nul = text.find('\0')) != std::string_view::npos) {
    announce.Packet.Write(text.substr(0, nul));
    announce.Packet.Write(" ");
    text.remove_prefix(nul + 1);
  }
  announce.Packet.Write(text);
}

/// One of the zero-terminated texts of a message header, cut to its field.
void AppendHeaderText(std::string& header, std::string_view text, size_t limit) {
  std::string field = CutText(text, limit);
  for (char& c : field)
    if (c == '\0') c = ' ';
  header += field;
  header += '\0';
}

/// Message text that counts towards the message size.
void PutCountedText(AnnounceState& announce, std::string_view text) {
  PutText(announce, text);
  announce.MessageSize += uint32_t(text.size());
}

void PutOriginLine(AnnounceState& announce) {
  const FidoAddress& from = Config.FROMADDR;
  std::string line = " * Origin: " + Config.ORIGIN + " (" + AddressText(from);
  if (from.Point != 0) {
    line += '.';
    line += IntToText(from.Point);
  }
  line += ")\r";
  PutText(announce, line);
  announce.Packet.Write(std::string_view("\0", 1));  // end of the message
}

/// Every line of a template file, each followed by CR. The file was there
/// when the configuration was read; one that has gone since ends the run
/// with the same message, rather than leaving the text out unnoticed.
void PutTemplateLines(AnnounceState& announce, const std::string& path, ExitCode code) {
  TextReader reader;
  if (int error = reader.Open(path)) EndRun(code, error);
  std::string line;
  while (reader.ReadLine(line)) {
    line += '\r';
    PutText(announce, line);
  }
}

}  // namespace

void WriteMessageHeader(AnnounceState& announce) {
  if (!announce.Packet.IsOpen()) return;
  ++announce.MessageCount;
  const FidoAddress& from = Config.FROMADDR;
  const FidoAddress& to = Config.TOADDR;
  std::string header;
  AppendWord(header, 2);  // message type
  AppendWord(header, from.Node);
  AppendWord(header, to.Node);
  AppendWord(header, from.Net);
  AppendWord(header, to.Net);
  AppendWord(header, 0);  // attribute
  AppendWord(header, 0);  // cost
  AppendHeaderText(header, FidoDateText(NowDateTime()), kDateFieldLimit);
  AppendHeaderText(header, Config.TONAME, kNameFieldLimit);
  AppendHeaderText(header, Config.FROMNAME, kNameFieldLimit);
  // A long SUBJECT gives way to the part number, which tells the parts apart.
  std::string part = " (Part " + IntToText(announce.MessageCount) + ")";
  size_t room = part.size() < kSubjectFieldLimit ? kSubjectFieldLimit - part.size() : 0;
  AppendHeaderText(header, CutText(Config.SUBJECT, room) + part, kSubjectFieldLimit);
  announce.Packet.Write(header);

  std::string control;
  if (!Config.AREATAG.empty()) {
    control += "AREA:" + Config.AREATAG + "\r";
  } else {
    // Netmail is routed by these lines, not by the packed header, which has
    // no room for zones and points: without them a tosser delivers a message
    // for 2:280/1.1 to the boss node 2:280/1 and sends one for another zone
    // the wrong way.
    control += "\x01INTL " + AddressText(to) + " " + AddressText(from) + "\r";
    if (from.Point != 0) control += "\x01FMPT " + IntToText(from.Point) + "\r";
    if (to.Point != 0) control += "\x01TOPT " + IntToText(to.Point) + "\r";
  }
  // Every message gets a serial of its own (see NextMessageSerial): parts of
  // one announcement written within the same second must not look like
  // duplicates to the mail processor, which would drop all but the first.
  uint32_t serial = NextMessageSerial(announce, uint32_t(NowTimestamp()));
  control += "\x01MSGID: " + AddressText(from) + "." + IntToText(from.Point) + " " + LowerCase(HexLong(serial)) + "\r";
  control += kPidLine;
  PutText(announce, control);
}

void CreatePacket(AnnounceState& announce) {
  if (Config.PKTPATH.empty()) return;
  announce.Packet = ReplacingFile{};
  announce.MessageCount = 0;
  announce.MessageSize = 0;
  // A working name already taken moves on to the next free variant; the
  // final name is chosen only when the packet is published.
  Exit.MessageName = PacketName(uint32_t(NowTimestamp()), ".P$$");
  if (int error = announce.Packet.Open("", Exit.MessageName)) EndRun(ExitCode::CannotCreatePacket, error);
  Exit.MessageName = announce.Packet.WorkingName();
  announce.Open = true;

  HostClock clock = LocalClock();
  const FidoAddress& from = Config.FROMADDR;
  const FidoAddress& to = Config.TOADDR;
  std::string header;
  AppendWord(header, from.Node);
  AppendWord(header, to.Node);
  AppendWord(header, clock.Year);
  AppendWord(header, uint16_t(clock.Month - 1));
  AppendWord(header, clock.Day);
  AppendWord(header, clock.Hour);
  AppendWord(header, clock.Minute);
  AppendWord(header, clock.Second);
  AppendWord(header, 0);  // baud
  AppendWord(header, 2);  // packet type
  AppendWord(header, from.Net);
  AppendWord(header, to.Net);
  AppendByte(header, 0);  // product code, low byte
  AppendByte(header, 1);  // revision, major
  AppendFixed(header, Config.PKTPASSWORD, 8);  // password, zero-padded
  AppendWord(header, from.Zone);
  AppendWord(header, to.Zone);
  AppendWord(header, 0);     // auxiliary net
  AppendWord(header, 0x0100);  // capability word, byte-swapped copy
  AppendByte(header, 0);     // product code, high byte
  AppendByte(header, 0);     // revision, minor
  AppendWord(header, 0x0001);  // capability word: type 2+
  AppendWord(header, from.Zone);
  AppendWord(header, to.Zone);
  AppendWord(header, from.Point);
  AppendWord(header, to.Point);
  AppendLong(header, 1);  // product data
  announce.Packet.Write(header);

  WriteMessageHeader(announce);
  if (!Config.PKTHDR.empty()) PutTemplateLines(announce, Config.PKTHDR, ExitCode::PacketHeaderMissing);
  PutCountedText(announce, "\rToday, " + std::string(kDayNames[clock.DayOfWeek % 7]) + " " + TwoDigits(clock.Day) + "-" +
                 TwoDigits(clock.Month) + "-" + FitRight(IntToText(clock.Year), '0', 4) + ", " + Config.BBSNAME +
                 " received the following files :\r\r");
}

void SplitMessage(AnnounceState& announce) { SplitMessage(announce, kFilesBbsTearLine); }

void SplitMessage(AnnounceState& announce, std::string_view tear_line) {
  if (!announce.Packet.IsOpen()) return;
  announce.MessageSize = 0;
  PutText(announce, kContinuedInNext);
  PutText(announce, std::string(tear_line) + "\r");
  PutOriginLine(announce);
  WriteMessageHeader(announce);
  PutCountedText(announce, kContinuedFromPrevious);
}

void SplitFullMessage(AnnounceState& announce, std::string_view tear_line) {
  if (uint64_t(Config.MAXMESSAGESIZE) * 1000u <= announce.MessageSize) SplitMessage(announce, tear_line);
}

void WriteAnnounceHeading(AnnounceState& announce, std::string_view area_name) {
  PutCountedText(announce, std::string(area_name) + "\r" + DashLine());
}

void WriteAnnounceFooter(AnnounceState& announce, double area_bytes, int32_t area_files) {
  PutText(announce, DashLine() + PadLeft(IntToText(int64_t(area_bytes)), 21) + " Bytes in " + IntToText(area_files) +
          " File(s)\r\r");
}

void WriteAnnounceText(AnnounceState& announce, std::string_view text) { PutCountedText(announce, text); }

void ClosePacket(AnnounceState& announce) {
  if (Config.PKTPATH.empty() || !announce.Packet.IsOpen()) return;
  if (!Config.PKTTAIL.empty()) PutTemplateLines(announce, Config.PKTTAIL, ExitCode::PacketTailMissing);
  const RunTotals& totals = Run.Totals;
  PutText(announce, " Totals of " + IntToText(totals.AnnouncedBytes) + " Bytes in " + IntToText(totals.AnnouncedFiles) +
          " File(s)\r");
  PutText(announce, std::string(kFileDatabaseTearLine) + "\r");
  PutOriginLine(announce);
  announce.Packet.Write(std::string_view("\0\0", 2));  // end of the packet

  // The packet is on the disk before it gets the name the mail processor
  // looks for; a packet that could not be written whole is removed (the
  // state file is then not updated, so the next run announces again).
  int error = announce.Packet.Finish();
  announce.Open = false;
  RecordLastMessageSerial(announce);
  if (error) {
    announce.Packet.Abort();
    EndRun(ExitCode::DiskWrite, error);
  }
  if (totals.AnnouncedFiles == 0 && totals.AnnouncedBytes == 0) announce.Packet.Abort();
}

void PublishPacket(AnnounceState& announce) {
  ReplacingFile& packet = announce.Packet;
  if (!packet.Pending()) return;
  uint32_t number = uint32_t(NowTimestamp());
  std::string final_name = PacketName(number, ".PKT");
  for (int attempt = 1; attempt < kNameAttempts && FileExists(final_name); ++attempt)
    final_name = PacketName(++number, ".PKT");
  // An existing packet is never replaced: it may not have been tossed yet.
  if (FileExists(final_name)) {
    packet.Abort();
    Exit.MessageName = final_name;
    EndRun(ExitCode::CannotCreatePacket, kErrFileExists);
  }
  packet.SetFinalName(final_name);
  if (int error = packet.Publish()) {
    Exit.MessageName = final_name;
    EndRun(ExitCode::CannotCreatePacket, error);
  }
  announce.FinalName = final_name;
}

void FinishPacket(AnnounceState& announce) {
  ClosePacket(announce);
  PublishPacket(announce);
}

void AbortPacket(AnnounceState& announce) {
  announce.Packet.Abort();
  announce.Open = false;
}

}  // namespace tarvel
