// The small files the programs read beside the drawings, on arbitrary bytes: the first byte
// chooses the file, the rest is its content. LSTDGN.REC and LSTNCTMP.REC (the last drawing and
// NC job), SITREX.DAT and EXITSTAT.REC (the print program's hand-over files), PRINT.CFG, the
// printer kit's DPRINT.PRT and normal.fnt, a help text of DHELP and CAMCFG\CAMCFG.LST.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/work_folder.h"
#include "core/globals.h"
#include "core/help.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/records.h"
#include "ncout/nc.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "print/print.h"

namespace {
namespace fs = std::filesystem;

void start() {
  static bool done = false;
  if (done) return;
  done = true;
  const fs::path dir = fuzzwork::enter("fuzz_handover_");
  fs::create_directories(dir / "DHELP");
  fs::create_directories(dir / "CAMCFG");
  setenv("DRAFTMILL_VIDEO", "headless", 1);
  unsetenv("DRAFTMILL_SCRIPT");
  unsetenv("DRAFTMILL_LOG");
  plat::init("fuzz_handover");
}

void put(const char* name, const uint8_t* data, size_t size) {
  std::ofstream(name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string slurp(const char* name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

void queue_keys(const char* text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  auto& q = script::queue();
  q.insert(q.end(), ev.begin(), ev.end());
}

void no_control(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  start();
  globals::reset();
  const uint8_t kind = data[0];
  ++data;
  --size;
  switch (kind % 8) {
    case 0: {
      put("LSTDGN.REC", data, size);
      std::array<char, 60> name;
      name.fill('?');
      if (dgn::read_last_drawing(name)) no_control(std::string(name.begin(), name.end()));
      break;
    }
    case 1: {
      put("LSTNCTMP.REC", data, size);
      std::string name = nc::last_job_name();
      if (name.size() > 70) std::abort();
      no_control(name);
      break;
    }
    case 2: {
      std::vector<std::string> lines;
      dos::split_lines(data, size, lines);
      std::array<char, 60> drw, geo;
      drw.fill('?');
      geo.fill('?');
      const prnt::Sitrex r = prnt::parse_sitrex(lines, drw, geo);
      if (r == prnt::Sitrex::ok) {
        if (fld::get_text(drw) != fld::rtrim(lines[0]) || fld::get_text(geo) != fld::rtrim(lines[1]))
          std::abort();
      } else if (drw[0] != '?' || geo[0] != '?') {
        std::abort();  // a file not taken changes neither field
      }
      break;
    }
    case 3: {
      put("EXITSTAT.REC", data, size);
      const bool neutral = size >= 4 && data[0] == 'X' && data[1] == 'X' && data[2] == 'X' && data[3] == 'X';
      const bool asks = prnt::exitstat_asks();
      if (asks && (neutral || size < 4 || slurp("EXITSTAT.REC") != "XXXX")) std::abort();
      if (!asks && slurp("EXITSTAT.REC") != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
      break;
    }
    case 4: {
      put("PRINT.CFG", data, size);
      PRINTCFG = PrintCfgRec{};
      if (prnt::read_print_cfg()) {
        for (float v : {PRINTCFG.XRAT, PRINTCFG.YRAT})
          if (!(v > 0.0f && v <= prnt::RATIO_MAX)) std::abort();
      } else if (PRINTCFG.XRAT != 1.0f || PRINTCFG.YRAT != 1.0f) {
        std::abort();
      }
      break;
    }
    case 5: {
      // The kit ends the program on a DPRINT.PRT shorter than its four bytes, as it should.
      if (size < 4) break;
      put("DPRINT.PRT", data, size);
      put("normal.fnt", data, size / 2);
      DINIT(fld::pad("DUMPFILE.TMP", 80));
      DLINE(1, 1, 10, 10, 1);
      DFINIS();
      if (slurp("DUMPFILE.TMP").size() != 4 * 14) std::abort();
      break;
    }
    case 6: {
      const char* subject = (kind & 8) ? "MILMEN1 " : "MAINMEN ";
      put((kind & 8) ? "DHELP/MILMEN1.HLP" : "DHELP/MAINMEN.HLP", data, size);
      std::copy(subject, subject + 8, HELPBLOK.CURSUB);
      HELPBLOK.IHELPON = 1;
      int16_t ir = 0;
      SHOWHLP(ir);
      if (ir != 0) std::abort();
      break;
    }
    default: {
      put("CAMCFG/CAMCFG.LST", data, size);
      // The list is shown as a menu; Esc leaves it.
      script::queue().clear();
      queue_keys("key esc\n");
      int16_t ir = 0;
      CAMCFGLD(ir);
      script::queue().clear();
      break;
    }
  }
  return 0;
}
