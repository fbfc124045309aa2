/*
 * Checks the drawing-file layer end to end. dgn::write_binary and read_binary fix a byte layout: a
 * 34-byte header, two 16-bit counts, 40-byte strings, 60-byte records of fifteen floats and a
 * 68-byte trailer. read_binary grades cut or miscounted input as short_, error or ok and flags
 * which parts it found. dgn::load_image then moves an Image into the global tables ENTDAT, TXTDAT
 * and CURSTAT: it takes the view only on a fresh load, renumbers strings on a merge, repairs or
 * drops bad records and counts the drops in its report. The ASCII writer and reader, the name
 * helpers and the last-drawing record are checked the same way.
 */
#include <cstring>
#include <filesystem>
#include <limits>

#include "core/entfields.h"
#include "core/pathdir.h"
#include "fixture.h"
#include "platform/dos.h"
#include "platform/le.h"

namespace {
// A quiet NaN to plant in fields that the readers must carry through and the loader must reject.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Every header field gets a distinct non-default value, so ByteLayout can find each one at its
// offset and the round trips notice any field that is lost. The matrix is k*0.125, which makes
// element 5 equal 0.625, the value the fresh-load test expects.
dgn::Image sample() {
  dgn::Image img;
  img.icurlay = 3;
  img.icurfnt = 2;
  img.xorig = -10.5f;
  img.yorig = 20.25f;
  img.scale = 0.5f;
  img.imminch = 1;
  img.texts = {t40("HELLO"), t40("WORLD")};
  img.records = {point(1, 2, 3), text(7, 2), line(0, 0, 1, 5, 5, 2), arc(4, 0.5f, 1.5f)};
  img.has_header = img.has_version = img.has_trailer = true;
  img.version = 12;
  img.i3dsw = 1;
  for (std::size_t k = 0; k < 16; ++k) img.mat3d[k] = static_cast<float>(k) * 0.125f;
  return img;
}

// Records are compared field by field within 1e-4 rather than exactly, so the ASCII round trip,
// whose fields are printed with fixed decimals, can share this check with the binary one.
void expect_same(const dgn::Image& a, const dgn::Image& b) {
  EXPECT_EQ(a.icurlay, b.icurlay);
  EXPECT_EQ(a.icurfnt, b.icurfnt);
  EXPECT_EQ(a.xorig, b.xorig);
  EXPECT_EQ(a.yorig, b.yorig);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.texts, b.texts);
  ASSERT_EQ(a.records.size(), b.records.size());
  for (std::size_t i = 0; i < a.records.size(); ++i)
    for (int n = 1; n <= 15; ++n)
      EXPECT_NEAR(EV(a.records[i], n), EV(b.records[i], n), 1e-4) << i << ":" << n;
  EXPECT_EQ(a.version, b.version);
  EXPECT_EQ(a.i3dsw, b.i3dsw);
  for (std::size_t k = 0; k < 16; ++k) EXPECT_NEAR(a.mat3d[k], b.mat3d[k], 1e-6);
}

// Sizes traced: the header is 34 bytes (two i16, three f32, the unit i16, two i16, three f32).
// Then come the counts (4), two 40-byte strings (80), four records of fifteen 4-byte floats (240)
// and the trailer (68: version i16, I3DSW i16, sixteen f32).
TEST(DrawingBinary, ByteLayout) {
  const auto bytes = dgn::write_binary(sample());
  ASSERT_EQ(bytes.size(), 34u + 4 + 2 * 40 + 4 * 60 + 68);
  le::Reader r(bytes);
  EXPECT_EQ(r.i16(), 3);
  EXPECT_EQ(r.i16(), 2);
  EXPECT_EQ(r.f32(), -10.5f);
  EXPECT_EQ(r.f32(), 20.25f);
  EXPECT_EQ(r.f32(), 0.5f);
  EXPECT_EQ(r.i16(), 1);  // unit
  // The two words and three floats after the unit are never set by sample, so they are written as
  // zeros.
  for (int k = 0; k < 2; ++k) EXPECT_EQ(r.i16(), 0);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(r.f32(), 0.0f);
  EXPECT_EQ(r.i16(), 4);  // NE
  EXPECT_EQ(r.i16(), 2);  // NT
  EXPECT_EQ(r.text(40), fld::pad("HELLO", 40));
  EXPECT_EQ(r.text(40), fld::pad("WORLD", 40));
  EXPECT_EQ(r.f32(), 1.0f);  // record 1, field 1
  // The trailer is the last 68 bytes. The version 12 is stored low byte first, and I3DSW starts
  // two bytes in.
  std::size_t trailer = bytes.size() - 68;
  EXPECT_EQ(bytes[trailer], 12);
  EXPECT_EQ(bytes[trailer + 1], 0);
  EXPECT_EQ(bytes[trailer + 2], 1);  // I3DSW
}

TEST(DrawingBinary, RoundTrip) {
  const dgn::Image img = sample();
  const auto bytes = dgn::write_binary(img);
  dgn::Image back;
  ASSERT_EQ(dgn::read_binary(bytes.data(), bytes.size(), back), dgn::Read::ok);
  expect_same(img, back);
  EXPECT_TRUE(back.has_trailer);
}

// records_end is 38 (header plus counts) + 80 + 240 = 358. Under 38 bytes the result is short_,
// with has_header set once all 34 header bytes are present. From 38 on, a file too short for its
// counted strings and records is an error. A file that stops right after its records is a valid
// version-11 file. One more byte is not a whole version word, but two are. The trailer counts only
// when all 68 bytes are there.
TEST(DrawingBinary, TruncatedFiles) {
  const auto bytes = dgn::write_binary(sample());
  const std::size_t records_end = 38 + 80 + 240;
  const struct {
    std::size_t size;
    dgn::Read want;
    bool header, version, trailer;
  } cases[] = {
      {0, dgn::Read::short_, false, false, false},
      {20, dgn::Read::short_, false, false, false},
      {34, dgn::Read::short_, true, false, false},
      {37, dgn::Read::short_, true, false, false},
      {38, dgn::Read::error, true, false, false},
      {100, dgn::Read::error, true, false, false},
      {records_end - 1, dgn::Read::error, true, false, false},
      {records_end, dgn::Read::ok, true, false, false},  // a version-11 file
      {records_end + 1, dgn::Read::ok, true, false, false},
      {records_end + 2, dgn::Read::ok, true, true, false},
      {bytes.size() - 1, dgn::Read::ok, true, true, false},
      {bytes.size(), dgn::Read::ok, true, true, true},
  };
  for (const auto& c : cases) {
    dgn::Image img;
    EXPECT_EQ(dgn::read_binary(bytes.data(), c.size, img), c.want) << c.size;
    EXPECT_EQ(img.has_header, c.header) << c.size;
    EXPECT_EQ(img.has_version, c.version) << c.size;
    EXPECT_EQ(img.has_trailer, c.trailer) << c.size;
  }
  std::vector<uint8_t> big = bytes;
  big.resize(big.size() + 500, 0xAA);  // bytes past the trailer are not looked at
  dgn::Image img;
  EXPECT_EQ(dgn::read_binary(big.data(), big.size(), img), dgn::Read::ok);
  EXPECT_EQ(img.records.size(), 4u);
}

// The counts are patched straight into offsets 34 and 36. A negative count, or one of 32767, gives
// error rather than short_, even though the rest of the file is whole.
TEST(DrawingBinary, BadCounts) {
  const struct { int16_t ne, nt; } cases[] = {{-1, 0}, {0, -5}, {32767, 0}, {0, 32767}};
  for (const auto& c : cases) {
    auto bytes = dgn::write_binary(sample());
    std::memcpy(&bytes[34], &c.ne, 2);
    std::memcpy(&bytes[36], &c.nt, 2);
    dgn::Image img;
    EXPECT_EQ(dgn::read_binary(bytes.data(), bytes.size(), img), dgn::Read::error) << c.ne << " " << c.nt;
  }
}

// The Tables fixture supplies the global tables. Tests that loop call SetUp again so that each
// case starts from the same state.
struct DrawingLoad : Tables {};

TEST_F(DrawingLoad, FreshLoadTakesViewAndRepairsRecords) {
  dgn::Image img = sample();
  colour_no(img.records[0]) = 0.0f;      // colour 0
  colour_no(img.records[2]) = 20000.0f;  // colour out of range
  pick_mark(img.records[3]) = 1.0f;      // pick mark
  CONFIG.IMMINCH = 0;
  // A fresh load with the third argument false, as for a binary file, and no angle callback.
  // first_new 1 means the loaded records start the table.
  const auto rep = dgn::load_image(img, true, false, nullptr);
  EXPECT_EQ(rep.first_new, 1);
  EXPECT_EQ(ENTDAT.NUMENT, 4);
  EXPECT_EQ(TXTDAT.NUMTXT, 2);
  EXPECT_EQ(str(2), "WORLD");
  EXPECT_EQ(CURSTAT.ICURLAY, 3);
  EXPECT_EQ(CURSTAT.SCALE, 0.5f);
  // The upper-right corner follows from the view just taken: 640*0.5/2 - 10.5 = 149.5 and
  // 350*0.5/2*1.25 + 20.25 = 129.625.
  EXPECT_FLOAT_EQ(CURSTAT.XUR, 640 * 0.5f / 2.0f - 10.5f);
  EXPECT_FLOAT_EQ(CURSTAT.YUR, 350 * 0.5f / 2.0f * 1.25f + 20.25f);
  EXPECT_EQ(CONFIG.IMMINCH, 0);  // the unit of the configuration stays
  // On this load colour 0 and the out-of-range colour are both repaired to 1 and the pick mark is
  // cleared. The ASCII load further down keeps both the pick mark and colour 20000.
  EXPECT_EQ(colour_no(get(1)), 1.0f);
  EXPECT_EQ(colour_no(get(3)), 1.0f);
  EXPECT_EQ(pick_mark(get(4)), 0.0f);
  EXPECT_EQ(line_z2(get(3)), 2.0f);  // version 12: Z kept
  EXPECT_EQ(CURSTAT.I3DSW, 1);
  EXPECT_EQ(CURSTAT.MAT3D[5], 0.625f);
}

// Scales of zero, below zero, 0.00005, 5000 or non-finite leave the view as it was (SCALE 1, XORIG
// 7), while all four records still load.
TEST_F(DrawingLoad, UnusableViewIsNotTaken) {
  const float bad[] = {0.0f, -1.0f, 0.00005f, 5000.0f, kNaN, std::numeric_limits<float>::infinity()};
  for (float s : bad) {
    SetUp();
    CURSTAT.XORIG = 7.0f;
    dgn::Image img = sample();
    img.scale = s;
    dgn::load_image(img, true, false, nullptr);
    EXPECT_EQ(CURSTAT.SCALE, 1.0f) << s;
    EXPECT_EQ(CURSTAT.XORIG, 7.0f) << s;
    EXPECT_EQ(ENTDAT.NUMENT, 4) << s;
  }
  // A NaN origin with a good scale is not taken either: XORIG ends at 0, not NaN.
  SetUp();
  dgn::Image img = sample();
  img.xorig = kNaN;
  dgn::load_image(img, true, false, nullptr);
  EXPECT_EQ(CURSTAT.XORIG, 0.0f);
}

// Five strings are already in the table, so file string k becomes table string 5 + k: 1 becomes 6,
// 3 becomes 8 and 2 becomes 7. first_new is 3 because two records were there before.
TEST_F(DrawingLoad, MergeRenumbersTexts) {
  put_table({text(7, 1), point(0, 0, 0)}, {"A", "B", "C", "D", "E"});
  CURSTAT.ICURLAY = 9;
  dgn::Image img;
  img.has_header = true;
  img.icurlay = 1;
  img.texts = {t40("X"), t40("Y"), t40("Z")};
  img.records = {text(7, 1), text(17, 3), text(27, 2), text(-7, 2)};
  img.has_version = true;
  img.version = 12;
  const auto rep = dgn::load_image(img, false, false, nullptr);
  EXPECT_EQ(rep.first_new, 3);
  EXPECT_EQ(ENTDAT.NUMENT, 6);
  EXPECT_EQ(text_index(get(3)), 6.0f);
  EXPECT_EQ(text_index(get(4)), 8.0f);
  EXPECT_EQ(text_index(get(5)), 7.0f);
  EXPECT_EQ(text_index(get(6)), 2.0f);  // a deleted text is not renumbered
  EXPECT_EQ(TXTDAT.NUMTXT, 8);
  EXPECT_EQ(str(8), "Z");
  EXPECT_EQ(CURSTAT.ICURLAY, 9);  // a merge takes no view
}

// With 199 strings in the table only one more fits, so P takes index 200. Q's record is dropped
// and counted in dropped_texts, apart from the damaged ones.
TEST_F(DrawingLoad, TextIndicesAreChecked) {
  std::vector<std::string> many(199, "OLD");
  put_table({}, many);
  dgn::Image img;
  img.has_header = true;
  img.texts = {t40("P"), t40("Q")};
  img.records = {text(7, 0), text(7, 3), text(7, -2), text(7, kNaN), text(7, 1), text(7, 2), point(1, 1, 1)};
  const auto rep = dgn::load_image(img, false, false, nullptr);
  EXPECT_EQ(rep.dropped_damaged, 4);  // 0, 3 and -2 name no string of the file; NaN is no number
  EXPECT_EQ(rep.dropped_texts, 1);    // string 2 would be the 201st
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(text_index(get(1)), 200.0f);
  EXPECT_EQ(str(200), "P");
  EXPECT_EQ(TXTDAT.NUMTXT, 200);
}

// A non-finite value in any field drops the whole record. Here the point and the line go, leaving
// the text as record 1, followed by the arc.
TEST_F(DrawingLoad, NonFiniteRecordsAreDropped) {
  dgn::Image img = sample();
  point_y(img.records[0]) = kNaN;
  direction(img.records[2]) = -std::numeric_limits<float>::infinity();
  const auto rep = dgn::load_image(img, true, false, nullptr);
  EXPECT_EQ(rep.dropped_damaged, 2);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(type_code(get(1)), 7.0f);
}

// With no version word, Z values are cleared: those of points, of lines (hidden ones too) and the
// arc's centre Z and rotations. Dimension records and deleted records keep their fields, and the
// 3-D state already in CURSTAT is not touched.
TEST_F(DrawingLoad, VersionElevenUpgrade) {
  dgn::Image img = sample();
  Eva blanked_line = line(0, 0, 4, 1, 1, 5);
  set_type(blanked_line, ENT_LINE + ENT_HIDDEN);
  Eva dim = rec(4, {{1, 1}, {2, 2}, {3, 3}, {6, 6}, {11, 9}, {12, 2}});
  Eva deleted = point(0, 0, 8);
  set_type(deleted, -ENT_POINT);
  img.records = {point(1, 2, 3), line(0, 0, 1, 5, 5, 2), arc(4, 0.5f, 1.5f), blanked_line, dim, deleted};
  img.has_version = img.has_trailer = false;  // a file that ends after its records
  CURSTAT.I3DSW = 0;
  CURSTAT.MAT3D[0] = 42.0f;
  dgn::load_image(img, true, false, nullptr);
  EXPECT_EQ(point_z(get(1)), 0.0f);
  EXPECT_EQ(line_z1(get(2)), 0.0f);
  EXPECT_EQ(line_z2(get(2)), 0.0f);
  EXPECT_EQ(arc_cz(get(3)), 0.0f);
  EXPECT_EQ(arc_rotx(get(3)), 0.0f);
  EXPECT_EQ(arc_roty(get(3)), 0.0f);
  EXPECT_EQ(arc_radius(get(3)), 4.0f);  // radius kept
  EXPECT_EQ(line_z2(get(4)), 0.0f);     // blanked lines are lines
  EXPECT_EQ(dim_x2(get(5)), 3.0f);      // dimension data untouched
  EXPECT_EQ(dim_decimals(get(5)), 2.0f);
  EXPECT_EQ(point_z(get(6)), 8.0f);
  EXPECT_EQ(CURSTAT.MAT3D[0], 42.0f);  // 3-D state stays

  // A version word without its trailer counts as version 11 on a fresh load, but a merge
  // takes the version at once.
  const struct {
    bool fresh;
    int16_t version;
    bool trailer;
    int16_t want;
  } versions[] = {{true, 12, false, 11},
                  {true, 12, true, 12},
                  {false, 12, false, 12},
                  {false, 13, false, 11},
                  {true, 10, true, 11}};
  // For binary input on a fresh load, a version word counts only together with its trailer. A
  // merge takes 12 without a trailer, and any other value, such as 13 or 10, falls back to 11.
  for (const auto& v : versions) {
    dgn::Image i;
    i.has_version = true;
    i.version = v.version;
    i.has_trailer = v.trailer;
    EXPECT_EQ(dgn::record_version(i, v.fresh, false), v.want);
  }
}

// Only 0 and 1 are taken as I3DSW; 2 and -1 become 0.
TEST_F(DrawingLoad, ThreeDimensionalSwitchOnlyZeroOrOne) {
  const struct { int16_t in, want; } cases[] = {{0, 0}, {1, 1}, {2, 0}, {-1, 0}};
  for (const auto& c : cases) {
    SetUp();
    dgn::Image img = sample();
    img.i3dsw = c.in;
    dgn::load_image(img, true, false, nullptr);
    EXPECT_EQ(CURSTAT.I3DSW, c.want) << c.in;
  }
  // A NaN in the matrix leaves MAT3D as it was, switches 3-D off and counts once in
  // dropped_damaged.
  SetUp();
  CURSTAT.MAT3D[3] = 5.0f;
  dgn::Image img = sample();
  img.mat3d[0] = kNaN;
  const auto rep = dgn::load_image(img, true, false, nullptr);
  EXPECT_EQ(CURSTAT.MAT3D[3], 5.0f);
  EXPECT_EQ(CURSTAT.I3DSW, 0);
  EXPECT_EQ(rep.dropped_damaged, 1);
}

// Starting from 998 records, only two points fit, loaded in file order (x 0, then x 1), so record
// 1000 has x 1. The other three are counted in dropped_full.
TEST_F(DrawingLoad, FullTableDropsTheRest) {
  ENTDAT.NUMENT = 998;
  dgn::Image img;
  img.has_header = true;
  for (int k = 0; k < 5; ++k) img.records.push_back(point(static_cast<float>(k), 0, 0));
  const auto rep = dgn::load_image(img, false, false, nullptr);
  EXPECT_EQ(ENTDAT.NUMENT, 1000);
  EXPECT_EQ(rep.dropped_full, 3);
  EXPECT_EQ(point_x(get(1000)), 1.0f);
}

// image_of_tables builds a packed copy: the deleted text record and its string are left out, and
// the live text's index becomes 1. The tables themselves keep all three records and both strings.
TEST_F(DrawingLoad, SaveImageLeavesTablesUnpacked) {
  Eva gone = text(-7, 1);
  put_table({gone, text(7, 2), point(1, 1, 1)}, {"DEAD", "LIVE"});
  CURSTAT.I3DSW = 1;
  const dgn::Image img = dgn::image_of_tables();
  ASSERT_EQ(img.records.size(), 2u);
  EXPECT_EQ(text_index(img.records[0]), 1.0f);
  ASSERT_EQ(img.texts.size(), 1u);
  EXPECT_EQ(fld::get_text(img.texts[0]), "LIVE");
  EXPECT_EQ(ENTDAT.NUMENT, 3);  // record numbers held by a command stay valid
  EXPECT_EQ(text_index(get(2)), 2.0f);
  EXPECT_EQ(TXTDAT.NUMTXT, 2);
  ENTDAT.NUMENT = 0;
  TXTDAT.NUMTXT = 0;
  // Empty tables write only the header, the counts and the trailer: 34 + 4 + 68 bytes.
  EXPECT_EQ(dgn::write_binary(dgn::image_of_tables()).size(), 34u + 4 + 68);
}

// The expected lines show the formats. The header is I10, I10, then origin and scale as F10.3, and
// the counts are two I10. Each string is padded to 40. Each record takes two lines: fields 1-6 as
// F12.6 and field 7 as F5.1, then field 8 as F6.1 and fields 9-15 as F10.4. Version and I3DSW
// follow as I10, then the matrix, eight F10.6 to a line. The version line reads 12 though the
// image's version was never set.
TEST(DrawingAscii, LinesAsWritten) {
  dgn::Image img;
  img.icurlay = 1;
  img.icurfnt = 2;
  img.scale = 1.0f;
  img.texts = {t40("NOTE")};
  img.records = {rec(2, {{1, 1.5f}, {2, -0.25f}, {4, 100}, {8, 5}, {9, 1}, {10, -1}, {14, 3}})};
  img.mat3d = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  std::vector<std::string> lines;
  ASSERT_TRUE(dgn::write_ascii(img, lines));
  const std::vector<std::string> want = {
      "         1         2     0.000     0.000     1.000",
      "         1         1",
      fld::pad("NOTE", 40),
      "    1.500000   -0.250000    0.000000  100.000000    0.000000    0.000000  2.0",
      "   5.0    1.0000   -1.0000    0.0000    0.0000    0.0000    3.0000    0.0000",
      "        12",
      "         0",
      "  1.000000  0.000000  0.000000  0.000000  0.000000  1.000000  0.000000  0.000000",
      "  0.000000  0.000000  1.000000  0.000000  0.000000  0.000000  0.000000  1.000000",
  };
  EXPECT_EQ(lines, want);
}

// The origin's F10.3 field gives up decimals before digits: 1234567.5 keeps two and -12345678
// keeps only the point. 1e10 and NaN cannot be written at all, so write_ascii returns false.
// Columns 20-29 hold the X origin, after the two I10 fields.
TEST(DrawingAscii, WideValuesLoseDecimalsNotDigits) {
  const struct {
    float x;
    bool ok;
    const char* field;
  } cases[] = {{12345.678f, true, " 12345.678"},
               {1234567.5f, true, "1234567.50"},
               {-12345678.0f, true, "-12345678."},
               {1e10f, false, ""},
               {kNaN, false, ""}};
  for (const auto& c : cases) {
    dgn::Image img;
    img.xorig = c.x;
    std::vector<std::string> lines;
    EXPECT_EQ(dgn::write_ascii(img, lines), c.ok) << c.x;
    if (c.ok) {
      EXPECT_EQ(lines[0].substr(20, 10), c.field);
      dgn::Image back;
      ASSERT_EQ(dgn::read_ascii(lines, true, back), dgn::Read::ok);
      EXPECT_NEAR(back.xorig, c.x, 0.01);
    }
  }
  // A record field narrows the same way and still reads back exactly.
  dgn::Image img;
  img.records = {point(1e9f, 0, 0)};  // F12.6 still holds it with 2 decimals
  std::vector<std::string> lines;
  ASSERT_TRUE(dgn::write_ascii(img, lines));
  dgn::Image back;
  ASSERT_EQ(dgn::read_ascii(lines, true, back), dgn::Read::ok);
  EXPECT_EQ(EV(back.records[0], 1), 1e9f);
}

TEST(DrawingAscii, RoundTrip) {
  const dgn::Image img = sample();
  std::vector<std::string> lines;
  ASSERT_TRUE(dgn::write_ascii(img, lines));
  dgn::Image back;
  ASSERT_EQ(dgn::read_ascii(lines, true, back), dgn::Read::ok);
  expect_same(img, back);
  dgn::Image merged;
  ASSERT_EQ(dgn::read_ascii(lines, false, merged), dgn::Read::ok);
  EXPECT_FALSE(merged.has_trailer);  // a merge keeps the present 3-D state
}

TEST(DrawingAscii, DamagedFiles) {
  std::vector<std::string> good;
  ASSERT_TRUE(dgn::write_ascii(sample(), good));
  auto with = [&](std::size_t line, const std::string& text) {
    auto l = good;
    l[line] = text;
    return l;
  };
  auto cut = [&](std::size_t n) {
    return std::vector<std::string>(good.begin(), good.begin() + static_cast<long>(n));
  };
  // The sample writes 1 header line, 1 counts line, 2 string lines and 4 records of 2 lines each,
  // so index 12 is the version line. Cutting there leaves a valid version-11 file. A version line
  // without the I3DSW and matrix lines is an error.
  const std::size_t version_line = 4 + 2 * 4;
  const struct {
    const char* what;
    std::vector<std::string> lines;
    dgn::Read want;
  } cases[] = {
      {"empty", {}, dgn::Read::short_},
      {"header only", cut(1), dgn::Read::short_},
      {"a string missing", cut(3), dgn::Read::error},
      {"half a record", cut(5), dgn::Read::error},
      {"no version line", cut(version_line), dgn::Read::ok},
      {"version without 3-D lines", cut(version_line + 1), dgn::Read::error},
      {"letters in a count", with(1, "         4       abc"), dgn::Read::error},
      {"negative count", with(1, "        -4         2"), dgn::Read::error},
      {"asterisks in the header", with(0, "         1         2**********     0.000     1.000"),
       dgn::Read::error},
      {"letters in a record", with(4, "    1.000000xx"), dgn::Read::error},
      {"short record lines read as blanks", with(5, "   5.0"), dgn::Read::ok},
  };
  for (const auto& c : cases) {
    dgn::Image img;
    EXPECT_EQ(dgn::read_ascii(c.lines, true, img), c.want) << c.what;
  }
  // A field that reads as NaN, or 1.0E99, which is too large for a float, comes back as NaN with
  // the result ok.
  dgn::Image img;
  ASSERT_EQ(dgn::read_ascii(with(4, "         NaN    2.000000    3.000000"), true, img), dgn::Read::ok);
  EXPECT_TRUE(std::isnan(EV(img.records[0], 1)));  // left for the loader to drop
  ASSERT_EQ(dgn::read_ascii(with(4, "      1.0E99"), true, img), dgn::Read::ok);
  EXPECT_TRUE(std::isnan(EV(img.records[0], 1)));
}

// count_angles only sums the num it is called with, so the test can see how many angles load_image
// handed over.
int normalised = 0;
void count_angles(int16_t num, float&, float&) { normalised += num; }

// A merge with the third argument true, as for an ASCII file. Two of the six records are dropped,
// the radius-0 arc among them. The pick mark stays, colour 0.2 is repaired to 1 like colour 0, and
// colour 20000 is kept.
TEST_F(DrawingLoad, AsciiArcsAndColours) {
  dgn::Image img;
  img.has_header = true;
  Eva picked = point(0, 0, 0);
  pick_mark(picked) = 1.0f;
  colour_no(picked) = 0.2f;
  Eva wide = point(0, 0, 0);
  colour_no(wide) = 20000.0f;
  img.records = {arc(0, 0, 1), arc(1, 2, 2), line(0, 0, 0, 1, 0, 0), arc(1, 0, 1), picked, wide};
  img.has_version = true;
  img.version = 12;
  normalised = 0;
  dgn::load_image(img, false, true, count_angles);
  EXPECT_EQ(ENTDAT.NUMENT, 4);
  EXPECT_EQ(type_code(get(1)), 2.0f);  // the line after a radius-0 arc is the first new record
  EXPECT_EQ(normalised, 2);
  EXPECT_EQ(pick_mark(get(3)), 1.0f);  // the pick mark stays as read
  EXPECT_EQ(colour_no(get(3)), 1.0f);  // colour 0 repaired
  EXPECT_EQ(colour_no(get(4)), 20000.0f);
  EXPECT_EQ(dgn::record_version(img, true, true), 12);
  img.version = 7;
  EXPECT_EQ(dgn::record_version(img, true, true), 7);  // any value; only 11 converts
}

// ascii_name drops trailing blanks and replaces whatever follows the last dot of the final path
// part with ASC, adding .ASC when that part has no dot. A dot in a directory name does not count.
TEST(DrawingNames, AsciiNameNeverTheDrawing) {
  const struct {
    const char* drw;
    const char* want;
  } cases[] = {{"PART.DGN", "PART.ASC"},
               {"part.dgn   ", "part.ASC"},
               {"PART", "PART.ASC"},
               {"PART.DWG", "PART.ASC"},
               {"C:\\A.B\\PART", "C:\\A.B\\PART.ASC"},
               {"X.DGNOLD", "X.ASC"}};
  for (const auto& c : cases) EXPECT_EQ(dgn::ascii_name(c.drw), c.want) << c.drw;
}

// full_name prefixes GEOPATH only when IGEOPATH is set, and only for the DRAW and PRINT kinds, not
// CONFIG. A name that already holds a backslash gets no prefix. The 7 + 58 = 65 characters come
// back whole.
TEST(DrawingNames, GeometryPathAndMessages) {
  PATHDIR = PathDirRec{};
  fld::set_text(PATHDIR.GEOPATH, "C:\\GEO\\");
  EXPECT_EQ(dgn::full_name("DRAW", "PART.DGN"), "PART.DGN");  // switch off
  PATHDIR.IGEOPATH = 1;
  EXPECT_EQ(dgn::full_name("DRAW", "PART.DGN"), "C:\\GEO\\PART.DGN");
  EXPECT_EQ(dgn::full_name("PRINT", "PART.DGN"), "C:\\GEO\\PART.DGN");
  EXPECT_EQ(dgn::full_name("CONFIG", "CAD.CFG"), "CAD.CFG");
  EXPECT_EQ(dgn::full_name("DRAW", "SUB\\PART.DGN"), "SUB\\PART.DGN");
  const std::string long_name(58, 'N');
  EXPECT_EQ(dgn::full_name("DRAW", long_name).size(), 65u);  // held in full, never cut

  // PATHGEO works in place on a 60-character field. 7 + 8 characters fit and ret is 0. 7 + 55 = 62
  // do not, so ret is -1 and the field is left as it was.
  std::array<char, 60> f;
  fld::set_text(f, "PART.DGN");
  int16_t ret = 5;
  PATHGEO(f, ret);
  EXPECT_EQ(ret, 0);
  EXPECT_EQ(fld::get_text(f), "C:\\GEO\\PART.DGN");
  fld::set_text(f, std::string(55, 'L'));
  PATHGEO(f, ret);
  EXPECT_EQ(ret, -1);  // would not fit: refused, not cut
  EXPECT_EQ(fld::get_text(f), std::string(55, 'L'));

  // The message is padded to 60 characters. Between the quotes it shows three blanks, then the
  // name cut or padded to 25 characters.
  const std::string m = dgn::not_found_text("C:\\DRAWINGS\\A_VERY_LONG_NAME.DGN");
  EXPECT_EQ(m.size(), 60u);
  EXPECT_EQ(fld::rtrim(m), "FILE :\"   C:\\DRAWINGS\\A_VERY_LONG_N\" NOT FOUND !");
  EXPECT_EQ(fld::rtrim(dgn::not_found_text("X.DGN")), "FILE :\"   X.DGN                    \" NOT FOUND !");
  PATHDIR = PathDirRec{};
}

// Runs in a new temporary directory, so no LSTDGN.REC from elsewhere is found. The drawing file is
// made before the record is written, and the record is exactly the 60-byte field.
TEST(DrawingNames, LastDrawingRecord) {
  namespace fs = std::filesystem;
  const fs::path old = fs::current_path();
  char tmpl[] = "/tmp/dmLstXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  fs::current_path(tmpl);
  std::array<char, 60> name;
  EXPECT_FALSE(dgn::read_last_drawing(name));
  fld::set_text(name, "PARTS\\BRACKET.DGN");
  fs::create_directory("PARTS");
  ASSERT_TRUE(dos::write_file("PARTS\\BRACKET.DGN", {}));
  ASSERT_TRUE(dgn::write_last_drawing(name));
  EXPECT_EQ(fs::file_size("LSTDGN.REC"), 60u);
  std::array<char, 60> back{};
  ASSERT_TRUE(dgn::read_last_drawing(back));
  EXPECT_EQ(back, name);
  // One written by an editor, shorter than the field, is not a record of the name.
  std::vector<uint8_t> edited = {'A', '.', 'D', 'G', 'N', '\r', '\n'};
  ASSERT_TRUE(dos::write_file("lstdgn.rec", edited));
  // After a failed read, back still holds the name it had before.
  EXPECT_FALSE(dgn::read_last_drawing(back));
  EXPECT_EQ(back, name);
  fs::current_path(old);
  fs::remove_all(tmpl);
}
}  // namespace

namespace {
// Seed files made by a separate writer: the readers agree with the layout as documented.
TEST(DrawingSeeds, IndependentlyWrittenFilesRead) {
  // Seed files under fuzz/corpus in the source tree, read both as a binary drawing and as ASCII
  // lines.
  const std::string dir = std::string(DRAFTMILL_SOURCE_DIR) + "/fuzz/corpus/";
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(dos::read_file(dir + "dgn/small.dgn", bytes));
  dgn::Image img;
  ASSERT_EQ(dgn::read_binary(bytes.data(), bytes.size(), img), dgn::Read::ok);
  EXPECT_EQ(img.icurlay, 3);
  EXPECT_EQ(img.xorig, -10.0f);
  EXPECT_EQ(img.scale, 0.5f);
  ASSERT_EQ(img.texts.size(), 2u);
  EXPECT_EQ(fld::get_text(img.texts[1]), "WORLD");
  ASSERT_EQ(img.records.size(), 4u);
  EXPECT_EQ(EV(img.records[2], 7), 3.0f);
  EXPECT_EQ(img.i3dsw, 1);
  EXPECT_EQ(img.mat3d[15], 1.0f);

  std::vector<std::string> lines;
  ASSERT_TRUE(dos::read_lines(dir + "dgn_ascii/small.asc", lines));
  ASSERT_EQ(dgn::read_ascii(lines, true, img), dgn::Read::ok);
  ASSERT_EQ(img.records.size(), 3u);
  EXPECT_EQ(EV(img.records[1], 6), 2.0f);
  EXPECT_EQ(EV(img.records[2], 9), 0.3f);
  EXPECT_EQ(fld::get_text(img.texts[0]), "NOTE");
  ASSERT_TRUE(dos::read_lines(dir + "dgn_ascii/lf.asc", lines));
  EXPECT_EQ(dgn::read_ascii(lines, true, img), dgn::Read::ok);
  ASSERT_TRUE(dos::read_lines(dir + "dgn_ascii/version11.asc", lines));
  ASSERT_EQ(dgn::read_ascii(lines, true, img), dgn::Read::ok);
  // Read fresh as ASCII, version11.asc must come out as record version 11.
  EXPECT_EQ(dgn::record_version(img, true, true), 11);
}
}  // namespace
