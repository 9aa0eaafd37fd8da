// file_database_fuzz.cpp -- Fuzz entry point: listing a damaged RemoteAccess file database.
//
// The first bytes choose the list style (lister_setup.h) and whether the
// area is a RemoteAccess 2.00 or 2.50 one; a two-byte length then splits
// the rest into FDB1.HDR (194-byte records) and FDB1.TXT (their texts).
// Name lengths, text positions, attributes and texts arrive damaged in
// every way; the lister must stay inside both files.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "listing/file_database_lister.h"
#include "driver/exit_procedure.h"
#include "lister_setup.h"

namespace {

using namespace tarvel;

const fuzzing::FuzzDir& Tree() {
  static fuzzing::FuzzDir dir("filedb");
  static const bool made = [] {
    std::filesystem::create_directories(dir.Path() / "out");
    std::filesystem::create_directories(dir.Path() / "fdb" / "HDR");
    std::filesystem::create_directories(dir.Path() / "fdb" / "TXT");
    return true;
  }();
  fuzzing::Require(made);
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzzing::FuzzDir& dir = Tree();
  static const bool env_set = setenv("TARVEL_STATE_DIR", (dir / "out").c_str(), 1) == 0;
  fuzzing::Require(env_set);
  fuzzing::SilenceConsole();
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  fuzzing::ResetListerGlobals();
  Config.BbsType = (input.Rest.empty() || (input.Rest[0] & 1) == 0) ? kRemoteAccess200 : kRemoteAccess250;
  AreaState area;
  fuzzing::ApplyListerStyle(input, dir / "out/", area);
  Config.FileDatabaseMode = true;
  Config.FILESBBSPATH = dir / "fdb/";

  const std::string_view header = input.Take(input.Word());
  dir.Write("fdb/HDR/FDB1.HDR", header);
  dir.Write("fdb/TXT/FDB1.TXT", input.Rest);
  area.Record.AreaNumber = 1;
  area.Record.Name = "Uploads";
  area.Record.Path = dir / "area/";
  fuzzing::ListAreaAndDiscard([&area](RunOutputs& outputs) { ListFileDatabaseArea(outputs, area); }, AbortCleanup);
  return 0;
}
