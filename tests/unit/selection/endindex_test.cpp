// The index of entity ends against a reading of the whole table, through the edits the drawing
// commands make (appends, replacements, deletes, packs), and the walk's visiting order.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/chain.h"
#include "core/endindex.h"
#include "core/ends.h"
#include "core/entfields.h"
#include "core/store.h"
#include "sel_support.h"

using seltest::arc;
using seltest::line;

namespace {
// What the walk would find by reading every record: lines and arcs with an end that joins P.
std::vector<int16_t> by_reading(float x, float y, float z, float gap) {
  std::vector<int16_t> out;
  for (int16_t i = 1; i <= ENTDAT.NUMENT; ++i) {
    Eva e = seltest::rec(i);
    const int16_t t = type_whole(e);
    if (t != ENT_LINE && t != ENT_ARC) continue;
    float a[3], b[3];
    ENTEND(e, a[0], a[1], a[2], b[0], b[1], b[2]);
    if (chain::joins(a[0], a[1], a[2], x, y, z, gap) || chain::joins(b[0], b[1], b[2], x, y, z, gap))
      out.push_back(i);
  }
  return out;
}

std::vector<int16_t> by_index(float x, float y, float z, float gap) {
  std::vector<int16_t> out;
  endindex::near(x, y, z, gap, ENTDAT.NUMENT, out);
  return out;
}

// Lines and arcs on a coarse lattice, so that many ends meet and many lie a gap apart.
Eva random_entity(std::mt19937& rng) {
  std::uniform_int_distribution<int> q(-6, 6), kind(0, 4);
  auto c = [&] { return static_cast<float>(q(rng)) * 0.5f; };
  if (kind(rng) == 0) return arc(c(), c(), 0.5f + static_cast<float>(q(rng) + 6) * 0.25f, 0.0f, 1.5707964f);
  Eva e = line(c(), c(), c(), c());
  if (line_x1(e) == line_x2(e) && line_y1(e) == line_y2(e)) line_x2(e) += 0.5f;
  return e;
}

void expect_same_everywhere(const char* step) {
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> q(-14, 14);
  for (float gap : {0.001f, 0.3f, 0.5f, 2.0f}) {
    for (int k = 0; k < 120; ++k) {
      const float x = static_cast<float>(q(rng)) * 0.25f, y = static_cast<float>(q(rng)) * 0.25f;
      ASSERT_EQ(by_index(x, y, 0.0f, gap), by_reading(x, y, 0.0f, gap))
          << step << ": point " << x << "," << y << " gap " << gap;
    }
    // A point off the plane joins nothing that lies in it.
    ASSERT_EQ(by_index(0.0f, 0.0f, 5.0f, gap), by_reading(0.0f, 0.0f, 5.0f, gap)) << step;
  }
}

const store::Screen kNoScreen{nullptr, nullptr, nullptr};
}  // namespace

TEST(EndIndex, AnswersAsAReadingOfTheTableThroughEveryKindOfEdit) {
  seltest::start("704");
  std::mt19937 rng(17);
  std::vector<Eva> recs;
  for (int i = 0; i < 1500; ++i) recs.push_back(random_entity(rng));  // beyond the in-memory table
  seltest::load(recs);
  expect_same_everywhere("loaded");

  for (int i = 0; i < 50; ++i) {
    Eva e = random_entity(rng);
    ASSERT_TRUE(store::append(e, kNoScreen));
  }
  expect_same_everywhere("appended");

  std::uniform_int_distribution<int> pick(1, ENTDAT.NUMENT);
  for (int i = 0; i < 200; ++i) {
    Eva e = random_entity(rng);
    store::replace(static_cast<int16_t>(pick(rng)), e, kNoScreen);
  }
  expect_same_everywhere("replaced");

  // Deleted records keep their slots with the type negated; blanked ones get 10 added.
  for (int i = 0; i < 200; ++i) {
    const auto n = static_cast<int16_t>(pick(rng));
    Eva e = seltest::rec(n);
    type_code(e) = i % 2 ? -type_code(e) : type_code(e) + 10.0f;
    SETENT(n, e);
  }
  for (int i = 0; i < 30; ++i) store::delete_last(kNoScreen);
  expect_same_everywhere("deleted");

  PACKENT();
  expect_same_everywhere("packed");

  // Turning a record's direction moves no end.
  for (int16_t n = 1; n <= 100; ++n) {
    Eva e = seltest::rec(n);
    direction(e) = -direction(e);
    SETENT(n, e);
  }
  expect_same_everywhere("turned");

  // A new table starts empty.
  seltest::start("704");
  seltest::load({line(0, 0, 1, 0)});
  EXPECT_EQ(by_index(1.0f, 0.0f, 0.0f, 0.001f), std::vector<int16_t>{1});
  EXPECT_TRUE(by_index(0.5f, 0.0f, 0.0f, 0.001f).empty());
}

TEST(EndIndex, EndsExactlyAGapApartDoNotJoinAtAnyCellSize) {
  seltest::start("0");
  // Ends at 0.5 gap join, at one gap they do not; the cells are laid out for the first gap asked.
  seltest::load(
      {line(0, 0, 1, 0), line(1.0005f, 0.0005f, 2, 0), line(1.001f, 0, 3, 0), line(1, 0.001f, 4, 0)});
  for (float gap : {0.001f, 0.0005f, 0.004f, 0.001f})
    EXPECT_EQ(by_index(1.0f, 0.0f, 0.0f, gap), by_reading(1.0f, 0.0f, 0.0f, gap)) << gap;
  EXPECT_EQ(by_index(1.0f, 0.0f, 0.0f, 0.001f), (std::vector<int16_t>{1, 2}));
  // Only records up to the limit asked for.
  std::vector<int16_t> out;
  endindex::near(1.0f, 0.0f, 0.0f, 0.001f, 1, out);
  EXPECT_EQ(out, std::vector<int16_t>{1});
}

TEST(ChainOrder, VisitOrderIsTheInverseOfTheCandidateSpiral) {
  const struct {
    int32_t c0;
    int16_t n;
  } cases[] = {{1, 1},   {2, 1}, {1, 2},  {3, 2},        {5, 7},         {0, 7},         {-3, 7},
               {-20, 7}, {7, 8}, {12, 8}, {9000, 11000}, {22000, 11000}, {-10999, 11000}};
  for (const auto& c : cases) {
    std::vector<bool> seen(static_cast<std::size_t>(c.n) + 1, false);
    for (int32_t k = 1; k <= c.n; ++k) {
      const int16_t rec = chain::candidate(c.c0, k, c.n);
      ASSERT_GE(rec, 1);
      ASSERT_LE(rec, c.n);
      ASSERT_FALSE(seen[static_cast<std::size_t>(rec)]) << "c0 " << c.c0 << " n " << c.n;
      seen[static_cast<std::size_t>(rec)] = true;
      ASSERT_EQ(chain::visit_order(c.c0, rec, c.n), k) << "c0 " << c.c0 << " n " << c.n << " record " << rec;
    }
  }
}
