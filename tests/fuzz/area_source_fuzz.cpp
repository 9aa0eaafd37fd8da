// area_source_fuzz.cpp -- Fuzz entry point: opening damaged BBS area files and walking every area.
//
// The first byte picks the package; the rest becomes its area file (for
// RemoteAccess 2.50 and Maximus 3, a two-byte length first splits it into
// the two files the package keeps). The walk must end, stay in its
// bounds and report its progress as a percentage, whatever the files hold.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "areas/area_record.h"
#include "areas/area_source.h"
#include "config/selection.h"
#include "driver/exit_procedure.h"
#include "fuzz_support.h"
#include "util/config_record.h"

namespace {

using namespace tarvel;

struct PackageFiles {
  uint8_t Type;
  const char* First;
  const char* Second;  // the file behind the first, or nullptr
};
constexpr PackageFiles kPackages[] = {
    {kMaximus200, "AREA.DAT", nullptr},      {kMaximus300, "FAREA.DAT", "FAREA.IDX"},
    {kProBoard130, "FILECFG.PRO", nullptr},  {kProBoard200, "FILECFG.PRO", nullptr},
    {kRemoteAccess111, "FILES.RA", nullptr}, {kRemoteAccess200, "FILES.RA", nullptr},
    {kRemoteAccess250, "FILES.RDX", "FILES.RA"}, {kSuperBbs100, "FLSEARCH.BBS", nullptr},
    {kQuickBbs276, "FILECFG.DAT", nullptr},  {kQuickBbs280, "FILECFG.DAT", nullptr},
    {kFlSearchCtl, "FLSEARCH.CTL", nullptr},
};
constexpr size_t kPackageCount = sizeof(kPackages) / sizeof(kPackages[0]);

void Require(bool condition) {
  if (!condition) std::abort();
}

// Opens and walks the source; false when opening ended the run (a file of
// an impossible size), which is an answer, not a fault.
bool Walk() {
  try {
    OpenAreaSourceWithSelectionSets();
  } catch (const RunEnded& ended) {
    Require(ended.Code >= 500 && ended.Code < 520);
    return false;
  }
  Require(AreaSourceOpen());
  uint32_t walked = 0;
  AreaRecord area;
  AreaFlags flags;
  while (MoreAreas()) {
    ReadNextArea(area, flags);
    ++walked;
    Require(walked <= 65535);
    Require(area.AreaNumber == walked);
    Require(area.Name.size() <= kAreaNameCapacity);
    Require(area.Path.empty() || area.Path.back() == '\\');
    int progress = AreaProgress();
    Require(progress >= 0 && progress <= 100);
    if (!flags.SkipArea) (void)CheckAreaUsable(area, flags);
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::FuzzDir dir("areas");
  fuzzing::SilenceConsole();
  fuzzing::InputBytes input{std::string_view(reinterpret_cast<const char*>(data), size)};
  const PackageFiles& package = kPackages[input.Byte() % kPackageCount];
  std::string_view first = input.Rest;
  std::string_view second;
  if (package.Second != nullptr) {
    first = input.Take(input.Word());
    second = input.Rest;
  }

  ResetAreaSource();
  Config = ConfigRecord{};
  Derived = ConfigCompanions{};
  Exit = ExitState{};
  for (const PackageFiles& p : kPackages) {
    dir.Remove(std::string("bbs/") + p.First);
    if (p.Second != nullptr) dir.Remove(std::string("bbs/") + p.Second);
  }
  dir.Write(std::string("bbs/") + package.First, first);
  if (package.Second != nullptr) dir.Write(std::string("bbs/") + package.Second, second);

  Config.BbsType = package.Type;
  Config.BBSPATH = dir / "bbs/";
  Walk();
  ResetAreaSource();
  return 0;
}
