// Verify data: the count line, contour area and length, the read-outs between two entities and
// of one line, and the precision item with the decimals restored on leaving.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "core/entfields.h"
#include "core/matrix.h"
#include "drafting/verify.h"
#include "edit_fixture.h"
#include "platform/screen.h"

using copytest::arc;
using copytest::EditTest;
using copytest::line;
using copytest::point;

namespace {
constexpr float PI = 3.14159265f;
class Verify : public EditTest {};

// Returns a copy of e with its direction set to d. The contour cases below use -1 to travel an
// entity backwards, and that flips the sign of the area.
Eva dir(Eva e, float d) {
  direction(e) = d;
  return e;
}
}  // namespace

// The count line is padded to 40 characters; only its first 25 are checked.
TEST_F(Verify, CountLine) {
  const std::string l = verify::count_line(120, 11000);
  EXPECT_EQ(l.size(), 40u);
  EXPECT_EQ(l.substr(0, 25), "  120/11000 ENTITIES USED");
}

// The area is signed: a counter-clockwise square gives 100 and a clockwise one gives -100. An open
// chain is closed by a straight segment for the area only. For example, (0,0)-(10,0)-(10,10)
// encloses a triangle of 10*10/2 = 50, yet its length counts just the two drawn lines, 20. The
// half disc of radius 2 gives area pi*2*2/2 = 2pi and length 4 + 2pi.
TEST_F(Verify, AreaAndCircumferenceOfContours) {
  struct Case {
    const char* name;
    std::vector<Eva> chain;
    float area, length;
  } cases[] = {
      {"square counter-clockwise",
       {line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)},
       100,
       40},
      {"square clockwise, one line travelled backwards",
       {line(0, 0, 0, 10), dir(line(10, 10, 0, 10), -1), line(10, 10, 10, 0), line(10, 0, 0, 0)},
       -100,
       40},
      {"full circle", {arc(3, 4, 1, 0, 2 * PI)}, PI, 2 * PI},
      {"full circle travelled backwards", {dir(arc(3, 4, 1, 0, 2 * PI), -1)}, -PI, 2 * PI},
      {"open chain closed by a straight segment", {line(0, 0, 10, 0), line(10, 0, 10, 10)}, 50, 20},
      {"half disc", {line(-2, 0, 2, 0), arc(0, 0, 2, 0, PI)}, 2 * PI, 4 + 2 * PI},
  };
  for (const Case& c : cases) {
    // Empties the table so that each chain starts at record 1.
    ENTDAT.NUMENT = 0;
    std::vector<int16_t> ids;
    for (const Eva& e : c.chain) ids.push_back(add(e));
    float area = 0, len = 0;
    CONTAREA(ids.data(), static_cast<int16_t>(ids.size()), area);
    CONTLEN(ids.data(), static_cast<int16_t>(ids.size()), len);
    EXPECT_NEAR(area, c.area, 1e-4) << c.name;
    EXPECT_NEAR(len, c.length, 1e-4) << c.name;
  }
}

// The pair of lines at 135 degrees reads 45. The arc case gives 8, 10, 12: the centre lies 10 from
// the line, minus and plus the radius of 2. The points (1,2) and (4,-2) give 5, then 3 and 4 for
// the sizes of the x and y steps, then 0.
TEST_F(Verify, MeasuresBetweenTwoEntities) {
  const float c135 = std::cos(3 * PI / 4), s135 = std::sin(3 * PI / 4);
  struct Case {
    const char* name;
    Eva a, b;
    const char* title;
    std::vector<float> values;
  } cases[] = {
      {"lines at 135 degrees",
       line(0, 0, 10, 0),
       line(0, 0, 10 * c135, 10 * s135),
       "TWO LINES              ...SELECT NEXT",
       {45}},
      {"parallel lines 5 apart",
       line(0, 0, 10, 0),
       line(-30, 5, 100, 5),
       "PARALLEL LINES         ...SELECT NEXT",
       {5}},
      {"arc of radius 2, centre 10 from the line",
       arc(3, 10, 2, 0, PI),
       line(0, 0, 1, 0),
       "ARC TO LINE DISTANCE     ...SELECT NEXT",
       {8, 10, 12}},
      {"point to line", line(0, 0, 0, 1), point(-4, 7), "POINT TO LINE            ...PICK NEXT", {4}},
      {"two points", point(1, 2), point(4, -2), "POINTS         ...PICK NEXT", {5, 3, 4, 0}},
      {"arc centres", arc(0, 0, 1, 0, 1), arc(0, 3, 1, 0, 1), "ARC CENTERS    ...SELECT NEXT", {3, 0, 3, 0}},
      {"centre to point",
       point(0, 0),
       arc(4, 3, 1, 0, 1),
       "CENTER TO POINT        ...PICK NEXT",
       {5, 4, 3, 0}},
  };
  for (const Case& c : cases) {
    const verify::Readout r = verify::between(c.a, c.b);
    EXPECT_EQ(r.title, c.title) << c.name;
    ASSERT_EQ(r.n, static_cast<int16_t>(c.values.size())) << c.name;
    for (std::size_t k = 0; k < c.values.size(); ++k) EXPECT_NEAR(r.values[k], c.values[k], 1e-4) << c.name;
  }
}

// The line is drawn from (10,10) to (0,0), which heads at 225 degrees, yet it reads 45. Its length
// is sqrt(10*10+10*10) = sqrt(200).
TEST_F(Verify, LineAngleIsTakenInTheViewWithin180Degrees) {
  const verify::Readout r = verify::single(line(10, 10, 0, 0));
  EXPECT_EQ(r.title, "LINE     ... PICK NEXT ENTITY");
  EXPECT_NEAR(r.values[6], 45.0f, 1e-3);
  EXPECT_NEAR(r.values[7], std::sqrt(200.0f), 1e-4);
  const verify::Readout a = verify::single(arc(1, 2, 3, PI / 2, PI));
  EXPECT_NEAR(a.values[4], 90.0f, 1e-3);
  EXPECT_NEAR(a.values[5], 180.0f, 1e-3);
}

TEST_F(Verify, PrecisionCyclesAndIsRestoredOnLeaving) {
  namespace fs = std::filesystem;
  // The process id in the file name keeps runs from clashing.
  const std::string cells =
      (fs::temp_directory_path() / ("verify_cells_" + std::to_string(::getpid()))).string();
  CURMODE.IVRFDEC = 3;
  // 123 records with 3 deleted should show as 120 used out of a maximum of 11000.
  ENTDAT.NUMENT = 123;
  ENTDAT.IDLTNUM = 3;
  CONFIG.MAXENT = 11000;
  feed("type 4\ntype 4\ncells " + cells + "\ntype 4\nkey esc\n");
  int16_t st = 0;
  VERIFY(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(CURMODE.IVRFDEC, 3);
  std::ifstream f(cells);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  fs::remove(cells);
  // The file filled by the script's cells step holds the screen text at that moment, so it must
  // show the precision item at 6.
  EXPECT_NE(all.find("4.PRCISION:6"), std::string::npos);
  EXPECT_NE(all.find("  120/11000 ENTITIES USED"), std::string::npos);
  // Puts the counts back, since no real records stand behind them.
  ENTDAT.NUMENT = 0;
  ENTDAT.IDLTNUM = 0;
}

TEST_F(Verify, AreaOfAPickedContourIsShownUnsignedAndTheContourStaysInPlace) {
  namespace fs = std::filesystem;
  const std::string cells =
      (fs::temp_directory_path() / ("verify_area_" + std::to_string(::getpid()))).string();
  // Four decimals, so the read-out must show 100.0000 and 40.0000.
  CURMODE.IVRFDEC = 4;
  CURMODE.CHAINGAP = 0.001f;
  // A square of side 10 drawn clockwise.
  add(line(0, 0, 0, 10));
  add(line(0, 10, 10, 10));
  add(line(10, 10, 10, 0));
  add(line(10, 0, 0, 0));
  // The nearest line, its direction at the same place, the walk, the selection confirmed; the
  // read-out waits for a key; then Esc at the next contour pick.
  feed("key space\nkey space\ntype ]\ntype 1\ncells " + cells + "\nkey space\nkey esc\n");
  int16_t st = 0;
  AREACIRC(st);
  // AREACIRC ends with 13 here, not 27.
  EXPECT_EQ(st, 13);
  std::ifstream f(cells);
  std::string all((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  fs::remove(cells);
  EXPECT_NE(all.find("AREA    ="), std::string::npos);
  // The square is drawn clockwise, so its signed area would be -100, but the read-out shows
  // 100.0000.
  EXPECT_NE(all.find("100.0000"), std::string::npos) << all.substr(0, 800);
  EXPECT_NE(all.find("40.0000"), std::string::npos);

  // Every coordinate must still be a whole number within 1e-4, which shows the walk did not move
  // the lines.
  for (int16_t i = 1; i <= 4; ++i) {
    const Eva e = rec(i);
    for (int k : {1, 2, 4, 5}) EXPECT_NEAR(std::fabs(EV(e, k)), std::round(std::fabs(EV(e, k))), 1e-4) << i;
  }
}
