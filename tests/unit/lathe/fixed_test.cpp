// Lathe profiles that once sent the tool into the part or cut nothing where it fits, kept as
// fixed cases and judged as the generated ones are: a groove whose bottom is one arc, a slot
// narrower than the tool below a floor it fits, a slot barely wider than the tool, a shank's
// corner passing over a rounded edge, a short wall at the top of the shape that the tool meets
// only where it is first placed, and hollows below the levels. Also the judge's own reach of a
// slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "harness.h"

namespace {
using lathejudge::arc;
using lathejudge::line;
using lathejudge::Piece;

std::vector<Piece> insert35() {
  const double ex = 8.0 * std::sin(17.5 * lathegen::kPi / 180.0),
               ey = 8.0 * std::cos(17.5 * lathegen::kPi / 180.0);
  return {line(0, 0, -ex, ey), line(-ex, ey, -3, ey), line(-3, ey, -3, 25), line(-3, 25, 3, 25),
          line(3, 25, 3, ey),  line(3, ey, ex, ey),   line(ex, ey, 0, 0)};
}
std::vector<Piece> insert80() {
  const double ex = 4.34 * std::sin(40.0 * lathegen::kPi / 180.0),
               ey = 4.34 * std::cos(40.0 * lathegen::kPi / 180.0);
  return {line(0, 0, -ex, ey),         line(-ex, ey, -4.608, ey),  line(-4.608, ey, -4.608, 25),
          line(-4.608, 25, 4.608, 25), line(4.608, 25, 4.608, ey), line(4.608, ey, ex, ey),
          line(ex, ey, 0, 0)};
}
std::vector<Piece> groover(double w) {
  return {line(0, 0, w, 0), line(w, 0, w, 20), line(w, 20, 0, 20), line(0, 20, 0, 0)};
}

TEST(LatheFixed, ProfilesAreCutWhereTheToolFitsAndNowhereElse) {
  struct Case {
    const char* name;
    std::vector<Piece> profile;
    std::vector<Piece> tool;
    double distance;
    double angle;
  };
  const double pi = lathegen::kPi;
  const Case cases[] = {
      // Below y -3 both crossings of a level come from the arc.
      {"groove drawn as one arc",
       {line(20, 0, 14, -3), arc(10, -3, 4, 0, -pi), line(6, -3, 0, 0)},
       insert35(),
       1.0,
       0.0},
      {"groove drawn as one arc, turned",
       {line(20, 0, 14, -3), arc(10, -3, 4, 0, -pi), line(6, -3, 0, 0)},
       insert35(),
       0.7,
       2.1},
      // A groover 3 wide over a floor with a slot 1 wide in it: the slot is left.
      {"slot narrower than the tool",
       {line(20, 0, 16, -4), line(16, -4, 10.5, -4), line(10.5, -4, 10.5, -7), line(10.5, -7, 9.5, -7),
        line(9.5, -7, 9.5, -4), line(9.5, -4, 4, -4), line(4, -4, 0, 0)},
       groover(3.0),
       1.0,
       -0.6},
      // Sides that meet in a point narrower than a groover: levels stop where it still fits.
      {"floor narrower than the tool",
       {line(12, 0, 12, -5), line(12, -5, 6, -8), line(6, -8, 0, -5), line(0, -5, 0, 0)},
       groover(4.0),
       0.8,
       0.3},
      // A slot a few ten-thousandths wider than the groover, less than the slides' precision:
      // each place just clear of one wall touched the other, and the job was refused.
      {"slot barely wider than the tool",
       {line(3.0006, 0, 3.0006, -4), line(3.0006, -4, 0, -4), line(0, -4, 0, 0)},
       groover(3.0),
       1.0,
       0.4},
      // An insert's shank corner passes over a small rounded edge on a slope: the tool's place
      // follows the arc, bulging towards the wall, and the line between two clear sub-levels
      // either side of it cut the edge.
      {"shank corner over a rounded edge on a slope",
       {line(21.7269, 0, 21.7269, -8.2569), line(21.7269, -8.2569, 4.2491, -8.2569),
        line(4.2491, -8.2569, 1.0129, -3.3840), arc(0.7337, -3.3840, 0.2791, 0.0, pi / 2),
        line(0.7337, -3.1049, 0, 0)},
       insert80(),
       2.24797,
       -1.96731},
      // The walls at the ends are short: the tool placed on one meets it, one a step away not.
      {"short walls at the top",
       {line(20, 0, 19.7, -0.3), line(19.7, -0.3, 0.3, -0.3), line(0.3, -0.3, 0, 0)},
       insert35(),
       0.1,
       1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lathegen::Profile prof;
    prof.pieces = c.profile;
    prof.length = lathejudge::start(c.profile.front()).x;
    prof.depth = 0.0;
    for (const Piece& p : c.profile)
      prof.depth = std::max({prof.depth, -p.y1, -p.y2, p.arc ? p.r - p.cy : 0.0});
    lathegen::Placement at;
    at.angle = c.angle;
    at.dx = 7.0;
    at.dy = -3.0;
    lathegen::Gen g(1);
    const lathegen::Run run = lathegen::rough(prof, c.tool, c.distance, at, g);
    EXPECT_EQ(run.rough.refusal, lathe::Refusal::none);
    std::string text;
    for (const std::string& f : lathejudge::judge(prof.pieces, c.tool, run.path)) text += "\n  " + f;
    EXPECT_TRUE(text.empty()) << text;
  }
}

// Hollows below the levels that one cut across each level cannot follow: grooves side by side
// that the tool fits are refused, not left uncut under a path that stops at the floor as if it
// were whole; grooves too narrow for it are left; a groove wider below a neck is cut as far as
// the tool comes down through the neck, though a round insert would fit the hollow below it.
TEST(LatheFixed, HollowsBelowTheLevelsAreCutWhereTheToolComesOrRefused) {
  struct Case {
    const char* name;
    std::vector<Piece> profile;
    std::vector<Piece> tool;
    lathe::Refusal refusal;
  };
  auto two_grooves = [](double w, double ridge) {
    const double a = 17.0, b = a - w, c = b - 1.0, e = c - w;
    std::vector<Piece> p = {line(20, 0, 20, -3),   line(20, -3, a, -3),   line(a, -3, a, -6),
                            line(a, -6, b, -6),    line(b, -6, b, ridge), line(b, ridge, c, ridge),
                            line(c, ridge, c, -6), line(c, -6, e, -6),    line(e, -6, e, -3),
                            line(e, -3, 0, -3),    line(0, -3, 0, 0)};
    return p;
  };
  // A groove 2.5 wide at its mouth at y -3, 6.5 at its bottom at y -7.
  const std::vector<Piece> neck = {line(20, 0, 20, -3),        line(20, -3, 11.25, -3),
                                   line(11.25, -3, 13.25, -7), line(13.25, -7, 6.75, -7),
                                   line(6.75, -7, 8.75, -3),   line(8.75, -3, 0, -3),
                                   line(0, -3, 0, 0)};
  const std::vector<Piece> round = {arc(0, 1.5, 1.5, -lathegen::kPi / 2.0, 1.5 * lathegen::kPi)};
  const Case cases[] = {
      {"two grooves the tool fits", two_grooves(5.0, -3.0), groover(3.0), lathe::Refusal::contour},
      {"two grooves the tool fits, the ridge between them lower", two_grooves(5.0, -4.5), groover(3.0),
       lathe::Refusal::contour},
      {"two grooves too narrow for the tool", two_grooves(2.0, -3.0), groover(3.0), lathe::Refusal::none},
      {"a neck above a wider groove, a round insert", neck, round, lathe::Refusal::none},
      {"a neck above a wider groove, a pointed insert", neck, insert35(), lathe::Refusal::none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const double angle : {0.0, 2.5}) {
      lathegen::Profile prof;
      prof.pieces = c.profile;
      prof.length = 20.0;
      prof.depth = 7.0;
      lathegen::Placement at;
      at.angle = angle;
      at.dx = -4.0;
      at.dy = 9.0;
      lathegen::Gen g(2);
      const lathegen::Run run = lathegen::rough(prof, c.tool, 0.8, at, g);
      EXPECT_EQ(run.rough.refusal, c.refusal) << "turned " << angle;
      std::string text;
      for (const std::string& f : lathejudge::judge(prof.pieces, c.tool, run.path)) text += "\n  " + f;
      EXPECT_TRUE(text.empty()) << "turned " << angle << text;
    }
  }
}

// A profile drawn far from the drawing's origin, beyond any fixed span a level might be given:
// the crossings are searched along the level wherever the shape lies.
TEST(LatheFixed, ProfilesFarFromTheOriginAreCut) {
  const double pi = lathegen::kPi;
  const std::vector<Piece> profile = {line(20, 0, 14, -3), arc(10, -3, 4, 0, -pi), line(6, -3, 0, 0)};
  struct Far {
    double angle, dx, dy;
  };
  for (const Far& f :
       {Far{0.0, 150.0, 0.0}, Far{0.0, -400.0, 20.0}, Far{2.1, 180.0, -90.0}, Far{-0.4, -2500.0, 1200.0}}) {
    SCOPED_TRACE(testing::Message() << "turned " << f.angle << ", moved " << f.dx << ", " << f.dy);
    lathegen::Profile prof;
    prof.pieces = profile;
    prof.length = 20.0;
    prof.depth = 7.0;
    lathegen::Placement at;
    at.angle = f.angle;
    at.dx = f.dx;
    at.dy = f.dy;
    lathegen::Gen g(3);
    const lathegen::Run run = lathegen::rough(prof, insert35(), 1.0, at, g);
    EXPECT_EQ(run.rough.refusal, lathe::Refusal::none);
    std::string text;
    for (const std::string& s : lathejudge::judge(prof.pieces, insert35(), run.path)) text += "\n  " + s;
    EXPECT_TRUE(text.empty()) << text;
  }
}

// The same groove with the start on the left (levels run the other way along X): the two
// crossings of the arc came in the order the arc gives them, and the sides swapped.
TEST(LatheFixed, AOneArcGrooveKeepsItsSidesWhicheverWayTheLevelsRun) {
  const double pi = lathegen::kPi;
  const std::vector<Piece> profile = {line(0, 0, 6, -3), arc(10, -3, 4, pi, 2 * pi), line(14, -3, 20, 0)};
  const std::vector<Piece> tool = insert35();
  lathe::Roughing w;
  for (const Piece& p : profile) w.shape.push_back(lathegen::record(p, lathegen::Placement{}, false));
  for (const Piece& p : tool) w.tool.push_back(lathegen::record(p, lathegen::Placement{}, false, 40.0));
  w.rx = 40.0f, w.ry = 0.0f;
  w.start_y = 0.0f;
  w.d = 1.0f;
  w.vy = -1.0f;
  w.ymin = -7.0f, w.ymax = 0.0f;
  const lathe::Rough r = lathe::rough(w, 1.0f);
  EXPECT_EQ(r.refusal, lathe::Refusal::none);
  std::string text;
  for (const std::string& f : lathejudge::judge(profile, tool, lathegen::moves(r.path, 0.0, 0.0)))
    text += "\n  " + f;
  EXPECT_TRUE(text.empty()) << text;
  // The crossings of a level through the arc alone, in order along the level either way.
  const std::vector<lathe::Crossing> up = lathe::LRUFINT(w.shape, -5.0f, 1.0f),
                                     down = lathe::LRUFINT(w.shape, -5.0f, -1.0f);
  ASSERT_EQ(up.size(), 2u);
  ASSERT_EQ(down.size(), 2u);
  EXPECT_LT(up[0].x, up[1].x);
  EXPECT_GT(down[0].x, down[1].x);
}

// The judge's own reach: a tool a hair wider than a slot does not reach into it, though the cuts
// are allowed a little into the part; one a hair narrower does, and a refusal is then wrong.
TEST(LatheJudge, ASlotIsReachedOnlyByAToolThatFitsIt) {
  const std::vector<Piece> slot = {line(3.9, 0, 3.9, -4), line(3.9, -4, 0, -4), line(0, -4, 0, 0)};
  struct Case {
    double width;
    bool reached;
  };
  for (const Case c : {Case{3.918, false}, Case{3.91, false}, Case{3.88, true}, Case{3.6, true}}) {
    SCOPED_TRACE(testing::Message() << "groover " << c.width << " wide");
    const lathejudge::Findings f = lathejudge::judge(slot, groover(c.width), {});
    EXPECT_EQ(!f.empty(), c.reached);
  }
}

// Generated cases that once failed, kept by seed and tool: each draws its profile, tool,
// distance and placement from the seed as the generated test does.
TEST(LatheFixed, KeptGeneratedCases) {
  using lathegen::Tool;
  struct Kept {
    Tool tool;
    std::uint64_t seed;
    const char* what;
  };
  const Kept kept[] = {
      // The crossing of a level just above a floor lies at the foot of the rounded edge that
      // rises from it, a rounding error short of the arc's start: cut there, the arc was taken
      // as wholly below the level, the side had no wall, and the tool, left where it was put,
      // seemed to fit a floor it does not fit; the next level up then refused the whole job.
      {Tool::insert80, 1000376, "floor between a cove and a rounded edge, refused"},
      {Tool::insert80, 1000396, "floor between a cove and a rounded edge, refused"},
      {Tool::insert55, 1000209, "floor below a rounded edge, refused"},
      {Tool::groover, 1000209, "floor below a rounded edge, refused"},
      {Tool::groover, 1000243, "floor below a rounded edge, refused"},
      {Tool::groover, 1000326, "floor below a fillet, refused"},
      // The short wall at the foot of a narrow groove lies wholly under the flank of an insert
      // put at the level's crossing and crosses no part of its outline: the tool was taken as
      // clear and cut along the wall 0.6 into the part.
      {Tool::insert35, 7000156, "narrow groove between a wall and a fillet, gouged"},
      // Where a cove meets a groove at its foot the tool's path turns sharply near one end of a
      // pair of sub-levels; the point between them lay near their chord, and the chord cut the
      // cove up to 0.27 deep.
      {Tool::insert35, 1000448, "cove into a one-arc bottom, gouged"},
      {Tool::insert80, 7000713, "cove into a one-arc bottom, gouged"},
      {Tool::insert80, 1000314, "rounded edge over a fillet, gouged"},
      {Tool::insert55, 7000918, "fillet over a floor, gouged"},
      {Tool::groover, 1000415, "cove into a one-arc bottom, gouged"},
      // An insert's flank ends in a small ledge below its shank. Where the ledge passes the
      // edge of a shoulder the tool's place along the level jumps by the ledge's width; the
      // sub-levels either side of that height lay on one line, and the line between them cut
      // the edge with the ledge.
      {Tool::insert80, 3001247, "shank ledge over the edge of a wall, gouged"},
      {Tool::insert80, 3001085, "shank ledge over the edge of a shoulder, gouged"},
      {Tool::insert55, 3000127, "shank ledge over the edge of a shoulder, gouged"},
      {Tool::insert55, 3002375, "shank ledge over the edge of a shoulder, gouged"},
      // The same jump a hair below the top of an interval: its sub-level belongs inside.
      {Tool::insert35, 3000575, "shank ledge at the height of a shoulder by the level, gouged"},
      // The tool slid wholly past the end of the shape met no wall and was taken as clear
      // there, in the part beyond the end: the search left the tool where it was put, and
      // the line from there into the next level cut the cove at the end.
      {Tool::insert55, 3004306, "tool slid past the end of the shape, gouged"},
      // Levels at a shoulder's height, crossing it at both ends: refused, or the levels stopped
      // at the shoulder.
      {Tool::insert80, 3000688, "level at a shoulder's height, refused"},
      {Tool::insert35, 3002414, "levels stopped at a shoulder"},
      {Tool::groover, 3009461, "levels stopped at a shoulder"},
      {Tool::round, 3004393, "level at a shoulder's height, refused"},
      // A corner of one outline passing an arc of the other: the tool's place follows the arc
      // and bulges towards the wall, and the chord between two clear sub-levels cut it.
      {Tool::insert80, 3006182, "rounded edge between slopes, gouged"},
      {Tool::insert80, 3006460, "rounds, coves and fillets on both sides, gouged"},
      {Tool::insert80, 3013810, "rounded edges on side A, a cove on side B, gouged"},
      {Tool::insert80, 3018296, "a fillet into a cove, gouged"},
      {Tool::insert35, 3006682, "a fillet and a cove below shoulders, gouged"},
      {Tool::groover, 3021833, "two fillets below a shoulder, gouged"},
      // A round insert a few thousandths wider than the opening below a rounded edge: the
      // judge's chords of the insert, inside its arc, passed the opening, and found the stock
      // below it left.
      {Tool::round, 9000377, "round insert wider than the opening, judged to leave stock"},
      // A shank a few ten-thousandths narrower than the opening at the top: whether it fitted
      // turned on where the slides began, and a sub-level at the last level's height refused.
      {Tool::insert80, 3003499, "shank barely narrower than the opening, refused"},
  };
  for (const Kept& k : kept) {
    const lathegen::Outcome o = lathegen::generated_case(k.seed, k.tool);
    std::string text;
    for (const std::string& f : o.findings) text += "\n  " + f;
    EXPECT_TRUE(o.findings.empty()) << k.what << ": seed " << k.seed << " (" << o.family << ")" << text;
  }
}

}  // namespace
