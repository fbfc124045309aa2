// The state every benchmark starts from, so that each measures the same workload whether it runs
// alone or after the others: a full-size entity store (11000 records), empty tables and lists,
// and a drawing of a given size built record by record.
//
//   void BM_Something(benchmark::State& state) {
//     benchfix::reset();                                    // store, tables, lists, view
//     benchfix::drawing(int(state.range(0)), [](int i, Eva& e) { ...record i... });
//     benchfix::work_folder("nc");                         // if it writes files
//     for (auto _ : state) ...
//   }
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "core/picklist.h"
#include "core/records.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace benchfix {
// The entity store set up afresh with the full extended-memory block (limit 11000), every record
// slot, text string and list emptied, and the configuration, mode and view records at their
// defaults. A second set-up without releasing the block would leave the limit at 1000.
inline void reset() {
  NCEND();
  setenv("DRAFTMILL_XMS_KB", "704", 1);
  NCINIT();
  ENTDAT = EntDatRec{};
  const Eva zero{};
  for (int16_t i = 1; i <= CONFIG.MAXENT; ++i) SETENT(i, zero);
  TXTDAT = TxtDatRec{};
  const int16_t maxent = CONFIG.MAXENT;
  CONFIG = ConfigRec{};
  CONFIG.MAXENT = maxent;
  CURMODE = CurModeRec{};
  CURSTAT = CurStatRec{};
  PICKBLK = PickBlkRec{};
  SLCTPTR = SlctPtrRec{};
}

// Records 1..n made by make(i, record) (the record comes in zeroed), stored in order; NUMENT := n.
inline void drawing(int n, const std::function<void(int, Eva&)>& make) {
  if (n > CONFIG.MAXENT) n = CONFIG.MAXENT;
  for (int i = 1; i <= n; ++i) {
    Eva e{};
    make(i, e);
    SETENT(static_cast<int16_t>(i), e);
  }
  ENTDAT.NUMENT = static_cast<int16_t>(n);
}

// A fresh, empty working folder under the system's temporary folder (a host path), made the
// current directory, so that the programs' DOS names ("BENCH.TAP") are files in it. It is
// removed when the benchmark program ends; each call gives a new one.
inline const std::filesystem::path& work_folder(const std::string& prefix) {
  namespace fs = std::filesystem;
  static struct Folders {
    fs::path current;
    ~Folders() {
      std::error_code ec;
      if (current.empty()) return;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(current, ec);
    }
  } folders;
  static int count = 0;
  std::error_code ec;
  const fs::path dir = fs::temp_directory_path() / ("dmbench_" + prefix + "_" + std::to_string(::getpid()) +
                                                    "_" + std::to_string(++count));
  fs::create_directories(dir);
  fs::current_path(dir);
  if (!folders.current.empty()) fs::remove_all(folders.current, ec);
  folders.current = dir;
  return folders.current;
}

// A plain G-code format for the NC benchmarks: absolute, 3 decimals, N numbers, modal G codes,
// the milling menus' mode, the program BENCH.TAP.
inline void gcode_format() {
  NCCFGRESET();
  NCMODAL.IMDLS.fill(1);
  NCMODAL.IMDLS[0] = 2;   // absolute
  NCMODAL.IMDLS[1] = 2;   // 3 decimals
  NCMODAL.IMDLS[4] = 2;   // N numbers
  NCMODAL.IMDLS[22] = 2;  // modal G codes
  NCMODAL.PARAM[0] = 10;
  NCMODAL.PARAM[1] = 10;
  NCCFGDERIVE();
  fld::set_text(NCACTION.NCTYP, "ML25");
  NCFILE.CAMFILE.fill(' ');
  fld::set_text(NCFILE.CAMFILE, "BENCH.TAP");
  NCFILE.ADDSTR.fill(' ');
}
}  // namespace benchfix
