// Texts and dimensions on the page: the screen's stroke rule and dimension construction, with
// the print's own barbs, the string table's bounds and the millimetre offsets in inch drawings.
#include <cmath>

#include "fixture.h"
#include "platform/fields.h"

using namespace printtest;

namespace {
struct StrokeCase {
  const char* name;
  const char* str;
  float ang;
  Recs expected;
};
class Stroke : public WorkDir, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(Stroke, CentredOnItsPosition) {
  tiny_font();
  page(0, 0, 10);
  DINIT("DUMPFILE.TMP");
  prnt::reset_page_clip();
  PRNTREAL(GetParam().str, 50, 50, GetParam().ang, 1.0f, 1);
  DFINIS();
  Recs r = body(dump_records());
  r.pop_back();
  EXPECT_EQ(r, GetParam().expected);
}

const StrokeCase kStrokes[] = {
    {"one_glyph", "I", 0.0f, {{-500, 500}, {500, 600}}},
    {"trailing_blanks_do_not_count", "I   ", 0.0f, {{-500, 500}, {500, 600}}},
    {"leading_blanks_shift_the_strokes", "  I", 0.0f, {{-600, 500}, {600, 600}}},
    {"two_glyphs", "LI", 0.0f, {{-425, 600}, {425, 500}, {-425, 500}, {525, 500}, {-550, 500}, {550, 600}}},
    {"upward", "I", static_cast<float>(PI_D() / 2), {{-500, 500}, {400, 500}}},
    // A glyph of width 0 is drawn as the box of code 0.
    {"missing_glyph", "?", 0.0f, {{-450, 500}, {550, 500}, {-550, 500}, {550, 600}, {-550, 600}, {450, 600}}},
};
INSTANTIATE_TEST_SUITE_P(Print, Stroke, ::testing::ValuesIn(kStrokes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, TextsWhoseStringIsNotInTheTablePrintNothing) {
  tiny_font();
  page(0, 0, 10);
  fld::set_text(TXTDAT.TXTSTR[0], "I");
  fld::set_text(TXTDAT.TXTSTR[1], "L");
  fld::set_text(TXTDAT.TXTSTR[2], "LLLL");  // beyond the count: not a string of this drawing
  TXTDAT.NUMTXT = 2;
  auto text = [](float idx) { return rec(7, {{1, idx}, {5, 50}, {6, 50}, {9, 1}}); };
  EXPECT_EQ(print_records({text(0), text(3), text(250), text(-1), text(40000)}), (Recs{{30, 10}}));
  EXPECT_EQ(print_records({text(1.4f)}), (Recs{{-500, 500}, {500, 600}, {530, 10}}));
}

TEST_F(WorkDir, HorizontalDimensionInMillimetres) {
  tiny_font();
  page(-10, -10, 10);
  const Eva d =
      rec(4, {{1, 0}, {2, 0}, {3, 50}, {4, 0}, {5, 20}, {6, 10}, {9, 0.25f}, {10, 0}, {11, 50}, {12, 2}});
  Recs r = print_records({d});
  ASSERT_GE(r.size(), 14u);
  r.resize(14);
  EXPECT_EQ(r, (Recs{{-100, 120},
                     {100, 210},  // extension lines: 2 mm gap, 1 mm past
                     {-600, 120},
                     {600, 210},
                     {-100, 200},
                     {600, 200},  // dimension line
                     {-100, 200},
                     {114, 204},  // barbs of 1.5 mm, both always printed
                     {-100, 200},
                     {114, 196},
                     {-600, 200},
                     {586, 196},
                     {-600, 200},
                     {586, 204}}));
}

TEST_F(WorkDir, InchDimensionOffsetsAreMillimetres) {
  tiny_font();
  CONFIG.IMMINCH = 1;
  page(-1, -1, 254);
  const Eva d =
      rec(4, {{1, 0}, {2, 0}, {3, 2}, {4, 0}, {5, 1}, {6, 1}, {9, 0.01f}, {10, 0}, {11, 2}, {12, 2}});
  const Recs r = print_records({d});
  ASSERT_GE(r.size(), 2u);
  EXPECT_EQ(r[0], Rec(-254, 274));  // 2 / 25.4 inch above the point
  EXPECT_EQ(r[1], Rec(254, 518));   // 1 / 25.4 inch past the dimension line
}

TEST_F(WorkDir, AngleDimensionArcIsPrintedAsChords) {
  tiny_font();
  page(-10, -10, 10);
  // Vertex (0, 0), legs through (10, 0) and (0, 10), arc through (5, 5).
  const Eva d =
      rec(5, {{1, 10}, {2, 0}, {3, 0}, {4, 10}, {5, 5}, {6, 5}, {9, 0.25f}, {10, 0}, {13, 0}, {11, 90}});
  const Recs r = print_records({d});
  const double radius = 10.0 * std::hypot(5.0, 5.0);
  // After the two extension lines: 11 chords (10 dots per unit x pi/2 x 7.07 / 10).
  ASSERT_GE(r.size(), 4u + 22u);
  for (std::size_t k = 4; k < 26; ++k)
    EXPECT_NEAR(std::hypot(std::abs(r[k].first) - 100.0, std::abs(r[k].second) - 100.0), radius, 1.0) << k;
  EXPECT_EQ(r[4], Rec(-171, 100));   // from the foot on the first leg
  EXPECT_EQ(r[25], Rec(100, 171));   // to the foot on the second
  EXPECT_EQ(r[26], Rec(-171, 100));  // then the arrowheads
}

TEST_F(WorkDir, AngleDimensionArcIsSolidWhateverTheCharacterSize) {
  tiny_font();
  page(-10, -10, 10);
  // A character size of 2.0 in field 9 would read as the dashed style.
  const Eva d =
      rec(5, {{1, 10}, {2, 0}, {3, 0}, {4, 10}, {5, 5}, {6, 5}, {9, 2.0f}, {10, 0}, {13, 0}, {11, 90}});
  const Recs r = print_records({d});
  ASSERT_GE(r.size(), 26u);
  for (std::size_t k = 4; k < 26; k += 2) {
    EXPECT_LT(r[k].first, 0) << k;  // each chord a solid line of two records
    EXPECT_GT(r[k].second, 0) << k;
    EXPECT_GT(r[k + 1].first, 0) << k;
  }
  EXPECT_EQ(r[25], Rec(100, 171));
}

TEST_F(WorkDir, DimensionPartlyOffThePageKeepsItsClippedParts) {
  tiny_font();
  page(-10, -10, 10);
  PRNTSTAT.PRXUR = 30.0f;  // the page ends at x 30
  const Eva d =
      rec(4, {{1, 0}, {2, 0}, {3, 50}, {4, 0}, {5, 20}, {6, 10}, {9, 0.25f}, {10, 0}, {11, 50}, {12, 2}});
  Recs r = print_records({d});
  ASSERT_GE(r.size(), 6u);
  r.resize(6);
  // The second extension line is gone; the dimension line ends at the page edge.
  EXPECT_EQ(r, (Recs{{-100, 120}, {100, 210}, {-100, 200}, {400, 200}, {-100, 200}, {114, 204}}));
}
}  // namespace
