// DXF import: what the reader takes from small files (lines, circles, arcs, polylines, layers,
// extrusion), what it passes over, and the damaged or hostile files that it refuses whole.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/records.h"
#include "core/store.h"
#include "drafting/dxfin.h"
#include "../../support/headless.h"

namespace {
constexpr float PI = 3.14159265f;

// A DXF text from group code and value pairs, inside an ENTITIES section and closed with EOF.
std::string dxf(const std::vector<std::pair<int, std::string>>& groups, bool close = true) {
  std::string s = "  0\nSECTION\n  2\nENTITIES\n";
  for (const auto& [c, v] : groups) s += std::to_string(c) + "\n" + v + "\n";
  if (close) s += "  0\nENDSEC\n  0\nEOF\n";
  return s;
}

dxfin::Result parse(const std::string& text, int16_t base = 7, int32_t room = 1000) {
  std::istringstream in(text);
  return dxfin::parse(in, base, room);
}

using G = std::vector<std::pair<int, std::string>>;

const G kLine = {{0, "LINE"}, {8, "WALLS"}, {10, "1.0"}, {20, "2.0"}, {30, "0.0"},
                 {11, "4.0"}, {21, "6.0"}, {31, "0.0"}};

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
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.items.size(), 1u);
  const Eva& e = r.items[0].rec;
  EXPECT_EQ(EV(e, 7), ENT_LINE);
  EXPECT_EQ(r.items[0].layer, 0);
  const float want[6] = {1, 2, 0, 4, 6, 0};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(EV(e, k + 1), want[k]);
}

TEST_F(DxfIn, CirclesAndArcs) {
  const auto r = parse(dxf({{0, "CIRCLE"}, {10, "5.0"}, {20, "6.0"}, {40, "2.5"},
                            {0, "ARC"}, {10, "0.0"}, {20, "0.0"}, {40, "3.0"}, {50, "350.0"}, {51, "10.0"}}));
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.items.size(), 2u);
  const Eva& c = r.items[0].rec;
  EXPECT_EQ(EV(c, 7), ENT_ARC);
  EXPECT_EQ(EV(c, 4), 2.5f);
  EXPECT_EQ(EV(c, 5), 0.0f);
  EXPECT_NEAR(EV(c, 6), 2 * PI, 1e-6);
  EXPECT_EQ(r.items[0].layer, 7);  // no layer name: the current layer
  // The append brings the arc's end angle above its start.
  testsupport::start_up_view();
  Eva a = r.items[1].rec;
  ASSERT_TRUE(ADDENT(a));
  Eva s;
  GETENT(1, s);
  EXPECT_NEAR(EV(s, 5), 350.0f / 57.29578f, 1e-5);
  EXPECT_NEAR(EV(s, 6), 10.0f / 57.29578f + 2 * PI, 1e-5);
  ENTDAT.NUMENT = 0;
}

TEST_F(DxfIn, ClosedPolylineClosesUnlessItsVerticesResetTheFlag) {
  for (bool flags : {false, true}) {
    const auto r = parse(dxf(polyline(flags)));
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.items.size(), flags ? 3u : 4u);
    const Eva& last = r.items.back().rec;
    EXPECT_EQ(EV(last, 7), ENT_LINE);
    if (!flags) {
      EXPECT_EQ(EV(last, 1), 0.0f);
      EXPECT_EQ(EV(last, 2), 10.0f);
      EXPECT_EQ(EV(last, 4), 0.0f);
      EXPECT_EQ(EV(last, 5), 0.0f);
    }
    EXPECT_EQ(EV(r.items[0].rec, 4), 10.0f);
    EXPECT_EQ(EV(r.items[0].rec, 5), 0.0f);
  }
}

TEST_F(DxfIn, AnEntityWithFifteenGroupsIsDropped) {
  for (int groups : {14, 15}) {
    G g = {{0, "POINT"}, {10, "1.0"}, {20, "2.0"}};
    while (static_cast<int>(g.size()) - 1 < groups) g.push_back({5, "1A"});
    g.push_back({0, "POINT"});
    g.push_back({10, "3.0"});
    g.push_back({20, "4.0"});
    const auto r = parse(dxf(g));
    ASSERT_TRUE(r.ok) << r.message;
    ASSERT_EQ(r.items.size(), groups == 14 ? 2u : 1u) << groups;
    EXPECT_EQ(EV(r.items.back().rec, 1), 3.0f);
  }
}

TEST_F(DxfIn, ArcWithDownwardExtrusionHasItsCentreTurned) {
  const auto r = parse(dxf({{0, "ARC"}, {10, "5.0"}, {20, "6.0"}, {30, "2.0"}, {40, "1.0"}, {50, "0.0"},
                            {51, "90.0"}, {210, "0.0"}, {220, "0.0"}, {230, "-1.0"}}));
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.items.size(), 1u);
  const Eva& e = r.items[0].rec;
  EXPECT_NEAR(EV(e, 1), -5.0f, 1e-5);
  EXPECT_NEAR(EV(e, 2), 6.0f, 1e-5);
  EXPECT_NEAR(EV(e, 3), -2.0f, 1e-5);
}

TEST_F(DxfIn, ValuesOfOtherGroupsAreNeverTakenForNames) {
  // A text that says LINE, and a layer called ARC on an entity that is not read.
  const auto r = parse(dxf({{0, "TEXT"}, {8, "ARC"}, {10, "0.0"}, {20, "0.0"}, {1, "LINE"},
                            {0, "POINT"}, {10, "1.0"}, {20, "1.0"}}));
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(EV(r.items[0].rec, 7), ENT_POINT);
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
  ASSERT_TRUE(r.ok) << r.message;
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
      {"no ENTITIES section", "  0\nSECTION\n  2\nHEADER\n  0\nLINE\n 10\n1.0\n 21\n2.0\n  0\nENDSEC\n  0\nEOF\n"},
      {"entity without its defining group", dxf({{0, "LINE"}, {8, "0"}, {10, "1.0"}, {20, "2.0"}})},
      {"a polyline end without vertices after a closed flag", dxf({{0, "POLYLINE"}, {70, "1"}, {0, "SEQEND"}})},
      {"empty file", ""},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.text);
    EXPECT_TRUE(r.ok) << c.name << ": " << r.message;
    EXPECT_TRUE(r.items.empty()) << c.name;
  }
}

TEST_F(DxfIn, DamagedFilesAreRefusedWhole) {
  std::string crlf = dxf(kLine);
  struct Case {
    const char* name;
    std::string text;
    int32_t room;
    const char* message;
  } cases[] = {
      {"exponent without a period", dxf({{0, "POINT"}, {10, "1.0"}, {20, "1E+01"}}), 1000,
       "DXF FILE UNREADABLE AT LINE 10, NOTHING READ"},
      {"a group code that is no number", dxf({{0, "POINT"}, {10, "1.0"}}, false) + "X1\n2.0\n  0\nEOF\n", 1000,
       "DXF FILE UNREADABLE AT LINE 9, NOTHING READ"},
      {"a value beyond a stored float", dxf({{0, "POINT"}, {10, "1.0E+99"}, {20, "1.0"}}), 1000,
       "DXF FILE UNREADABLE AT LINE 8, NOTHING READ"},
      {"an extrusion of no length", dxf({{0, "ARC"}, {40, "1.0"}, {51, "9.0"}, {230, "0.0"}}), 1000,
       "DXF FILE UNREADABLE AT LINE 14, NOTHING READ"},
      {"an elevation that carries the centre beyond a stored float",
       dxf({{0, "CIRCLE"}, {30, "3.0E+38"}, {40, "1.0"}, {38, "3.0E+38"}}), 1000,
       "DXF FILE UNREADABLE AT LINE 14, NOTHING READ"},
      {"cut off inside an entity", dxf(kLine, false).substr(0, 60), 1000,
       "DXF FILE ENDS EARLY (NO EOF), NOTHING READ"},
      {"cut off before EOF", dxf(kLine, false), 1000, "DXF FILE ENDS EARLY (NO EOF), NOTHING READ"},
      {"more entities than the drawing has room for", dxf(polyline(false)), 3,
       "DXF FILE TOO BIG FOR THE DRAWING, NOTHING READ"},
  };
  for (const Case& c : cases) {
    const auto r = parse(c.text, 0, c.room);
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_TRUE(r.items.empty()) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_LE(r.message.size(), 60u);
  }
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
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(EV(r.items[0].rec, 5), 6.0f);
}

TEST_F(DxfIn, DrawingNameFromTheFileName) {
  EXPECT_EQ(dxfin::drawing_name("PLATE.DXF"), "PLATE.DGN");
  EXPECT_EQ(dxfin::drawing_name("C:\\JOBS.OLD\\PLATE.DXF    "), "C:\\JOBS.OLD\\PLATE.DGN");
}

TEST_F(DxfIn, ReadsBackWhatTheExportProgramWrites) {
  // Every point, line, circle and arc of the export comes back, in its order.
  std::ifstream f(std::string(DRAFTMILL_SOURCE_DIR) + "/tests/scenarios/dxfexport/every_entity/expected/OUT.DXF",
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
  std::istringstream in(whole.str());
  const auto r = dxfin::parse(in, 0, 1000);
  ASSERT_TRUE(r.ok) << r.message;
  ASSERT_EQ(r.items.size(), types.size());
  for (std::size_t k = 0; k < types.size(); ++k) EXPECT_EQ(EV(r.items[k].rec, 7), types[k]) << k;
}
