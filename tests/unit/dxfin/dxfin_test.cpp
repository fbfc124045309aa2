// DXF import: what the reader takes from small files (lines, circles, arcs, polylines, layers,
// extrusion), what it passes over and counts, and the damaged or hostile files, of which it keeps
// what came before the fault.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "core/records.h"
#include "core/store.h"
#include "drafting/dxfin.h"
#include "../../support/headless.h"
#include "../../support/workfolder.h"

namespace {
constexpr float PI = 3.14159265f;

// A DXF text from group code and value pairs, inside an ENTITIES section and closed with EOF.
std::string dxf(const std::vector<std::pair<int, std::string>>& groups, bool close = true) {
  std::string s = "  0\nSECTION\n  2\nENTITIES\n";
  for (const auto& [c, v] : groups) s += std::to_string(c) + "\n" + v + "\n";
  if (close) s += "  0\nENDSEC\n  0\nEOF\n";
  return s;
}

dxfin::Collected parse(const std::string& text, int16_t base = 7, int32_t room = 1000) {
  return dxfin::parse(text, base, room);
}

using G = std::vector<std::pair<int, std::string>>;

const G kLine = {{0, "LINE"}, {8, "WALLS"}, {10, "1.0"}, {20, "2.0"},
                 {30, "0.0"}, {11, "4.0"},  {21, "6.0"}, {31, "0.0"}};

G polyline(bool vertex_flags) {
  G g = {{0, "POLYLINE"}, {8, "0"}, {66, "1"}, {70, "1"}};
  const double pts[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  for (const auto& p : pts) {
    g.push_back({0, "VERTEX"});
    g.push_back({8, "0"});
    g.push_back({10, std::to_string(p[0])});
    g.push_back({20, std::to_string(p[1])});
    if (vertex_flags) g.push_back({70, "0"});
  }
  g.push_back({0, "SEQEND"});
  return g;
}

class DxfIn : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_dxfin"); }
};
}  // namespace

TEST_F(DxfIn, LineOnTheFirstLayerNamed) {
  const auto r = parse(dxf(kLine));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 1u);
  const Eva& e = r.items[0].rec;
  EXPECT_EQ(type_code(e), ENT_LINE);
  EXPECT_EQ(r.items[0].layer, 0);
  const float want[6] = {1, 2, 0, 4, 6, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(EV(e, k + 1), want[k]);
}

TEST_F(DxfIn, CirclesAndArcs) {
  const auto r = parse(dxf({{0, "CIRCLE"},
                            {10, "5.0"},
                            {20, "6.0"},
                            {40, "2.5"},
                            {0, "ARC"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {40, "3.0"},
                            {50, "350.0"},
                            {51, "10.0"}}));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 2u);
  const Eva& c = r.items[0].rec;
  EXPECT_EQ(type_code(c), ENT_ARC);
  EXPECT_EQ(arc_radius(c), 2.5f);
  EXPECT_EQ(arc_start(c), 0.0f);
  EXPECT_NEAR(arc_end(c), 2 * PI, 1e-6);
  EXPECT_EQ(r.items[0].layer, 7);  // no layer name: the current layer
  // The append brings the arc's end angle above its start.
  testsupport::start_up_view();
  Eva a = r.items[1].rec;
  ASSERT_TRUE(ADDENT(a));
  Eva s;
  GETENT(1, s);
  EXPECT_NEAR(arc_start(s), 350.0f / 57.29578f, 1e-5);
  EXPECT_NEAR(arc_end(s), 10.0f / 57.29578f + 2 * PI, 1e-5);
  ENTDAT.NUMENT = 0;
}

TEST_F(DxfIn, TheClosingSideFollowsThePolylinesOwnFlag) {
  // The POLYLINE's group 70 decides, whatever its vertices carry (writers put a 70 on each);
  // 9 is a closed 3-D polyline. The closing side is on the polyline's layer.
  struct Case {
    const char* flag;
    bool vertex_flags;
    bool closed;
  } cases[] = {{"1", false, true}, {"1", true, true},  {"9", true, true},
               {"9", false, true}, {"0", true, false}, {"8", false, false}};
  for (const Case& c : cases) {
    G g = polyline(c.vertex_flags);
    g[3].second = c.flag;
    for (auto& [code, value] : g)
      if (code == 8) value = "OUTLINE";
    const auto r = parse(dxf(g));
    const std::string what = std::string("flag ") + c.flag + (c.vertex_flags ? " with vertex flags" : "");
    ASSERT_FALSE(r.error) << what;
    ASSERT_EQ(r.items.size(), c.closed ? 4u : 3u) << what;
    const Eva& last = r.items.back().rec;
    EXPECT_EQ(type_code(last), ENT_LINE) << what;
    if (c.closed) {
      EXPECT_EQ(line_x1(last), 0.0f) << what;
      EXPECT_EQ(line_y1(last), 10.0f) << what;
      EXPECT_EQ(line_x2(last), 0.0f) << what;
      EXPECT_EQ(line_y2(last), 0.0f) << what;
    }
    for (const auto& it : r.items) EXPECT_EQ(it.layer, 0) << what;  // OUTLINE, the first name met
  }
  // Vertices without a layer of their own are on the polyline's; the closing side too, also when
  // the vertices name another layer.
  G g = {{0, "POLYLINE"}, {8, "A"},      {66, "1"},   {70, "1"},    {0, "VERTEX"}, {10, "0.0"},
         {20, "0.0"},     {0, "VERTEX"}, {8, "B"},    {10, "5.0"},  {20, "0.0"},   {0, "VERTEX"},
         {8, "B"},        {10, "5.0"},   {20, "5.0"}, {0, "SEQEND"}};
  const auto r = parse(dxf(g), 7);
  ASSERT_EQ(r.items.size(), 3u);
  EXPECT_EQ(r.items[0].layer, 1);
  EXPECT_EQ(r.items[1].layer, 1);
  EXPECT_EQ(r.items[2].layer, 0);
}

TEST_F(DxfIn, EntitiesOfAnyLengthAreRead) {
  // Handles, owners, subclass markers, colours, line types, widths and extended data, as the
  // writers of today put them, before, between and after the groups that are taken.
  const G extra = {{5, "1A"},     {330, "1F"},       {100, "AcDbEntity"}, {62, "3"},
                   {6, "DASHED"}, {370, "25"},       {48, "1.0"},         {39, "0.0"},
                   {1001, "APP"}, {1000, "a value"}, {1040, "2.5"}};
  for (int copies : {0, 1, 2, 4}) {
    auto pad = [&](G g) {
      G out = {g[0]};
      for (int k = 0; k < copies; ++k) out.insert(out.end(), extra.begin(), extra.end());
      for (std::size_t i = 1; i < g.size(); ++i) {
        out.push_back(g[i]);
        if (copies > 0) out.push_back({100, "AcDbLine"});
      }
      return out;
    };
    G g = pad(kLine);
    const G arc = pad({{0, "ARC"}, {10, "1.0"}, {20, "1.0"}, {40, "2.0"}, {50, "0.0"}, {51, "90.0"}});
    const G point = pad({{0, "POINT"}, {10, "3.0"}, {20, "4.0"}, {30, "5.0"}});
    g.insert(g.end(), arc.begin(), arc.end());
    g.insert(g.end(), point.begin(), point.end());
    const auto r = parse(dxf(g));
    ASSERT_FALSE(r.error) << copies;
    ASSERT_EQ(r.items.size(), 3u) << copies;
    EXPECT_EQ(line_y2(r.items[0].rec), 6.0f) << copies;
    EXPECT_EQ(arc_radius(r.items[1].rec), 2.0f) << copies;
    EXPECT_EQ(point_z(r.items[2].rec), 5.0f) << copies;
  }
}

TEST_F(DxfIn, TwoDimensionalPolylinesLieInTheirOwnPlane) {
  // Vertices are in the polyline's object coordinates, at its elevation (its group 30): a
  // polyline mirrored in its CAD program has the extrusion (0, 0, -1), which turns X and Z.
  auto poly = [](const char* flags, const char* nx, const char* nz) {
    return G{{0, "POLYLINE"}, {66, "1"},     {10, "0.0"}, {20, "0.0"},   {30, "2.0"}, {70, flags},
             {210, nx},       {220, "0.0"},  {230, nz},   {0, "VERTEX"}, {10, "3.0"}, {20, "4.0"},
             {30, "2.0"},     {0, "VERTEX"}, {10, "7.0"}, {20, "4.0"},   {30, "2.0"}, {0, "SEQEND"}};
  };
  struct Case {
    const char* name;
    G g;
    float x1, y1, z1, x2, y2, z2;
  } cases[] = {
      {"plain", poly("0", "0.0", "1.0"), 3, 4, 2, 7, 4, 2},
      {"mirrored", poly("0", "0.0", "-1.0"), -3, 4, -2, -7, 4, -2},
      // Extrusion +X: the object X axis is world Y, its Y axis world Z.
      {"on its side", poly("0", "1.0", "0.0"), 2, 3, 4, 2, 7, 4},
      // A 3-D polyline's vertices are world points, whatever extrusion it carries.
      {"three-dimensional", poly("8", "0.0", "-1.0"), 3, 4, 2, 7, 4, 2},
  };
  for (const Case& c : cases) {
    const auto r = parse(dxf(c.g));
    ASSERT_FALSE(r.error) << c.name;
    ASSERT_EQ(r.items.size(), 1u) << c.name;
    const Eva& e = r.items[0].rec;
    EXPECT_NEAR(line_x1(e), c.x1, 1e-5) << c.name;
    EXPECT_NEAR(line_y1(e), c.y1, 1e-5) << c.name;
    EXPECT_NEAR(line_z1(e), c.z1, 1e-5) << c.name;
    EXPECT_NEAR(line_x2(e), c.x2, 1e-5) << c.name;
    EXPECT_NEAR(line_y2(e), c.y2, 1e-5) << c.name;
    EXPECT_NEAR(line_z2(e), c.z2, 1e-5) << c.name;
  }
}

TEST_F(DxfIn, MeshesAreSkippedWholeAndCounted) {
  // A polyface mesh: two vertex records and a face record at (0, 0, 0) that names them; then a
  // polygon mesh; then a plain line. Only the line comes in, and the two meshes are counted.
  for (const char* flags : {"64", "16", "80"}) {
    G g = {{0, "POLYLINE"}, {66, "1"},     {70, flags},  {71, "2"},     {72, "1"},   {0, "VERTEX"},
           {10, "5.0"},     {20, "5.0"},   {70, "192"},  {0, "VERTEX"}, {10, "9.0"}, {20, "5.0"},
           {70, "192"},     {0, "VERTEX"}, {10, "0.0"},  {20, "0.0"},   {70, "128"}, {71, "1"},
           {72, "2"},       {73, "-1"},    {0, "SEQEND"}};
    G mesh = {{0, "POLYLINE"}, {70, "16"},  {0, "VERTEX"}, {10, "1.0"}, {20, "1.0"},  {70, "64"},
              {0, "VERTEX"},   {10, "2.0"}, {20, "1.0"},   {70, "64"},  {0, "SEQEND"}};
    g.insert(g.end(), mesh.begin(), mesh.end());
    g.insert(g.end(), kLine.begin(), kLine.end());
    const auto r = parse(dxf(g));
    ASSERT_FALSE(r.error) << flags;
    ASSERT_EQ(r.items.size(), 1u) << flags;
    EXPECT_EQ(line_x1(r.items[0].rec), 1.0f) << flags;
    EXPECT_EQ(r.skipped, 2) << flags;
  }
}

TEST_F(DxfIn, SplineFramePointsAreNoPartOfTheLine) {
  // A spline-fit polyline holds its frame's control points (vertex flag 16) beside the points
  // of the curve (flag 8); only the curve's points are joined.
  const G g = {{0, "POLYLINE"}, {70, "4"},     {0, "VERTEX"}, {10, "0.0"},  {20, "0.0"},
               {70, "8"},       {0, "VERTEX"}, {10, "50.0"},  {20, "50.0"}, {70, "16"},
               {0, "VERTEX"},   {10, "5.0"},   {20, "1.0"},   {70, "8"},    {0, "VERTEX"},
               {10, "9.0"},     {20, "0.0"},   {70, "8"},     {0, "SEQEND"}};
  const auto r = parse(dxf(g));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 2u);
  EXPECT_EQ(line_x1(r.items[0].rec), 0.0f);
  EXPECT_EQ(line_x2(r.items[0].rec), 5.0f);
  EXPECT_EQ(line_x1(r.items[1].rec), 5.0f);
  EXPECT_EQ(line_x2(r.items[1].rec), 9.0f);
}

TEST_F(DxfIn, AFileWithoutItsFinalZeroKeepsItsLastEntity) {
  // The last entity's groups all came; the file then ends where its "0" (or the name after it)
  // would be. The file is still reported as cut short. An entity whose last group lost its
  // value is not taken.
  const std::string head = dxf(kLine, false) + "  0\nPOINT\n 10\n3.0\n 20\n4.0\n";
  struct Case {
    const char* name;
    std::string text;
    std::size_t kept;
  } cases[] = {
      {"ends after the last value", head, 2},
      {"ends with a blank line", head + "\n", 2},
      {"ends with CR LF and a blank line",
       dxf(kLine, false) + "  0\r\nPOINT\r\n 10\r\n3.0\r\n 20\r\n4.0\r\n\r\n", 2},
      {"ends after the final 0", head + "  0\n", 2},
      {"ends inside a group", head + " 30\n", 1},
      {"ends after a line's start", dxf(kLine, false) + "  0\nLINE\n 10\n3.0\n 20\n4.0\n", 1},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.text);
    EXPECT_TRUE(r.error) << c.name;
    ASSERT_EQ(r.items.size(), c.kept) << c.name;
    if (c.kept == 2) {
      EXPECT_EQ(point_x(r.items[1].rec), 3.0f) << c.name;
      EXPECT_EQ(point_y(r.items[1].rec), 4.0f) << c.name;
    }
  }
  // A polyline cut off after its last vertex keeps its sides, with no closing one.
  G p = polyline(true);
  p.pop_back();
  const auto r = parse(dxf(p, false));
  EXPECT_TRUE(r.error);
  EXPECT_EQ(r.items.size(), 3u);
}

TEST_F(DxfIn, BulgedSidesComeInStraightAndAreCounted) {
  // Bulges on the first vertex (its side to the second) and on the last: that one counts only
  // when the polyline is closed, for it is then the closing side's.
  for (const char* flag : {"0", "1"}) {
    G g = polyline(false);
    g[3].second = flag;
    g.insert(g.begin() + 8, {42, "0.5"});  // first vertex
    g.insert(g.end() - 1, {42, "-1.0"});   // last vertex
    const auto r = parse(dxf(g));
    ASSERT_FALSE(r.error) << flag;
    const bool closed = std::string(flag) == "1";
    ASSERT_EQ(r.items.size(), closed ? 4u : 3u) << flag;
    EXPECT_EQ(r.straightened, closed ? 2 : 1) << flag;
    EXPECT_EQ(r.skipped, 0) << flag;
    EXPECT_EQ(line_x2(r.items[0].rec), 10.0f) << flag;  // the chord
  }
  EXPECT_EQ(parse(dxf(polyline(true))).straightened, 0);
  struct Msg {
    int skipped, straightened;
    const char* text;
  } msgs[] = {{12, 0, "12 DXF ENTITIES OF OTHER TYPES SKIPPED"},
              {0, 3, "3 POLYLINE ARCS MADE STRAIGHT"},
              {4, 3, "4 ENTITIES SKIPPED, 3 POLYLINE ARCS MADE STRAIGHT"}};
  for (const Msg& m : msgs) EXPECT_EQ(dxfin::skipped_message(m.skipped, m.straightened), m.text);
  EXPECT_LE(dxfin::skipped_message(99999, 99999).size(), 60u);
}

TEST_F(DxfIn, ArcWithDownwardExtrusionHasItsCentreTurned) {
  const auto r = parse(dxf({{0, "ARC"},
                            {10, "5.0"},
                            {20, "6.0"},
                            {30, "2.0"},
                            {40, "1.0"},
                            {50, "0.0"},
                            {51, "90.0"},
                            {210, "0.0"},
                            {220, "0.0"},
                            {230, "-1.0"}}));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 1u);
  const Eva& e = r.items[0].rec;
  EXPECT_NEAR(arc_cx(e), -5.0f, 1e-5);
  EXPECT_NEAR(arc_cy(e), 6.0f, 1e-5);
  EXPECT_NEAR(arc_cz(e), -2.0f, 1e-5);
}

TEST_F(DxfIn, ValuesOfOtherGroupsAreNeverTakenForNames) {
  // A text that says LINE, and a layer called ARC on an entity that is not read.
  const auto r = parse(dxf({{0, "TEXT"},
                            {8, "ARC"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {1, "LINE"},
                            {0, "POINT"},
                            {10, "1.0"},
                            {20, "1.0"}}));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(type_code(r.items[0].rec), ENT_POINT);
}

TEST_F(DxfIn, LayerNamesBeyondFiftyShareTheLast) {
  G g;
  for (int k = 0; k < 52; ++k) {
    g.push_back({0, "POINT"});
    g.push_back({8, "L" + std::to_string(k)});
    g.push_back({10, std::to_string(k) + ".0"});
    g.push_back({20, "0.0"});
  }
  g.push_back({0, "POINT"});
  g.push_back({8, "L3"});
  g.push_back({20, "0.0"});
  const auto r = parse(dxf(g));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 53u);
  EXPECT_EQ(r.items[49].layer, 49);
  EXPECT_EQ(r.items[50].layer, 49);
  EXPECT_EQ(r.items[51].layer, 49);
  EXPECT_EQ(r.items[52].layer, 3);
  EXPECT_EQ(r.layers, 50);
}

TEST_F(DxfIn, WhatIsPassedOverImportsNothing) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"no ENTITIES section",
       "  0\nSECTION\n  2\nHEADER\n  0\nLINE\n 10\n1.0\n 21\n2.0\n  0\nENDSEC\n  0\nEOF\n"},
      {"entity without its defining group", dxf({{0, "LINE"}, {8, "0"}, {10, "1.0"}, {20, "2.0"}})},
      {"a polyline end without vertices after a closed flag",
       dxf({{0, "POLYLINE"}, {70, "1"}, {0, "SEQEND"}})},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.text);
    EXPECT_FALSE(r.error) << c.name;
    EXPECT_TRUE(r.items.empty()) << c.name;
  }
}

TEST_F(DxfIn, DamagedFilesKeepWhatCameBefore) {
  // Each file holds a complete LINE first; the fault comes after it.
  const std::string line = dxf(kLine, false);
  struct Case {
    const char* name;
    std::string text;
    int32_t room;
    std::size_t kept;
  } cases[] = {
      {"exponent without a period", line + "  0\nPOINT\n 10\n1.0\n 20\n1E+01\n  0\nEOF\n", 1000, 1},
      {"a group code that is no number", line + "  0\nPOINT\nX1\n2.0\n  0\nEOF\n", 1000, 1},
      {"a value beyond a stored float", line + "  0\nPOINT\n 10\n1.0E+99\n 20\n1.0\n  0\nEOF\n", 1000, 1},
      {"an elevation that carries the centre beyond a stored float",
       line + "  0\nCIRCLE\n 30\n3.0E+38\n 40\n1.0\n 38\n3.0E+38\n  0\nEOF\n", 1000, 1},
      {"cut off inside the next entity", line + "  0\nPOINT\n 10\n1.0\n 20\n", 1000, 1},
      {"cut off before EOF", line + "  0\nENDSEC\n", 1000, 1},
      {"cut off before ENDSEC", line + "  0\nSEQEND\n", 1000, 1},
      {"an empty file", "", 1000, 0},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.text, 0, c.room);
    EXPECT_TRUE(r.error) << c.name;
    ASSERT_EQ(r.items.size(), c.kept) << c.name;
    if (c.kept == 1) { EXPECT_EQ(line_y2(r.items[0].rec), 6.0f) << c.name; }
  }
}

TEST_F(DxfIn, AFullDrawingSaysHowManyEntitiesWereLeftOut) {
  // The polyline's four sides, then a line and a text (skipped) after it: the drawing's room
  // decides how many come in; the rest of the file is still read, to count what is left out.
  const std::string text = dxf(polyline(false)).substr(0, dxf(polyline(false)).rfind("  0\nENDSEC")) +
                           "  0\nLINE\n 10\n0.0\n 20\n0.0\n 11\n1.0\n 21\n1.0\n  0\nTEXT\n  1\nA\n  0\nENDSEC\n  0\nEOF\n";
  const struct Case {
    int32_t room;
    std::size_t kept;
    int left_out;
    std::vector<std::string> messages;
  } cases[] = {
      {5, 5, 0, {"1 DXF ENTITIES OF OTHER TYPES SKIPPED"}},
      {4, 4, 1, {"1 DXF ENTITIES LEFT OUT, THE DRAWING IS FULL", "1 DXF ENTITIES OF OTHER TYPES SKIPPED"}},
      {1, 1, 4, {"4 DXF ENTITIES LEFT OUT, THE DRAWING IS FULL", "1 DXF ENTITIES OF OTHER TYPES SKIPPED"}},
  };
  for (const Case& c : cases) {
    const auto r = parse(text, 0, c.room);
    EXPECT_FALSE(r.error) << c.room;
    EXPECT_EQ(r.items.size(), c.kept) << c.room;
    EXPECT_EQ(r.left_out, c.left_out) << c.room;
    EXPECT_EQ(dxfin::messages(r), c.messages) << c.room;
  }
  // A fault in the file before the drawing fills up is still the file message.
  const auto bad = parse(dxf(kLine, false) + "  0\nPOINT\n 10\n1.0\n 20\n1E+01\n  0\nEOF\n", 0, 1000);
  EXPECT_EQ(dxfin::messages(bad), std::vector<std::string>{dgn::MSG_FILE});
}

TEST_F(DxfIn, ACarriageReturnAloneEndsALine) {
  // As older Mac programs write: CR alone, and CR alone mixed with CR LF and LF.
  const std::string lf = dxf({{0, "LINE"}, {8, "WALLS"}, {10, "1.0"}, {20, "2.0"}, {11, "5.0"}, {21, "6.0"},
                              {0, "CIRCLE"}, {10, "3.0"}, {20, "4.0"}, {40, "2.5"}});
  std::string cr, mixed;
  int n = 0;
  for (char ch : lf) {
    cr += ch == '\n' ? '\r' : ch;
    if (ch == '\n')
      mixed += (++n % 3 == 0) ? "\r\n" : (n % 3 == 1 ? "\r" : "\n");
    else
      mixed += ch;
  }
  for (const std::string* t : {&cr, &mixed}) {
    const auto r = parse(*t);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.items.size(), 2u);
    EXPECT_EQ(line_y2(r.items[0].rec), 6.0f);
    EXPECT_EQ(arc_radius(r.items[1].rec), 2.5f);
  }
}

TEST_F(DxfIn, NumbersFollowTheFixedFormatRulesOnly) {
  struct Case {
    const char* text;
    bool readable;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},      {"  -2.25  ", true, -2.25}, {"+.5", true, 0.5},    {"3.", true, 3.0},
      {"1.0E+01", true, 10.0}, {"1.5e-3", true, 0.0015},   {"1 2.5", true, 12.5}, {"2.5D2", true, 250.0},
      {"12", true, 12.0},      {"-7", true, -7.0},         {"", true, 0.0},       {"inf", false, 0},
      {"nan", false, 0},       {"inf.", false, 0},         {"nan.0", false, 0},   {"0x1.8p3", false, 0},
      {"1.5f", false, 0},      {"1E+01", false, 0},        {"1..2", false, 0},    {"-", false, 0},
      {"1.0E", false, 0},
  };
  for (const Case& c : cases) {
    const auto r = parse(dxf({{0, "POINT"}, {10, c.text}, {20, "1.0"}}));
    EXPECT_EQ(r.error, !c.readable) << c.text;
    ASSERT_EQ(r.items.size(), c.readable ? 1u : 0u) << c.text;
    if (c.readable) { EXPECT_FLOAT_EQ(point_x(r.items[0].rec), static_cast<float>(c.value)) << c.text; }
  }
}

TEST_F(DxfIn, NamesAreOnlyValuesOfGroupZero) {
  // Before ENTITIES a layer table entry and a block text both called EOF, and a header variable
  // holding ENTITIES; inside it a text that says LINE and a layer that says SEQEND.
  const std::string text =
      "  0\nSECTION\n  2\nHEADER\n  9\n$NAME\n  1\nENTITIES\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nTABLES\n  0\nLAYER\n  2\nEOF\n 70\n0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nTEXT\n  1\nEOF\n  0\nLINE\n 10\n9.0\n 21\n9.0\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  1\nLINE\n 10\n0.0\n 20\n0.0\n"
      "  0\nPOINT\n  8\nSEQEND\n 10\n1.0\n 20\n2.0\n  0\nENDSEC\n  0\nEOF\n";
  const auto r = parse(text);
  EXPECT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(type_code(r.items[0].rec), ENT_POINT);
  EXPECT_EQ(point_y(r.items[0].rec), 2.0f);
  EXPECT_EQ(r.skipped, 1);  // the TEXT of the ENTITIES section; the block's entities are no part of it
}

TEST_F(DxfIn, EntitiesOfOtherTypesAreCounted) {
  const auto r = parse(dxf({{0, "TEXT"},
                            {1, "A"},
                            {0, "INSERT"},
                            {2, "B"},
                            {0, "LWPOLYLINE"},
                            {90, "2"},
                            {0, "POINT"},
                            {10, "1.0"},
                            {20, "1.0"},
                            {0, "3DFACE"},
                            {10, "0.0"}}) +
                       "  0\nSECTION\n  2\nOBJECTS\n  0\nDICTIONARY\n  0\nENDSEC\n  0\nEOF\n");
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.items.size(), 1u);
  EXPECT_EQ(r.skipped, 4);
  EXPECT_EQ(dxfin::skipped_message(12), "12 DXF ENTITIES OF OTHER TYPES SKIPPED");
  EXPECT_EQ(parse(dxf(kLine)).skipped, 0);
}

TEST_F(DxfIn, APolylineAfterAnArcStartsAtTheOrigin) {
  // Vertices without 30: their Z comes from the previous vertex only, never from the arc's fields.
  G g = {{0, "ARC"}, {10, "0.0"}, {20, "0.0"}, {40, "2.0"}, {50, "0.0"}, {51, "90.0"}};
  const G p = polyline(false);
  g.insert(g.end(), p.begin(), p.end());
  const auto r = parse(dxf(g));
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 5u);
  for (std::size_t k = 1; k < r.items.size(); ++k) {
    EXPECT_EQ(line_z1(r.items[k].rec), 0.0f) << k;
    EXPECT_EQ(line_z2(r.items[k].rec), 0.0f) << k;
  }
  // A second polyline does not join the first one's last vertex.
  G two = polyline(false);
  two.insert(two.end(), p.begin(), p.end());
  const auto r2 = parse(dxf(two));
  ASSERT_EQ(r2.items.size(), 8u);
  EXPECT_EQ(line_x1(r2.items[4].rec), 0.0f);
  EXPECT_EQ(line_x2(r2.items[4].rec), 10.0f);
}

TEST_F(DxfIn, TheExtrusionIsADirection) {
  struct Case {
    const char* name;
    const char* nx;
    const char* nz;
    float x, z;  // centre as stored
  } cases[] = {
      {"unit downward", "0.0", "-1.0", -5.0f, -2.0f},
      {"downward of length 3", "0.0", "-3.0", -5.0f, -2.0f},
      {"upward of length 2", "0.0", "2.0", 5.0f, 2.0f},
      {"no length: the drawing's Z axis", "0.0", "0.0", 5.0f, 2.0f},
  };
  for (const Case& c : cases) {
    const auto r = parse(dxf({{0, "ARC"},
                              {10, "5.0"},
                              {20, "6.0"},
                              {30, "2.0"},
                              {40, "1.0"},
                              {50, "0.0"},
                              {51, "90.0"},
                              {210, c.nx},
                              {220, "0.0"},
                              {230, c.nz}}));
    ASSERT_FALSE(r.error) << c.name;
    ASSERT_EQ(r.items.size(), 1u) << c.name;
    const Eva& e = r.items[0].rec;
    EXPECT_NEAR(arc_cx(e), c.x, 1e-5) << c.name;
    EXPECT_NEAR(arc_cy(e), 6.0f, 1e-5) << c.name;
    EXPECT_NEAR(arc_cz(e), c.z, 1e-5) << c.name;
    for (float v : e) EXPECT_TRUE(std::isfinite(v)) << c.name;
  }
}

TEST_F(DxfIn, AnArcWithEqualAnglesIsDroppedByTheAppend) {
  testsupport::start_up_view();
  const auto r = parse(dxf({{0, "ARC"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {40, "3.0"},
                            {50, "30.0"},
                            {51, "30.0"},
                            {0, "ARC"},
                            {10, "0.0"},
                            {20, "0.0"},
                            {40, "3.0"},
                            {50, "0.0"},
                            {51, "360.0"}}));
  ASSERT_EQ(r.items.size(), 2u);
  Eva same = r.items[0].rec, full = r.items[1].rec;
  EXPECT_FALSE(ADDENT(same));
  ASSERT_TRUE(ADDENT(full));
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_NEAR(arc_end(full) - arc_start(full), 2 * PI, 1e-5);
  ENTDAT.NUMENT = 0;
}

TEST_F(DxfIn, DosLineEndsAndLongLinesAreRead) {
  std::string text;
  for (char ch : dxf(kLine)) {
    if (ch == '\n') text += '\r';
    text += ch;
  }
  const std::size_t at = text.find("WALLS");
  text.insert(at + 5, std::string(5000, ' '));
  const auto r = parse(text);
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(line_y2(r.items[0].rec), 6.0f);
}

TEST_F(DxfIn, DrawingNameFromTheFileName) {
  EXPECT_EQ(dxfin::drawing_name("PLATE.DXF"), "PLATE.DGN");
  EXPECT_EQ(dxfin::drawing_name("C:\\JOBS.OLD\\PLATE.DXF    "), "C:\\JOBS.OLD\\PLATE.DGN");
  EXPECT_EQ(dxfin::drawing_name("C:\\JOBS.OLD\\PLATE"), "C:\\JOBS.OLD\\PLATE.DGN");
  EXPECT_EQ(dxfin::drawing_name("../A.B/PART.V2.DXF"), "../A.B/PART.V2.DGN");
}

TEST_F(DxfIn, ReadsBackWhatTheExportProgramWrites) {
  // Every point, line, circle and arc of the export comes back, in its order.
  std::ifstream f(
      std::string(DRAFTMILL_SOURCE_DIR) + "/tests/scenarios/dxfexport/every_entity/expected/OUT.DXF",
      std::ios::binary);
  ASSERT_TRUE(f);
  std::stringstream whole;
  whole << f.rdbuf();
  std::vector<float> types;
  std::istringstream names(whole.str());
  for (std::string l; std::getline(names, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (l == "POINT") types.push_back(ENT_POINT);
    if (l == "LINE") types.push_back(ENT_LINE);
    if (l == "CIRCLE" || l == "ARC") types.push_back(ENT_ARC);
  }
  const auto r = dxfin::parse(whole.str(), 0, 1000);
  ASSERT_FALSE(r.error);
  ASSERT_EQ(r.items.size(), types.size());
  for (std::size_t k = 0; k < types.size(); ++k) EXPECT_EQ(type_code(r.items[k].rec), types[k]) << k;
}

namespace {
// READ DXF run as the operator runs it: the help key, the file window's pick, and a key for each
// message shown.
class DxfRead : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testsupport::start_headless("unit_dxfin"); }
  void SetUp() override {
    folder_.enter("dxr");
    testsupport::start_up_view();
    script::queue().clear();
  }
  void TearDown() override {
    EXPECT_TRUE(script::queue().empty()) << "input left over";
    ENTDAT.NUMENT = 0;
    folder_.leave();
  }
  void run(const std::string& text, int messages) {
    std::ofstream("PART.DXF", std::ios::binary) << text;
    std::string keys = "key space\next right\nkey enter\n";
    for (int k = 0; k < messages; ++k) keys += "key enter\n";
    testsupport::feed(keys);
    int16_t iret = -1;
    DXFREAD(iret);
    EXPECT_EQ(iret, 0);
  }
  testsupport::WorkFolder folder_;
};
}  // namespace

TEST_F(DxfRead, TheOperatorsLayerIsCurrentAgainOnEveryPath) {
  // Whole file; a file cut short inside an entity on another layer; the table filling up.
  struct Case {
    const char* name;
    std::string text;
    int16_t maxent;
    int messages;
    int16_t stored;
  } cases[] = {
      {"whole", dxf(kLine), 1000, 0, 1},
      {"cut short", dxf(kLine, false) + "  0\nPOINT\n  8\nOTHER\n 10\n1.0\n", 1000, 1, 1},
      {"table full", dxf(polyline(false)), 2, 1, 2},
  };
  for (const Case& c : cases) {
    CONFIG.MAXENT = c.maxent;
    ENTDAT.NUMENT = 0;
    CURSTAT.ICURLAY = 12;
    run(c.text, c.messages);
    EXPECT_EQ(CURSTAT.ICURLAY, 12) << c.name;
    EXPECT_EQ(ENTDAT.NUMENT, c.stored) << c.name;
    if (c.stored > 0 && c.maxent > 2) {
      Eva e;
      GETENT(1, e);
      EXPECT_EQ(layer_no(e), 0.0f) << c.name;  // the line on its DXF layer
    }
  }
}

TEST_F(DxfRead, SkippedEntitiesAreReportedAfterTheFileError) {
  ENTDAT.NUMENT = 0;
  run(dxf({{0, "TEXT"}, {1, "A"}, {0, "POINT"}, {10, "1.0"}, {20, "2.0"}, {0, "SOLID"}, {10, "0.0"}}, false),
      2);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
}
