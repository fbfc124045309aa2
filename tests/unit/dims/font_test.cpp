// Machineable fonts: reading glyphs of the indexed form, the drawing-record form written from a
// drawing and read back, placing glyph points, recognising the indexed fonts by name, and the
// shipped font.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "drafting/fntfile.h"
#include "drafting/textent.h"
#include "platform/dos.h"
#include "platform/le.h"

namespace {

// An indexed font whose code 65 holds a move to (0, 0.5), a stroke to (1, 1) and width 1.2.
std::vector<uint8_t> small_font(bool cut_short = false) {
  le::Writer w;
  w.text("ABCDE", 5);
  w.i16(7);
  for (int k = 1; k <= 256; ++k) w.f32(k == 65 ? 3.0f : 0.0f);
  w.f32(99.0f), w.f32(99.0f);  // positions 1-2 belong to nobody
  w.f32(0.0f), w.f32(1.2f);    // position 3: skipped value, width
  w.f32(1.0f), w.f32(0.5f), w.f32(0.0f);
  w.f32(2.0f), w.f32(1.0f), w.f32(1.0f);
  w.f32(3.0f), w.f32(-20.0f), w.f32(2.0f);  // a Y below -10 counts as 0
  if (!cut_short) w.f32(0.0f);
  return w.release();
}

TEST(IndexFont, ReadsAGlyphByItsIndexEntry) {
  fnt::IndexGlyph g;
  fnt::index_glyph(small_font(), 65, g);
  ASSERT_TRUE(g.complete);
  EXPECT_FLOAT_EQ(g.width, 1.2f);
  ASSERT_EQ(g.steps.size(), 3u);
  EXPECT_FLOAT_EQ(g.steps[0].pen, 1.0f);
  EXPECT_FLOAT_EQ(g.steps[0].x, 0.0f);
  EXPECT_FLOAT_EQ(g.steps[0].y, 0.5f);
  EXPECT_FLOAT_EQ(g.steps[1].x, 1.0f);
  EXPECT_FLOAT_EQ(g.steps[2].y, 0.0f);
}

TEST(IndexFont, BadFilesGiveNoGlyphAndNoCrash) {
  fnt::IndexGlyph g;
  fnt::index_glyph(small_font(true), 65, g);  // ends inside the glyph
  EXPECT_FALSE(g.complete);
  EXPECT_EQ(g.steps.size(), 3u);
  fnt::index_glyph(small_font(), 66, g);  // entry 0: no glyph
  EXPECT_FALSE(g.complete);
  EXPECT_TRUE(g.steps.empty());
  std::vector<uint8_t> f = small_font();
  const float huge = 3.0e9f, nan = std::nanf("");
  std::memcpy(&f[7 + 64 * 4], &huge, 4);
  fnt::index_glyph(f, 65, g);
  EXPECT_FALSE(g.complete);
  std::memcpy(&f[7 + 64 * 4], &nan, 4);
  fnt::index_glyph(f, 65, g);
  EXPECT_FALSE(g.complete);
  fnt::index_glyph(std::vector<uint8_t>(100, 0), 65, g);
  EXPECT_FALSE(g.complete);
}

TEST(DrawFont, RecordsComeBackAsWritten) {
  std::vector<fnt::DrawRec> recs(2);
  for (int k = 0; k < 9; ++k) recs[0].f[k] = static_cast<float>(k + 1), recs[1].f[k] = -static_cast<float>(k);
  const float mat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const auto bytes = fnt::draw_file(recs, 1, mat);
  EXPECT_EQ(bytes.size(), 2u + 2 * 36 + 2 + 66);
  std::vector<fnt::DrawRec> back;
  ASSERT_TRUE(fnt::draw_records(bytes, back));
  ASSERT_EQ(back.size(), 2u);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(back[1].f[k], recs[1].f[k]);
  // A count beyond the records present keeps those that are whole.
  std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + 2 + 36 + 10);
  EXPECT_FALSE(fnt::draw_records(cut, back));
  EXPECT_EQ(back.size(), 1u);
}

TEST(FontPlacement, ScalesSlantsAndTurns) {
  fnt::Setting s;
  s.h = 10, s.q = 2, s.x0 = 100, s.y0 = 50;
  float x = 0, y = 0;
  fnt::place(s, 1e-5, 1, 1, x, y);
  EXPECT_NEAR(x, 120.0f, 1e-4);
  EXPECT_NEAR(y, 60.0f, 1e-4);
  s.q = 1, s.slant = std::atan(1.0);  // 45 degrees: x moves by y
  fnt::place(s, 1e-5, 0, 1, x, y);
  EXPECT_NEAR(x, 110.0f, 1e-4);
  s.slant = 0, s.angle = std::atan(1.0) * 2, s.a = 5;  // turned a quarter, advanced 5
  fnt::place(s, 1e-5, 1, 0, x, y);
  EXPECT_NEAR(x, 100.0f, 1e-4);
  EXPECT_NEAR(y, 65.0f, 1e-4);
  s.a = 0;
  fnt::place(s, 1e-5, 0, 0, x, y);  // the origin is only moved
  EXPECT_FLOAT_EQ(x, 100.0f);
  EXPECT_FLOAT_EQ(y, 50.0f);
}

TEST(FontNames, IndexedFontsAreKnownByTheirOwnName) {
  struct Case {
    const char* file;
    const char* name;
    bool indexed;
  } cases[] = {
      {"C:\\CAD\\FONTS\\HELV.FNT", "HELV.FNT", true},
      {"FONTS\\ROMAN.FNT", "ROMAN.FNT", true},
      {"fonts\\gothic.fnt", "gothic.fnt", true},
      {"FONTS\\MYLETTER.FNT", "MYLETTER.FNT", false},
      {"SPEC.FNT", "SPEC.FNT", true},
      {"D:\\A_VERY_LONG_DIRECTORY_NAME_THAT_GOES_ON\\AND_ON_AND_ON\\SCRIPT.FNT", "SCRIPT.FNT", true},
      // Names are held in full: only the first 12 characters of these match a supplied font.
      {"FONTS\\ROMAN.FNT    2", "ROMAN.FNT    2", false},
      {"FONTS\\GOTHIC.FNT  OLD", "GOTHIC.FNT  OLD", false},
      {"FONTS\\MYLETTERS12.FNT", "MYLETTERS12.FNT", false},
  };
  for (const auto& c : cases) {
    const std::string name = textent::font_name(c.file);
    EXPECT_EQ(name, c.name) << c.file;
    EXPECT_EQ(textent::shown_name(c.file), (std::string(c.name) + std::string(12, ' ')).substr(0, 12))
        << c.file;
    EXPECT_EQ(textent::indexed_font(name), c.indexed) << c.file;
  }
}

TEST(ShippedFont, EveryPrintableCodeHasAGlyphStartingWithAMove) {
  std::vector<uint8_t> file;
  ASSERT_TRUE(dos::read_file(DRAFTMILL_DATA_DIR "/FONTS/ROMAN.FNT", file));
  for (int c = 32; c <= 126; ++c) {
    fnt::IndexGlyph g;
    fnt::index_glyph(file, c, g);
    EXPECT_TRUE(g.complete) << c;
    EXPECT_GT(g.width, 0.0f) << c;
    if (c != 32) {
      ASSERT_FALSE(g.steps.empty()) << c;
      EXPECT_EQ(g.steps[0].pen, 1.0f) << c;
    }
    for (const auto& s : g.steps) EXPECT_TRUE(s.y >= -0.5f && s.y <= 1.5f && s.x >= 0.0f && s.x <= 2.0f) << c;
  }
}

// The supplied fonts, each glyph inside its cell: from half a height left of the start point to
// two heights right of it, from 0.6 below the baseline to 1.5 above.
TEST(ShippedFont, EverySuppliedFontHasAGlyphInItsCellForEveryPrintableCode) {
  for (const char* font : {"ENGLISH", "ROMAN", "GOTHIC", "HELV", "SCRIPT", "SPEC"}) {
    std::vector<uint8_t> file;
    ASSERT_TRUE(dos::read_file(std::string(DRAFTMILL_DATA_DIR "/FONTS/") + font + ".FNT", file)) << font;
    fnt::IndexGlyph blank;
    fnt::index_glyph(file, 32, blank);
    EXPECT_TRUE(blank.complete && blank.steps.empty() && blank.width > 0.0f) << font;
    int drawn = 0;
    for (int c = 33; c <= 126; ++c) {
      fnt::IndexGlyph g;
      fnt::index_glyph(file, c, g);
      EXPECT_TRUE(g.complete) << font << ' ' << c;
      EXPECT_GT(g.width, 0.0f) << font << ' ' << c;
      if (g.steps.empty()) continue;
      ++drawn;
      EXPECT_EQ(g.steps[0].pen, 1.0f) << font << ' ' << c;
      for (const auto& st : g.steps) {
        EXPECT_TRUE(st.pen == 1.0f || st.pen == 2.0f) << font << ' ' << c;
        EXPECT_TRUE(st.x >= -0.5f && st.x <= 2.0f && st.y >= -0.6f && st.y <= 1.5f)
            << font << ' ' << c << ": " << st.x << ", " << st.y;
      }
    }
    EXPECT_EQ(drawn, 126 - 33 + 1) << font;
  }
}

}  // namespace
