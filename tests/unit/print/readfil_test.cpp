// The print program's drawing reader: what a file gives the tables, the text-string bounds,
// the view and unit it takes, and files that end early.
#include <vector>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "fixture.h"
#include "platform/fields.h"
#include "platform/screen.h"

using namespace printtest;

namespace {
// Builds a 40-character text field from a string through fld::set_text, so the strings in the file
// are stored the same way the reader later returns them from TXTDAT.
dgn::Text40 t40(const std::string& s) {
  dgn::Text40 t;
  fld::set_text(t, s);
  return t;
}

// Every drawing made here has the same view: layer 2, origin (3, 4), scale 2, inch units and an
// identity 3-D matrix. Tests check CURSTAT against these numbers, so changing one means changing
// those checks too.
dgn::Image image(std::vector<Eva> recs, std::vector<std::string> texts = {}) {
  dgn::Image img;
  img.icurlay = 2;
  img.xorig = 3.0f;
  img.yorig = 4.0f;
  img.scale = 2.0f;
  img.imminch = 1;
  for (const auto& t : texts) img.texts.push_back(t40(t));
  img.records = std::move(recs);
  MATINI(img.mat3d);
  return img;
}

// A nonzero cut shortens the written file to that many bytes, which gives a drawing that ends
// early. A cut of 0 writes the whole file.
void save(const dgn::Image& img, std::size_t cut = 0) {
  std::vector<uint8_t> b = dgn::write_binary(img);
  if (cut) b.resize(cut);
  write_bytes("D.DGN", std::string(b.begin(), b.end()));
}

// Reads the 80 cells of one screen row and drops trailing blanks, so a message can be compared
// exactly. Row 24 is where the read error shows.
std::string screen_row(int16_t row) {
  std::string s;
  for (int c = 0; c < 80; ++c) s.push_back(static_cast<char>(scr::cell_char(c, row)));
  return std::string(fld::rtrim(s));
}

// Field 1 is the index of the record's string in the file, counted from 1. text(200) maps to
// TXTSTR[199].
Eva text(float idx) { return rec(7, {{1, idx}, {5, 1}, {6, 1}, {9, 0.3f}}); }

// Sets the 40-column text mode before reading. st starts at 99 so a pass shows that READFIL set
// it: 0 on success, -1 for a bad file.
int16_t read(const char* name = "D.DGN") {
  QSMODE(scr::MODE_TEXT40);
  int16_t st = 99;
  READFIL(name, st);
  return st;
}

TEST_F(WorkDir, TakesViewUnitAndRecords) {
  Eva l = line(0, 0, 5, 5);
  colour_no(l) = 0.0f;  // no colour: repaired to 1
  save(image({l, rec(1, {{1, 2}, {2, 3}})}, {"HELLO"}));
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(TXTDAT.NUMTXT, 1);
  EXPECT_EQ(CONFIG.IMMINCH, 1);
  EXPECT_FLOAT_EQ(CURSTAT.XORIG, 3.0f);
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 2.0f);
  Eva e;
  GETENT(1, e);
  EXPECT_FLOAT_EQ(colour_no(e), 1.0f);
}

TEST_F(WorkDir, TextsOnlyWithAStringOfTheirFile) {
  save(image({text(1), text(2), text(0), text(3), text(250), line(0, 0, 1, 1)}, {"AB", "C"}));
  EXPECT_EQ(read(), 0);
  // Only indexes 1 and 2 name a string, so texts 0, 3 and 250 are dropped. The line is kept and
  // becomes record 3.
  EXPECT_EQ(TXTDAT.NUMTXT, 2);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  Eva e;
  GETENT(2, e);
  EXPECT_FLOAT_EQ(text_index(e), 2.0f);
  GETENT(3, e);
  EXPECT_FLOAT_EQ(type_code(e), 2.0f);
}

TEST_F(WorkDir, AtMost200Strings) {
  std::vector<std::string> strings;
  for (int k = 1; k <= 205; ++k) strings.push_back("T" + std::to_string(k));
  // 205 strings are offered and only the first 200 are taken. text(201) then names no string, so
  // only text(200) stays.
  save(image({text(200), text(201)}, strings));
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(TXTDAT.NUMTXT, 200);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(fld::get_text(TXTDAT.TXTSTR[199]), "T200");
}

TEST_F(WorkDir, ViewThatCannotBeUsedIsNotTaken) {
  dgn::Image img = image({line(0, 0, 1, 1)});
  img.scale = 0.0f;
  save(img);
  EXPECT_EQ(read(), 0);
  // Scale 0 rejects the whole view, so XORIG stays 0 rather than the file's 3.
  EXPECT_FLOAT_EQ(CURSTAT.SCALE, 0.0f);
  EXPECT_FLOAT_EQ(CURSTAT.XORIG, 0.0f);
}

TEST_F(WorkDir, ThreeDViewOfTheFile) {
  dgn::Image img = image({line(0, 0, 1, 1)});
  img.has_trailer = true;
  img.i3dsw = 1;
  img.mat3d[0] = 0.0f;
  save(img);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(CURSTAT.I3DSW, 1);
  EXPECT_FLOAT_EQ(CURSTAT.MAT3D[0], 0.0f);
}

TEST_F(WorkDir, VersionElevenFileIsUpgradedAndPlan) {
  CURSTAT.I3DSW = 1;
  Eva l = line(0, 0, 1, 1);
  line_z1(l) = 7.0f;
  dgn::Image img = image({l});
  save(img, dgn::HEADBYTES + 4 + 60);  // no version word, no trailer
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(CURSTAT.I3DSW, 0);
  Eva e;
  GETENT(1, e);
  EXPECT_FLOAT_EQ(line_z1(e), 0.0f);
}

TEST_F(WorkDir, EndInsideTheHeaderIsAnEmptyDrawing) {
  // A file cut after 20 bytes, inside the header, still reads with status 0, unlike the cuts in
  // BadFile.
  save(image({line(0, 0, 1, 1)}), 20);
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
}

TEST_F(WorkDir, RecordsBeyondTheTableAreDropped) {
  // With room for three records, the first three are kept in file order; the third's X2 of 3 shows
  // this.
  CONFIG.MAXENT = 3;
  save(image({line(0, 0, 1, 1), line(0, 0, 2, 2), line(0, 0, 3, 3), line(0, 0, 4, 4), line(0, 0, 5, 5)}));
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  Eva e;
  GETENT(3, e);
  EXPECT_FLOAT_EQ(line_x2(e), 3.0f);
}

struct VersionCase {
  const char* name;
  int16_t version;
  std::size_t cut_trailer;  // bytes of the trailer cut off the end
  int16_t i3dsw;            // as taken
  float z;                  // the line's start Z as loaded
};
class Version : public WorkDir, public ::testing::WithParamInterface<VersionCase> {};

TEST_P(Version, TakesTheTrailerOnlyOfAKnownVersion) {
  const VersionCase& c = GetParam();
  Eva l = line(0, 0, 1, 1);
  line_z1(l) = 7.0f;
  dgn::Image img = image({l});
  img.has_trailer = true;
  img.i3dsw = 1;
  std::vector<uint8_t> b = dgn::write_binary(img);
  // The version word opens the trailer and is patched low byte first. Any cut_trailer is taken off
  // after the patch.
  const std::size_t vpos = b.size() - dgn::TRAILBYTES;
  b[vpos] = static_cast<uint8_t>(c.version & 0xff);
  b[vpos + 1] = static_cast<uint8_t>((c.version >> 8) & 0xff);
  b.resize(b.size() - c.cut_trailer);
  write_bytes("D.DGN", std::string(b.begin(), b.end()));
  // Starting at 1 means a case that expects 0 proves the reader cleared I3DSW rather than left it.
  CURSTAT.I3DSW = 1;
  EXPECT_EQ(read(), 0);
  EXPECT_EQ(CURSTAT.I3DSW, c.i3dsw);
  Eva e;
  GETENT(1, e);
  EXPECT_FLOAT_EQ(line_z1(e), c.z);
}

// Only 12 with a whole trailer keeps the line's Z of 7. A version-11 trailer keeps I3DSW but
// flattens Z, and every other case gives plan.
const VersionCase kVersions[] = {
    {"twelve", 12, 0, 1, 7.0f},
    {"eleven_with_trailer", 11, 0, 1, 0.0f},
    {"thirteen_counts_as_eleven", 13, 0, 0, 0.0f},
    {"zero_counts_as_eleven", 0, 0, 0, 0.0f},
    {"negative_counts_as_eleven", -12, 0, 0, 0.0f},
    {"trailer_cut_short", 12, 10, 0, 0.0f},
};
INSTANTIATE_TEST_SUITE_P(Print, Version, ::testing::ValuesIn(kVersions),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::size_t cut;  // 0: no file at all
};
class BadFile : public WorkDir, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFile, MessageAndNothingLoaded) {
  if (GetParam().cut) save(image({line(0, 0, 1, 1), line(1, 1, 2, 0)}, {"AB"}), GetParam().cut);
  EXPECT_EQ(read(), -1);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
  EXPECT_EQ(TXTDAT.NUMTXT, 0);
  EXPECT_EQ(screen_row(24), "ERROR ENCOUNTERED READING THIS FILE, CAN NOT CONTINUE");
}

// inside_the_strings ends 10 bytes into the one 40-byte string. inside_the_records ends past that
// string and one 60-byte record, 30 bytes into the second.
const BadCase kBad[] = {{"missing", 0},
                        {"inside_the_strings", dgn::HEADBYTES + 4 + 10},
                        {"inside_the_records", dgn::HEADBYTES + 4 + 40 + 60 + 30}};
INSTANTIATE_TEST_SUITE_P(Print, BadFile, ::testing::ValuesIn(kBad),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
