// json_list.cpp -- Writing JSON Lines for web pages, search and feeds.
//
// One object per line, UTF-8, keys in a fixed order:
//   {"area":1,"area_name":"Utilities","name":"UTILS.ZIP","size":1234,
//    "date":"1995-03-15T12:00:00+01:00","description":["Great tools"],
//    "new":true,"missing":false,"cdrom":false,"downloads":0,
//    "path":"/srv/bbs/files/utils/UTILS.ZIP"}
// A missing file has "size" and "date" null. The date is the file's local
// time with the offset of the local zone on that day.
#include "listing/json_list.h"

#include <cstdio>

#include "listing/side_outputs.h"
#include "platform/host.h"
#include "util/config_record.h"
#include "util/cp437.h"
#include "util/text.h"

namespace tarvel {

namespace {

void AppendJsonText(std::string& out, std::string_view cp437) {
  out += '"';
  for (char c : cp437) {
    const auto b = static_cast<unsigned char>(c);
    switch (b) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (b < 0x20 || b == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04X", unsigned(b));
          out += escape;
        } else {
          AppendUtf8(out, Cp437CodePoint(b));
        }
    }
  }
  out += '"';
}

/// A host path is bytes of the host's own file names: those that form
/// UTF-8 stay as they are, any other byte is read as CP437 (a name copied
/// from a DOS disk).
void AppendJsonPath(std::string& out, std::string_view path) {
  out += '"';
  for (size_t i = 0; i < path.size();) {
    const auto b = static_cast<unsigned char>(path[i]);
    size_t length = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 0;
    bool valid = length > 1 && i + length <= path.size();
    for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(path[i + k]) & 0xC0) == 0x80;
    if (valid) {
      out.append(path.substr(i, length));
      i += length;
      continue;
    }
    std::string one;
    AppendJsonText(one, path.substr(i, 1));
    out.append(one, 1, one.size() - 2);
    ++i;
  }
  out += '"';
}

void WritePending(SideOutputFiles& side) {
  JsonPendingEntry& pending = side.JsonPending;
  if (!pending.Open) return;
  pending.Open = false;
  JsonEntry& e = pending.Entry;
  // Descriptions end where the sysop stopped typing: blank lines after the
  // last text are the list's layout, not the description's.
  while (!e.Description.empty() && e.Description.back().empty()) e.Description.pop_back();
  side.Json.Write(JsonEntryLine(e));
  side.Json.Write("\n");  // JSON Lines end their lines in LF alone
}

}  // namespace

bool JsonListWanted(const SideOutputFiles& side) { return side.Json.IsOpen(); }

JsonEntry& StartJsonEntry(SideOutputFiles& side) {
  JsonPendingEntry& pending = side.JsonPending;
  WritePending(side);
  pending.Open = true;
  pending.Entry = JsonEntry{};
  return pending.Entry;
}

void AddJsonDescription(SideOutputFiles& side, std::string_view line) {
  JsonPendingEntry& pending = side.JsonPending;
  if (!pending.Open) return;
  size_t first = line.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    pending.Entry.Description.emplace_back();
    return;
  }
  size_t last = line.find_last_not_of(' ');
  pending.Entry.Description.emplace_back(line.substr(first, last - first + 1));
}

void FinishJsonEntry(SideOutputFiles& side) {
  if (JsonListWanted(side)) WritePending(side);
  side.JsonPending.Open = false;
}

std::string JsonEntryLine(const JsonEntry& e) {
  std::string out;
  out += "{\"area\":" + IntToText(int64_t(e.AreaNumber));
  out += ",\"area_name\":";
  AppendJsonText(out, e.AreaName);
  out += ",\"name\":";
  AppendJsonText(out, e.Name);
  if (e.Missing) {
    out += ",\"size\":null,\"date\":null";
  } else {
    out += ",\"size\":" + IntToText(e.Size);
    out += ",\"date\":\"" + IsoDateTimeText(e.Date) + "\"";
  }
  out += ",\"description\":[";
  for (size_t i = 0; i < e.Description.size(); ++i) {
    if (i) out += ',';
    AppendJsonText(out, e.Description[i]);
  }
  out += "]";
  out += std::string(",\"new\":") + (e.New ? "true" : "false");
  out += std::string(",\"missing\":") + (e.Missing ? "true" : "false");
  out += std::string(",\"cdrom\":") + (e.CdRom ? "true" : "false");
  out += ",\"downloads\":" + IntToText(int64_t(e.Downloads));
  out += ",\"path\":";
  AppendJsonPath(out, e.HostPath);
  out += "}";
  return out;
}

}  // namespace tarvel
