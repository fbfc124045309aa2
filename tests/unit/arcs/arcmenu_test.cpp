// The ARC menu driven by input scripts: the circle through three sketched spots (which leave
// no points behind), arcs by radius and angles at a sketched, typed or picked centre, a radius
// of 0 that asks again, and choices that name nothing.
#include "core/matrix.h"
#include "core/store.h"
#include "drafting/arcs.h"
#include "tests/unit/arcs/command_fixture.h"

namespace {

using ArcMenu = CommandTest;

TEST_F(ArcMenu, ThreeEntitiesPickedOrSketched) {
  // Three parallel lines picked: the circle cannot be made, the message waits for a key.
  add(line(0, 15, 20, 15));
  add(line(0, 20, 20, 20));
  add(line(0, 25, 20, 25));
  feed("type 5\n" + to(5, 15) + to(5, 20) + to(5, 25) + "key enter\nkey esc\n");
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 3);
  for (int16_t i = 1; i <= 3; ++i) EXPECT_EQ(pick_mark(rec(i)), 0.0f) << "pick mark of " << i;
  ENTDAT.NUMENT = 0;

  // F1 at each pick switches that entity to a sketched spot; the choice is kept for next time.
  std::string keys = "type 5\n";
  keys += "ext f1\n" + to(0, 0);
  keys += "ext f1\n" + to(10, 0);
  keys += "ext f1\n" + to(0, 10);
  // The mode runs again at once: three spots again, now without F1; Esc ends it.
  keys += "key esc\nkey esc\n";
  feed(keys);
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 4);
  for (int16_t i = 1; i <= 3; ++i) EXPECT_EQ(type_code(rec(i)), -1.0f) << "spot " << i;
  const Eva c = rec(4);
  EXPECT_EQ(type_code(c), 3.0f);
  EXPECT_NEAR(arc_cx(c), 5.0, 1e-4);
  EXPECT_NEAR(arc_cy(c), 5.0, 1e-4);
  EXPECT_NEAR(arc_radius(c), 7.0711, 1e-4);
  EXPECT_NEAR(deg(arc_start(c)), 225.0, 1e-3);
  EXPECT_NEAR(deg(arc_end(c)), 495.0, 1e-3);
  EXPECT_EQ(layer_no(c), 1.0f);

  // The kinds were kept: the next use of the mode asks for a spot first; Esc there leaves
  // nothing behind either.
  feed("type 5\n" + to(3, 3) + "key esc\nkey esc\n");
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 5);
  EXPECT_EQ(type_code(rec(5)), -1.0f);
}

TEST_F(ArcMenu, CentreModesByRadiusAndAngles) {
  Eva p{};
  point_x(p) = 7.0f, point_y(p) = 3.0f, type_code(p) = 1.0f, layer_no(p) = 1.0f;
  add(p);
  std::string keys;
  // 1.SKTCH CNTR: radius 5 from 0 to 90 degrees, centre sketched at (4,2).
  keys += "type 1\n" + value(5) + value(0) + value(90) + to(4, 2);
  // Radius 0: no arc, the prompt again; then Esc back to the menu.
  keys += value(0) + "key enter\nkey enter\nkey esc\n";
  // 3.POINT CNTR: the prompt offers 5, 0, 90 again; centre at the point (7,3).
  keys += "type 3\nkey enter\nkey enter\nkey enter\n" + to(7, 3) + "key esc\n";
  // 2.COOR. CNTR: centre (-3,4), radius 2, full circle.
  keys += "type 2\n" + value(-3) + value(4) + value(2) + value(0) + value(360) + "key esc\n";
  keys += "key esc\n";
  feed(keys);
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  // The point, the dragged copy (deleted), the arc, then the picked-centre copy and its arc.
  ASSERT_EQ(ENTDAT.NUMENT, 6);
  EXPECT_EQ(type_code(rec(2)), -3.0f);
  const Eva a = rec(3);
  EXPECT_EQ(type_code(a), 3.0f);
  EXPECT_NEAR(arc_cx(a), 4.0, 1e-4);
  EXPECT_NEAR(arc_cy(a), 2.0, 1e-4);
  EXPECT_EQ(arc_radius(a), 5.0f);
  EXPECT_NEAR(deg(arc_start(a)), 0.0, 1e-3);
  EXPECT_NEAR(deg(arc_end(a)), 90.0, 1e-3);
  EXPECT_EQ(type_code(rec(4)), -3.0f);
  const Eva b = rec(5);
  EXPECT_EQ(arc_cx(b), 7.0f);
  EXPECT_EQ(arc_cy(b), 3.0f);
  EXPECT_EQ(arc_radius(b), 5.0f);
  const Eva c = rec(6);
  EXPECT_EQ(arc_cx(c), -3.0f);
  EXPECT_EQ(arc_cy(c), 4.0f);
  EXPECT_EQ(arc_radius(c), 2.0f);
  EXPECT_NEAR(arc_end(c) - arc_start(c), 6.2831855, 1e-5);  // a full circle
}

TEST_F(ArcMenu, TypedCentreInThreeDOffersAFullCircleEveryTime) {
  CURSTAT.I3DSW = 1;
  MATINI(CURSTAT.MAT3D);
  std::string keys = "type 2\n" + value(1) + value(2) + value(3) + value(4) + value(10) + value(20);
  // The next prompt offers the centre and radius again, the angles as 0 and 360.
  keys += "key enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey enter\nkey esc\nkey esc\n";
  feed(keys);
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  for (int16_t i : {1, 2}) {
    const Eva a = rec(i);
    EXPECT_EQ(arc_cx(a), 1.0f) << i;
    EXPECT_EQ(arc_cy(a), 2.0f) << i;
    EXPECT_EQ(arc_cz(a), 3.0f) << i;
    EXPECT_EQ(arc_radius(a), 4.0f) << i;
  }
  EXPECT_NEAR(deg(arc_start(rec(1))), 10.0, 1e-3);
  EXPECT_NEAR(deg(arc_end(rec(1))), 20.0, 1e-3);
  EXPECT_NEAR(arc_end(rec(2)) - arc_start(rec(2)), 6.2831855, 1e-5);
}

TEST_F(ArcMenu, ZeroOrAnUnlistedChoiceShowsTheMenuAgain) {
  feed("type 0\ntype 9\nkey esc\n");
  int16_t st = 0;
  ARCMEN(st);
  EXPECT_EQ(st, 27);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
}

}  // namespace
