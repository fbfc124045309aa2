// A fresh working folder per test, the printer kit's data files in it, and the dump file read
// back as its records.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/entfields.h"
#include "core/font.h"
#include "core/globals.h"
#include "core/matrix.h"
#include "core/records.h"
#include "platform/printer.h"
#include "print/print.h"
#include "../../support/headless.h"
#include "tests/support/workfolder.h"

namespace printtest {
namespace fs = std::filesystem;
using Rec = std::pair<int, int>;
using Recs = std::vector<Rec>;

inline void write_bytes(const std::string& name, const std::string& bytes) {
  std::ofstream f(name, std::ios::binary);
  f << bytes;
}
inline std::string read_bytes(const std::string& name) {
  std::ifstream f(name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The dump file's records; every line must be two I6 fields and CR LF.
inline Recs dump_records(const std::string& name = "DUMPFILE.TMP") {
  const std::string b = read_bytes(name);
  Recs out;
  std::size_t at = 0;
  while (at < b.size()) {
    const std::size_t end = b.find("\r\n", at);
    EXPECT_NE(end, std::string::npos);
    if (end == std::string::npos) break;
    EXPECT_EQ(end - at, 12u) << b.substr(at, end - at);
    out.emplace_back(std::stoi(b.substr(at, 6)), std::stoi(b.substr(at + 6, 6)));
    at = end + 2;
  }
  return out;
}

// The records without the end marker (the line records and the closing (XMAX + 30, 10)).
inline Recs body(const Recs& all) {
  EXPECT_GE(all.size(), 2u);
  if (all.size() < 2) return {};
  EXPECT_EQ(all.back(), Rec(32032, 32032));
  return Recs(all.begin(), all.end() - 1);
}

inline Eva rec(float type, std::initializer_list<std::pair<int, float>> fields) {
  Eva e{};
  type_code(e) = type;
  colour_no(e) = 1.0f;
  for (auto [n, v] : fields) EV(e, n) = v;
  return e;
}
inline Eva line(float x1, float y1, float x2, float y2, float style = 1.0f) {
  return rec(2, {{1, x1}, {2, y1}, {4, x2}, {5, y2}, {9, style}});
}

struct WorkDir : ::testing::Test {
  void SetUp() override {
    testsupport::start_headless("unit_print");
    dir_ = folder_.enter("print_test_");
    write_bytes("DPRINT.PRT", std::string("\x48\x00\x78\x00", 4));
    write_bytes("normal.fnt", "font\r\n");
    script::queue().clear();
    globals::reset();
    MATINI(CURSTAT.MAT3D);
    PRNTSTAT = PrntStatRec{};
    PRINTCFG = PrintCfgRec{};
  }
  void TearDown() override {
    script::queue().clear();
    folder_.leave();
  }
  void put_table(const std::vector<Eva>& recs) {
    for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
    ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
  }
  // A page with its origin at (x0, y0), s dots per drawing unit both ways, and room enough.
  static void page(float x0, float y0, float s) {
    PRNTSTAT.PXORIG = x0;
    PRNTSTAT.PYORIG = y0;
    PRNTSTAT.PSCL = s;
    PRNTSTAT.PRASPRAT = 1.0f;
    PRNTSTAT.PRXUR = x0 + 30000.0f / s;
    PRNTSTAT.PRYUR = y0 + 4000.0f / s;
  }
  // Prints the records through PRINTEN on the page set by page() and returns the body of the
  // dump.
  static Recs print_records(const std::vector<Eva>& recs) {
    DINIT("DUMPFILE.TMP");
    prnt::reset_page_clip();
    for (const Eva& e : recs) PRINTEN(e, 1);
    DFINIS();
    return body(dump_records());
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};

// A font of two glyphs: 'I' one upward stroke of width 500, 'L' a stroke down and one along.
inline void tiny_font() {
  CHRFONT = ChrFontRec{};
  CHRFONT.COORD[0] = {0, 0};
  CHRFONT.COORD[1] = {1000, 0};
  CHRFONT.COORD[2] = {1000, 1000};
  CHRFONT.COORD[3] = {0, 1000};
  CHRFONT.NUMCOR[0] = {4, 1, 1000};
  CHRFONT.COORD[5] = {250, 0};
  CHRFONT.COORD[6] = {250, 1000};
  CHRFONT.NUMCOR['I'] = {2, 6, 500};
  CHRFONT.COORD[7] = {0, 1000};
  CHRFONT.COORD[8] = {0, 0};
  CHRFONT.COORD[9] = {1000, 0};
  CHRFONT.NUMCOR['L'] = {3, 8, 1000};
  CHRFONT.NUMCOR[' '] = {0, 0, 1000};
}
}  // namespace printtest
