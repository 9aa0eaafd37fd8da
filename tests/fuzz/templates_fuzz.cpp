// templates_fuzz.cpp -- Fuzz entry point: @-macro substitution on arbitrary template lines.
//
// The input gives a macro name, its value, the texts of the area in
// progress and a template line (as the template reader delivers it, at most
// 255 characters). Substitution must end and never grow a line past that.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "areas/area_record.h"
#include "fuzz_support.h"
#include "render/templates.h"
#include "util/config_record.h"
#include "util/run_state.h"
#include "util/text.h"

namespace {

using namespace tarvel;

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  Config = ConfigRecord{};
  Config.NOTATION = input.Byte() % 4;
  AreaState area;
  area.Record.AreaNumber = input.Word();
  area.Record.AccessLevel = input.Word();
  area.Sums.Files = int32_t(input.Long());
  area.Sums.NewFiles = int32_t(input.Long());
  area.Sums.Bytes = double(input.Long()) * 1024.0;
  Run.Totals = RunTotals{};
  Run.Totals.Files = int32_t(input.Long());
  Run.Totals.Bytes = double(input.Long()) * 1e6;
  const std::string_view macro = input.Piece();
  const std::string_view value = input.Piece();
  area.Record.Name = std::string(input.Piece().substr(0, kAreaNameCapacity));
  area.Record.Path = std::string(input.Piece().substr(0, kAreaPathCapacity));
  area.Record.ListPath = std::string(input.Piece().substr(0, kAreaPathCapacity));
  const std::string_view template_line = input.Rest.substr(0, kTextCapacity);

  std::string line(template_line);
  ReplaceMacro(line, macro, value);
  Require(line.size() <= kTextCapacity);
  // A macro that is not in the line leaves the line alone.
  std::string_view name = macro;
  if (!name.empty() && name.front() == '@') name.remove_prefix(1);
  if (name.empty() || UpperCase(template_line).find(UpperCase(name)) == std::string::npos)
    Require(line == template_line);

  line.assign(template_line);
  ExpandMacros(area, line, ListKind::All);
  Require(line.size() <= kTextCapacity);
  ExpandMacros(area, line, ListKind::New);
  Require(line.size() <= kTextCapacity);
  return 0;
}
