// The offset ring kernel on records in memory, without a table or a screen: squares, a notch
// that splits the inward offset into two regions, arc contours, and the refusals. Each ring is
// judged against the true offset (tests/geocheck, polygon offsetting by Clipper).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/entfields.h"
#include "core/records.h"
#include "toolpath/offset_ring.h"
#include "offset_judge.h"
#include "tests/geocheck/geocheck.h"
#include "tests/support/records.h"

namespace {
using testsupport::arc;
using testsupport::line;
using testsupport::polygon;
constexpr float PI = 3.14159265f;

std::vector<Eva> square() { return polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }

// A 40 by 20 block with a slot 2 wide from the top edge down to 3 above the bottom: inward by 2
// the neck below the slot closes and the offset is two regions.
std::vector<Eva> notched() {
  return polygon({{0, 0}, {40, 0}, {40, 20}, {21, 20}, {21, 3}, {19, 3}, {19, 20}, {0, 20}});
}

// A 20 by 10 rectangle with corners rounded to radius 2, counter-clockwise.
std::vector<Eva> rounded() {
  return {line(2, 0, 18, 0),   arc(18, 2, 2, -PI / 2, 0), line(20, 2, 20, 8), arc(18, 8, 2, 0, PI / 2),
          line(18, 10, 2, 10), arc(2, 8, 2, PI / 2, PI),  line(0, 8, 0, 2),   arc(2, 2, 2, PI, 1.5f * PI)};
}

// A circle of radius 6 about (3, 4), as two half arcs.
std::vector<Eva> circle() { return {arc(3, 4, 6, 0, PI), arc(3, 4, 6, PI, 2 * PI)}; }

// A gear of 12 teeth about the origin, root radius 20, tips 4 higher, four pieces a tooth.
std::vector<Eva> gear() {
  constexpr int teeth = 12;
  constexpr double root = 20.0, tip = 24.0, pitch = 2.0 * 3.14159265358979 / teeth;
  auto at = [](double r, double a) {
    return std::make_pair(static_cast<float>(r * std::cos(a)), static_cast<float>(r * std::sin(a)));
  };
  std::vector<Eva> v;
  for (int k = 0; k < teeth; ++k) {
    const double a0 = k * pitch, a1 = a0 + 0.1 * pitch, a2 = a0 + 0.4 * pitch, a3 = a0 + 0.5 * pitch;
    const auto p0 = at(root, a0), p1 = at(tip, a1), p2 = at(tip, a2), p3 = at(root, a3);
    v.push_back(line(p0.first, p0.second, p1.first, p1.second));
    v.push_back(arc(0, 0, static_cast<float>(tip), static_cast<float>(a1), static_cast<float>(a2)));
    v.push_back(line(p2.first, p2.second, p3.first, p3.second));
    v.push_back(
        arc(0, 0, static_cast<float>(root), static_cast<float>(a3), static_cast<float>((k + 1) * pitch)));
  }
  return v;
}

// A half disc of radius 10 on the X axis: the arc, then its diameter.
std::vector<Eva> half_disc() { return {arc(0, 0, 10, 0, PI), line(-10, 0, 10, 0)}; }

// A circular segment: two radians of a circle of radius 10 and their chord.
std::vector<Eva> segment() {
  const float a0 = PI / 2 - 1.0f, a1 = PI / 2 + 1.0f;
  return {arc(0, 0, 10, a0, a1),
          line(10 * std::cos(a1), 10 * std::sin(a1), 10 * std::cos(a0), 10 * std::sin(a0))};
}

// A lens 16 long and 8 high: two arcs of radius 10 on the chord from (-8, 0) to (8, 0).
std::vector<Eva> lens() {
  const float a = std::atan2(6.0f, 8.0f);
  return {arc(0, -6, 10, a, PI - a), arc(0, 6, 10, PI + a, 2 * PI - a)};
}

// A circle of radius 6 about (3, 4) as one arc.
std::vector<Eva> whole_circle() { return {arc(3, 4, 6, 0, 2 * PI)}; }

// An H: posts 12 wide and 30 high, a bar 10 high between them. Inward by 5.5 the bar closes
// and the posts leave a strip each.
std::vector<Eva> letter_h() {
  return polygon({{0, 0},
                  {12, 0},
                  {12, 10},
                  {22, 10},
                  {22, 0},
                  {34, 0},
                  {34, 30},
                  {22, 30},
                  {22, 20},
                  {12, 20},
                  {12, 30},
                  {0, 30}});
}

// Two discs of radius 7 and 9, 17 apart, joined by a neck 4.8 wide.
std::vector<Eva> dumbbell() {
  const float h = 2.4f, b1 = std::asin(h / 7.0f), b2 = std::asin(h / 9.0f);
  return {arc(0, 0, 7, b1, 2 * PI - b1), line(7 * std::cos(b1), -h, 17 - 9 * std::cos(b2), -h),
          arc(17, 0, 9, PI + b2, 3 * PI - b2), line(17 - 9 * std::cos(b2), h, 7 * std::cos(b1), h)};
}

// A 20 by 10 block whose bottom edge has a bump of radius 1 outward: inward by 3 the bump's
// offset passes its centre.
std::vector<Eva> bumped() {
  return {line(0, 0, 10, 0),   arc(11, 0, 1, PI, 2 * PI), line(12, 0, 20, 0),
          line(20, 0, 20, 10), line(20, 10, 0, 10),       line(0, 10, 0, 0)};
}

// A rectangle whose right side leaves its lower corner's arc with a kink of a few thousandths of
// a radian towards the inside: inward, the arc's and the side's offsets cross at a grazing angle.
std::vector<Eva> grazing_kink() {
  const float t = 0.0023f;
  return {line(0, 0, 20, 0), arc(20, 5, 5, -PI / 2, 0),
          line(25, 5, 25 - 20 * std::sin(t), 5 + 20 * std::cos(t)),
          line(25 - 20 * std::sin(t), 5 + 20 * std::cos(t), 0, 25), line(0, 25, 0, 0)};
}

// An arc and a line that leaves its circle at a turn of two thousandths, meeting at a crossing
// rounded to floats (a ring cut there, as offsetting again takes it): the line starts a hair
// inside the circle, so their offsets' crossing lies a little past the arc's end.
std::vector<Eva> rounded_cut_join() {
  const float cx = 16.9027195f, cy = -5.03660965f, r = 15.8837299f, a0 = 0.769279182f;
  const float sx = static_cast<float>(cx + r * std::cos(static_cast<double>(a0)));
  const float sy = static_cast<float>(cy + r * std::sin(static_cast<double>(a0)));
  return {arc(cx, cy, r, a0, 1.18855631f), line(22.827343f, 9.70081425f, 21.5683117f, 10.2096348f),
          line(21.5683117f, 10.2096348f, cx, cy), line(cx, cy, sx, sy)};
}

// A rectangle whose top edge bends outward by eight ten-thousandths of a radian at its middle:
// outward, the gap between the halves' offsets wants its corner arc however small the turn.
std::vector<Eva> shallow_peak() { return polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10.004f}, {0, 10}}); }

// A straight slot 10 long and 6.5 wide, counter-clockwise.
std::vector<Eva> slot() {
  constexpr float r = 3.25f;
  return {line(0, -r, 10, -r), arc(10, 0, r, -PI / 2, PI / 2), line(10, r, 0, r),
          arc(0, 0, r, PI / 2, 1.5f * PI)};
}

// A seven-pointed star, counter-clockwise: inward by 13.54 only a small heptagon about its middle
// is left, every piece's offset crossing many others on the way there.
std::vector<Eva> deep_star() {
  return polygon({{-20.956715f, 22.146358f},
                  {-8.476162f, 27.208965f},
                  {1.719400f, 18.408699f},
                  {5.542792f, 31.322872f},
                  {18.779945f, 33.807209f},
                  {11.067085f, 44.848312f},
                  {17.377985f, 56.746494f},
                  {3.936812f, 57.600349f},
                  {-1.430780f, 69.952805f},
                  {-10.478786f, 59.976444f},
                  {-23.482964f, 63.481522f},
                  {-21.324471f, 50.187347f},
                  {-32.172821f, 42.205650f},
                  {-20.433218f, 35.604446f}});
}

// A concave thirteen-gon, counter-clockwise: inward by 8.67 a small region is left in its widest part.
std::vector<Eva> concave_13() {
  return polygon({{9.958110f, -16.132305f},
                  {5.556442f, -19.863644f},
                  {6.167278f, -22.525789f},
                  {9.570487f, -32.079075f},
                  {8.408174f, -34.444775f},
                  {24.528873f, -35.473251f},
                  {26.103117f, -42.061440f},
                  {28.419376f, -40.342346f},
                  {36.685932f, -21.658453f},
                  {29.110886f, -16.189156f},
                  {28.767939f, -12.518085f},
                  {25.475124f, -16.609957f},
                  {13.062301f, -16.612120f}});
}

// A comb of seven teeth 2.5 wide on a back 5 wide, counter-clockwise: inward by 4.62 the teeth
// are gone and five small regions are left.
std::vector<Eva> comb() {
  return polygon({{-57.144730f, 7.683880f},  {-56.446312f, 10.125358f}, {-37.355072f, 4.664036f},
                  {-35.959114f, 9.543902f},  {-55.050354f, 15.005224f}, {-54.351936f, 17.446701f},
                  {-35.260696f, 11.985380f}, {-33.864742f, 16.865246f}, {-52.955982f, 22.326569f},
                  {-52.257561f, 24.768045f}, {-33.166321f, 19.306725f}, {-31.770365f, 24.186590f},
                  {-50.861607f, 29.647913f}, {-50.163185f, 32.089390f}, {-31.071945f, 26.628069f},
                  {-29.675991f, 31.507935f}, {-48.767231f, 36.969257f}, {-48.068810f, 39.410736f},
                  {-28.977571f, 33.949413f}, {-27.581615f, 38.829281f}, {-46.672855f, 44.290600f},
                  {-45.974438f, 46.732079f}, {-26.883196f, 41.270756f}, {-25.487242f, 46.150623f},
                  {-53.109985f, 54.052505f}, {-67.072189f, 5.244572f},  {-39.449448f, -2.657308f},
                  {-38.053490f, 2.222558f}});
}

// A comb of slots 8.25 deep, counter-clockwise, on a back 4.25 wide: inward by 2.1252 the back is four
// ten-thousandths too narrow for the offsets of its two sides, which run side by side without
// crossing, and only the corners where the teeth meet the back keep a region.
std::vector<Eva> narrow_back_comb() {
  return polygon({{0, -2.9f},      {8.25f, -2.9f}, {8.25f, -8.4f}, {0, -8.4f},     {0, -11.3f},
                  {12.5f, -11.3f}, {12.5f, 25.1f}, {0, 25.1f},     {0, 22.2f},     {8.25f, 22.2f},
                  {8.25f, 16.7f},  {0, 16.7f},     {0, 13.8f},     {8.25f, 13.8f}, {8.25f, 8.4f},
                  {0, 8.4f},       {0, 5.5f},      {8.25f, 5.5f},  {8.25f, 0},     {0, 0}});
}

// Two discs of radius 9.85 and 7.51 joined by a neck about 9.9 wide, counter-clockwise: inward by
// 5.02 the neck closes and each disc keeps a region of its own.
std::vector<Eva> wide_dumbbell() {
  return {arc(-19.095217f, 36.861027f, 9.854994f, 5.666988f, 11.376994f),
          line(-15.426806f, 27.714243f, -7.057302f, 17.106768f),
          arc(-0.552981f, 13.360675f, 7.505958f, 2.619053f, 8.141744f),
          line(-2.683228f, 20.557997f, -11.052732f, 31.165472f)};
}

// A counter-clockwise outline whose top line leaves the last arc tangentially, turned right
// round: a spike of no width. Inward, the corner there is no corner at all (the offsets of its
// sides cross well inside), though the turn's sign taken from the tangents is rounding.
std::vector<Eva> cusp() {
  return {line(-23.685671f, 0.577463f, -60.492035f, -2.737433f),
          line(-60.492035f, -2.737433f, -61.873943f, -7.368698f),
          arc(-53.084255f, -9.537457f, 9.053293f, 2.899686f, 5.363946f),
          line(-47.594109f, -16.736095f, -40.382107f, -21.759199f),
          arc(-22.011856f, -18.082239f, 18.734623f, 1.660259f, 3.339141f, -1.0f)};
}

// A concave eleven-gon, counter-clockwise: outward by 16.74 the corner arc of one corner is
// crossed by the next side's offset a couple of thousandths from the arc's start, too short a
// stub to keep as a piece but too near the outline to leave.
std::vector<Eva> stub_corner() {
  return polygon({{-41.100124f, 15.549040f},
                  {-39.840553f, 19.652790f},
                  {-26.344913f, 23.235722f},
                  {-34.709999f, 34.798744f},
                  {-35.139797f, 45.949402f},
                  {-41.456810f, 36.460270f},
                  {-49.306202f, 42.186306f},
                  {-49.289299f, 40.053604f},
                  {-45.392365f, 34.943947f},
                  {-56.505043f, 27.247509f},
                  {-42.734512f, 19.156548f}});
}

// A rounded rectangle whose right and left sides are a fiftieth long, outward by 17.5: each side's
// direction, from its ends rounded as floats, is some hundred-thousandths of a radian off its
// arcs', and the distance makes that a step of a thousandth between their offsets.
std::vector<Eva> hair_sides() {
  return {line(29.84902f, 3.72346258f, 42.7553177f, 4.57696486f),
          arc(42.1567917f, 13.6276093f, 9.07041264f, 4.77842331f, 6.3492198f),
          line(51.2074356f, 14.2261343f, 51.2060509f, 14.247057f),
          arc(42.155407f, 13.6485319f, 9.07041264f, 0.0660345405f, 1.63683081f),
          line(41.5568848f, 22.6991768f, 28.6505852f, 21.8456745f),
          arc(29.2491112f, 12.7950296f, 9.07041264f, 1.63683081f, 3.2076273f),
          line(20.1984673f, 12.1965046f, 20.1998501f, 12.1755819f),
          arc(29.250494f, 12.774107f, 9.07041264f, 3.2076273f, 4.77842331f)};
}

// A 10 by 10 square, counter-clockwise, its top right corner rounded to radius 0.0005: inward,
// the corner arc's offset would pass its centre.
std::vector<Eva> speck_corner() {
  constexpr float r = 0.0005f;
  return {line(0, 0, 10, 0), line(10, 0, 10, 10 - r), arc(10 - r, 10 - r, r, 0, PI / 2),
          line(10 - r, 10, 0, 10), line(0, 10, 0, 0)};
}

int count_kind(const std::vector<Eva>& v, int16_t kind) {
  return static_cast<int>(
      std::count_if(v.begin(), v.end(), [&](const Eva& e) { return base_kind(e) == kind; }));
}

TEST(OffsetRing, ClosedContoursMatchTheTrueOffset) {
  struct Case {
    std::string name;
    std::vector<Eva> chain;
    float dist;
    int16_t side;  // +1 left of travel: inward for these counter-clockwise contours
    std::size_t rings;
    int lines, arcs;  // -1: not counted
  } cases[] = {
      {"square inward", square(), 1.0f, 1, 1, 4, 0},
      {"square outward", square(), 1.0f, -1, 1, 4, 4},
      {"square outward as a negative distance", square(), -1.0f, 1, 1, 4, 4},
      {"notch splits the inward offset", notched(), 2.0f, 1, 2, -1, -1},
      {"notch outward", notched(), 2.0f, -1, 1, -1, -1},
      {"rounded rectangle inward", rounded(), 1.5f, 1, 1, 4, 4},
      {"rounded rectangle outward", rounded(), 1.5f, -1, 1, 4, 4},
      {"circle inward", circle(), 2.0f, 1, 1, 0, 2},
      {"circle outward", circle(), 2.0f, -1, 1, 0, 2},
      // Long rings, whose loops are judged from the sums of the rest of the ring.
      {"gear inward", gear(), 1.0f, 1, 1, -1, -1},
      {"gear outward, the gaps between the teeth closing", gear(), 3.0f, -1, 1, -1, -1},
      // Closed chains of one or two pieces offset like any other.
      {"half disc inward", half_disc(), 2.0f, 1, 1, 1, 1},
      {"half disc outward", half_disc(), 2.0f, -1, 1, 1, 3},
      {"circular segment inward", segment(), 1.0f, 1, 1, 1, 1},
      {"lens inward", lens(), 1.5f, 1, 1, 0, 2},
      {"circle of one arc inward", whole_circle(), 2.0f, 1, 1, 0, 1},
      // Every region of a split offset is kept.
      {"H inward, the bar closing", letter_h(), 5.5f, 1, 2, -1, -1},
      // Part of the area is left: no refusal.
      {"dumbbell outward, the neck closing", dumbbell(), 2.7f, -1, 1, -1, -1},
      // An arc whose offset passes its centre still leaves the ring closed.
      {"bump smaller than the distance", bumped(), 3.0f, 1, 1, -1, -1},
      {"arc and side meeting at a grazing kink", grazing_kink(), 1.2f, 1, 1, -1, -1},
      {"shallow peak outward", shallow_peak(), 2.0f, -1, 1, 5, 5},
      {"arc and line joined at a rounded crossing, outward", rounded_cut_join(), 0.767863631f, -1, 1, -1, -1},
      // Offsets crossing many others: what is left is what lies at the distance, however the
      // crossings nest.
      {"star inward, a small middle left", deep_star(), 13.5396f, 1, 1, -1, -1},
      {"concave polygon inward, a small region left", concave_13(), 8.67206f, 1, 1, -1, -1},
      {"comb inward, slivers of the back left", comb(), 4.62188f, 1, 5, -1, -1},
      {"comb whose back is a hair too narrow, inward", narrow_back_comb(), 2.1252f, 1, 5, -1, -1},
      {"dumbbell inward, the neck closing", wide_dumbbell(), 5.01679f, 1, 2, -1, -1},
      {"spike of no width inward", cusp(), 1.77846f, 1, 1, -1, -1},
      {"corner arc crossed just past its start", stub_corner(), 16.7409f, -1, 1, -1, -1},
      {"corner arc smaller than a thousandth, inward", speck_corner(), 1.0f, 1, 1, 4, 0},
      // A chain joined within its gap, not at one point: the corner arc there stays.
      {"square whose last side ends 0.0006 short, outward",
       {line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0.0006f)},
       1.0f,
       -1,
       1,
       4,
       4},
      // Pieces that meet at a turn of a hair meet in the ring too.
      {"sides a fiftieth long between arcs, outward", hair_sides(), 17.545703f, -1, 1, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const offset::Ring ring = offset::ring_of(c.chain, true, c.dist, c.side, 0.0f);
    EXPECT_EQ(ring.status, offset::RingStatus::done);
    if (ring.status != offset::RingStatus::done) continue;
    const std::vector<Eva> pieces = ring.pieces();
    if (c.lines >= 0) { EXPECT_EQ(count_kind(pieces, ENT_LINE), c.lines); }
    if (c.arcs >= 0) { EXPECT_EQ(count_kind(pieces, ENT_ARC), c.arcs); }
    const bool outward = (c.dist < 0.0f ? -c.side : c.side) == -1;
    for (const std::string& f : geocheck::check_offset(
             geocheck::from_evas(c.chain), geocheck::from_evas(pieces), std::fabs(c.dist), outward))
      ADD_FAILURE() << f;
    std::vector<std::vector<geocheck::Seg>> rings;
    EXPECT_TRUE(geocheck::join_rings(geocheck::from_evas(pieces), 1.0E-3, rings));
    EXPECT_EQ(rings.size(), c.rings);
    // In the records' order, each piece starts where the one before ends, as close as the
    // chain cut joins pieces.
    std::string bad;
    EXPECT_EQ(offjudge::rings_in_order(geocheck::from_evas(pieces), bad, 1.0E-4), c.rings);
    EXPECT_EQ(bad, "");
  }
}

TEST(OffsetRing, RecordsAreAsTheStoreKeepsThem) {
  // The notch's inward ring trims pieces away: they stay among the records, deleted, and the
  // live ones carry plain types (no no-draw 20), the height asked for and no pick mark.
  Eva marked = notched()[0];
  pick_mark(marked) = 1.0f;
  std::vector<Eva> chain = notched();
  chain[0] = marked;
  const offset::Ring ring = offset::ring_of(chain, true, 2.0f, 1, 1.5f);
  ASSERT_EQ(ring.status, offset::RingStatus::done);
  EXPECT_FALSE(ring.overflow);
  EXPECT_GT(ring.records.size(), ring.pieces().size());
  for (const Eva& e : ring.records) {
    const int16_t t = type_whole(e);
    EXPECT_TRUE(t == ENT_LINE || t == ENT_ARC || t == -ENT_LINE || t == -ENT_ARC) << t;
    EXPECT_EQ(pick_mark(e), 0.0f);
    if (t == ENT_LINE) {
      EXPECT_EQ(line_z1(e), 1.5f);
      EXPECT_EQ(line_z2(e), 1.5f);
    }
  }
}

TEST(OffsetRing, OpenChainEndsWhereItsEndsAre) {
  const std::vector<Eva> chain = {line(0, 0, 10, 0), line(10, 0, 10, 10)};
  const offset::Ring ring = offset::ring_of(chain, false, 1.0f, -1, 0.0f);
  ASSERT_EQ(ring.status, offset::RingStatus::done);
  const std::vector<geocheck::Seg> v = geocheck::from_evas(ring.pieces());
  ASSERT_EQ(v.size(), 3u);  // line, the corner arc, line
  EXPECT_TRUE(v[1].arc);
  EXPECT_NEAR(geocheck::start(v[0]).x, 0.0, 1e-5);
  EXPECT_NEAR(geocheck::start(v[0]).y, -1.0, 1e-5);
  EXPECT_NEAR(geocheck::finish(v[2]).x, 11.0, 1e-5);
  EXPECT_NEAR(geocheck::finish(v[2]).y, 10.0, 1e-5);
}

TEST(OffsetRing, RefusalsSayWhy) {
  struct Case {
    std::string name;
    std::vector<Eva> chain;
    float dist;
    int16_t side;
    float z;
    int32_t room;
    offset::RingStatus status;
  } cases[] = {
      {"distance too large for the square", square(), 6.0f, 1, 0.0f, 1000, offset::RingStatus::too_large},
      {"circle swallowed", circle(), 6.5f, 1, 0.0f, 1000, offset::RingStatus::too_large},
      // Every piece left would lie a thousandth and a half nearer the slot's far side than the
      // distance: a gouge, not a ring.
      {"slot a little narrower than twice the distance", slot(), 3.2515f, 1, 0.0f, 1000,
       offset::RingStatus::too_large},
      {"distance not a number", square(), NAN, 1, 0.0f, 1000, offset::RingStatus::not_planar},
      {"height infinite", square(), 1.0f, 1, INFINITY, 1000, offset::RingStatus::not_planar},
      {"no side", square(), 1.0f, 0, 0.0f, 1000, offset::RingStatus::not_planar},
      {"no chain", {}, 1.0f, 1, 0.0f, 1000, offset::RingStatus::not_planar},
      {"room for three of the square's four", square(), 1.0f, 1, 0.0f, 3, offset::RingStatus::no_room},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const offset::Ring ring = offset::ring_of(c.chain, true, c.dist, c.side, c.z, c.room);
    EXPECT_EQ(ring.status, c.status);
    EXPECT_TRUE(ring.pieces().empty() || c.status == offset::RingStatus::no_room);
  }
  // Out of room, the records that fitted are there and the one that did not is the overflow,
  // for the store to refuse again.
  const offset::Ring full = offset::ring_of(square(), true, 1.0f, 1, 0.0f, 3);
  EXPECT_EQ(full.records.size(), 3u);
  ASSERT_TRUE(full.overflow);
  EXPECT_EQ(base_kind(*full.overflow), ENT_LINE);
}

}  // namespace
