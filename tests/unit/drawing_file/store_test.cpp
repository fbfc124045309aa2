/*
 * Tests store::append, replace, delete_last and PACKENT against the global entity and string
 * tables. The Store fixture clears the recorded messages and draw calls, then sets the current
 * layer, font, colour and text values that append stamps onto records. The Screen callbacks record
 * each drawn record's type code and mode, and each message, so tests can check what was drawn or
 * reported. The near-limit and full messages depend on how many appends came before and on
 * arm_full_message, so the order of calls within a test matters.
 */
#include <algorithm>
#include <numbers>

#include "core/entfields.h"
#include "core/txtparm.h"
#include "fixture.h"

namespace {
std::vector<std::string> messages;
std::vector<std::pair<float, int16_t>> draws;  // type drawn, mode
void msg(std::string_view t) { messages.emplace_back(t); }
void draw(const Eva& e, int16_t mode) { draws.emplace_back(type_code(e), mode); }
// Leaves the angles as given, so these arcs are judged without normalising. The last test swaps in
// PCRTANG.
void keep_angles(int16_t, float&, float&) {}
const store::Screen scr{draw, msg, keep_angles};

struct Store : Tables {
  void SetUp() override {
    Tables::SetUp();
    messages.clear();
    draws.clear();
    // These values come back in the expectations: layer 7, colour 4, size 0.35, angle 0.5 and 2
    // decimals.
    CURSTAT.ICURLAY = 7;
    CURSTAT.ICURFNT = 1;
    CURMODE.ICURCLR = 4;
    TXTPARM.TXTSIZE = 0.35f;
    TXTPARM.TXTANG = 0.5f;
    TXTPARM.NDECIM = 2;
  }
};

TEST_F(Store, AppendValidates) {
  const float nan = std::nanf("");
  const float two_pi = 2.0f * std::numbers::pi_v<float>;
  const struct {
    const char* what;
    Eva e;
    bool stored;
  } cases[] = {
      {"line 5e-6 long", line(0, 0, 0, 0.000005f, 0, 0), false},
      {"line 1e-5 long", line(0, 0, 0, 0.00001f, 0, 0), true},
      {"line in Z only", line(0, 0, 0, 0, 0, 1), true},
      {"arc with equal angles", arc(1, 1, 1), false},
      {"full circle", arc(1, 0, two_pi), true},
      {"arc radius 0", arc(0, 0, 1), false},
      {"arc radius -1", arc(-1, 0, 1), false},
      {"line with NaN", line(0, 0, 0, nan, 0, 0), false},
      {"point with infinite colour", rec(1, {{14, INFINITY}}), false},
      {"no-draw line too short", rec(22, {{4, 0.000001f}}), false},
  };
  // Each case starts from an empty table, so "stored" shows as NUMENT 1 and "rejected" as 0. The
  // 5e-6 and 1e-5 lines put the shortest accepted line between those two lengths.
  for (const auto& c : cases) {
    ENTDAT.NUMENT = 0;
    Eva e = c.e;
    EXPECT_EQ(store::append(e, scr), c.stored) << c.what;
    EXPECT_EQ(ENTDAT.NUMENT, c.stored ? 1 : 0) << c.what;
  }
}

TEST_F(Store, AppendStampsAttributes) {
  Eva p = point(1, 2, 3);
  line_style(p) = 2.0f;
  ASSERT_TRUE(store::append(p, scr));
  EXPECT_EQ(line_style(get(1)), 2.0f);  // a style set by the caller stays
  EXPECT_EQ(layer_no(get(1)), 7.0f);
  EXPECT_EQ(colour_no(get(1)), 4.0f);
  Eva q = point(1, 2, 3);
  line_style(q) = 0.0f;
  ASSERT_TRUE(store::append(q, scr));
  EXPECT_EQ(line_style(get(2)), 1.0f);  // the current style
  // Type 37 is stored as 17 with the current character size and angle, and it is not drawn. Type
  // 24 is stored as 4 with the current decimal count.
  Eva t = text(37, 1);
  draws.clear();
  ASSERT_TRUE(store::append(t, scr));
  EXPECT_EQ(type_code(get(3)), 17.0f);
  EXPECT_FLOAT_EQ(char_size(get(3)), 0.35f);
  EXPECT_FLOAT_EQ(text_angle(get(3)), 0.5f);
  EXPECT_TRUE(draws.empty());  // +20 means store without drawing
  Eva d = rec(24, {{1, 0}, {4, 5}});
  ASSERT_TRUE(store::append(d, scr));
  EXPECT_EQ(type_code(get(4)), 4.0f);
  EXPECT_EQ(dim_decimals(get(4)), 2.0f);
  Eva l = line(0, 0, 0, 1, 0, 0);
  ASSERT_TRUE(store::append(l, scr));
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0], std::make_pair(2.0f, int16_t{1}));
}

// The 949 appends stay silent, the 950th warns with ROOM50 and the 960th with ROOM40. The 1001st
// fails with MSG_FULL. Further failures stay silent until arm_full_message is called.
TEST_F(Store, LimitWarningsAndFullTable) {
  Eva p = point(0, 0, 0);
  for (int i = 1; i <= 949; ++i) ASSERT_TRUE(store::append(p, scr));
  EXPECT_TRUE(messages.empty());
  ASSERT_TRUE(store::append(p, scr));  // the 950th
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], store::MSG_ROOM50);
  for (int i = 951; i <= 960; ++i) ASSERT_TRUE(store::append(p, scr));
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], store::MSG_ROOM40);
  for (int i = 961; i <= 1000; ++i) ASSERT_TRUE(store::append(p, scr));
  EXPECT_FALSE(store::append(p, scr));  // the 1001st
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2], store::MSG_FULL);
  EXPECT_FALSE(store::append(p, scr));  // silent within the same command
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(ENTDAT.NUMENT, 1000);
  store::arm_full_message();  // the next main-loop pass
  EXPECT_FALSE(store::append(p, scr));
  EXPECT_EQ(messages.size(), 4u);
}

// A table that reaches 1000 without passing the 950 and 960 marks through append still reports
// full once armed.
TEST_F(Store, FullTableReachedByLoadingIsStillReported) {
  ENTDAT.NUMENT = 1000;  // as a load leaves it, past the near-limit marks
  store::arm_full_message();
  Eva p = point(0, 0, 0);
  EXPECT_FALSE(store::append(p, scr));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], store::MSG_FULL);
}

// A rejected replacement leaves the old record in place. An accepted one draws in mode 0 for the
// old record, then mode 1 for the new. A hidden replacement is only erased. A no-draw one is
// stored without its flag and with no draws. Slots 0 and 1001 are refused.
TEST_F(Store, Replace) {
  put_table({line(0, 0, 0, 1, 0, 0), arc(1, 0, 1)}, {});
  Eva same = arc(1, 1, 1);
  EXPECT_FALSE(store::replace(2, same, scr));
  EXPECT_EQ(arc_end(get(2)), 1.0f);
  Eva circle = arc(2, 0, 2.0f * std::numbers::pi_v<float>);
  EXPECT_TRUE(store::replace(2, circle, scr));
  EXPECT_EQ(arc_radius(get(2)), 2.0f);
  EXPECT_EQ(draws, (std::vector<std::pair<float, int16_t>>{{3.0f, 0}, {3.0f, 1}}));
  draws.clear();
  Eva blanked = line(0, 0, 0, 2, 0, 0);
  set_type(blanked, ENT_LINE + ENT_HIDDEN);
  EXPECT_TRUE(store::replace(1, blanked, scr));
  EXPECT_EQ(draws, (std::vector<std::pair<float, int16_t>>{{2.0f, 0}}));  // only erased
  draws.clear();
  Eva quiet = line(0, 0, 0, 3, 0, 0);
  set_type(quiet, ENT_LINE + ENT_NODRAW);
  EXPECT_TRUE(store::replace(1, quiet, scr));
  EXPECT_EQ(type_code(get(1)), 2.0f);
  EXPECT_TRUE(draws.empty());
  Eva any = point(0, 0, 0);
  EXPECT_FALSE(store::replace(0, any, scr));
  EXPECT_FALSE(store::replace(1001, any, scr));
}

// The removed record stays past NUMENT with a negated type, is drawn once in mode 0 and is counted
// in NDELLAST.
TEST_F(Store, DeleteLast) {
  put_table({point(1, 1, 1), line(0, 0, 0, 1, 1, 1)}, {});
  store::delete_last(scr);
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(type_code(get(2)), -2.0f);  // left in the slot past NUMENT
  EXPECT_EQ(DELCOUNT.NDELLAST, 1);
  EXPECT_EQ(draws, (std::vector<std::pair<float, int16_t>>{{-2.0f, 0}}));
  Eva b = get(1);
  set_type(b, ENT_POINT + ENT_HIDDEN);
  SETENT(1, b);
  store::delete_last(scr);  // a blanked last record is left alone
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  ENTDAT.NUMENT = 0;
  store::delete_last(scr);
  EXPECT_EQ(ENTDAT.NUMENT, 0);
}

// Counts the calls to the callback that is registered through store::on_pack.
int forgotten = 0;
void forget() { ++forgotten; }

// Inside a command, the deleted record 1 keeps its slot. At the main menu, the pack first drops it
// (leaving points 1 and 2) and calls forget once. delete_last then removes point 2, so point 1
// stays in slot 1.
TEST_F(Store, DeleteLastPacksOnlyAtTheMainMenu) {
  store::on_pack(forget);
  forgotten = 0;
  Eva dead = point(0, 0, 0);
  set_type(dead, -ENT_POINT);
  put_table({dead, point(1, 1, 1), point(2, 2, 2), point(3, 3, 3)}, {});
  DELCOUNT.NDELLAST = 25;
  store::delete_last(scr);  // inside a command: numbers stay
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  EXPECT_EQ(type_code(get(1)), -1.0f);
  EXPECT_EQ(forgotten, 0);
  store::set_at_main_menu(true);
  store::delete_last(scr);
  EXPECT_EQ(ENTDAT.NUMENT, 1);  // packed to two, then the last deleted
  EXPECT_EQ(point_x(get(1)), 1.0f);
  EXPECT_EQ(forgotten, 1);
}

// Strings are renumbered in record order. In case one, the text on string 3 comes first and gets
// slot 1 holding "S3". The deleted text's string is dropped. IDLTNUM ends at 0.
TEST_F(Store, PackRenumbersStrings) {
  const struct {
    std::vector<Eva> recs;
    std::vector<std::string> strings;
    std::vector<float> want_index;
    std::vector<std::string> want_strings;
  } cases[] = {
      // text on 3, deleted text on 1, text on 2
      {{text(7, 3), text(-7, 1), text(7, 2)}, {"S1", "S2", "S3"}, {1, 2}, {"S3", "S2"}},
      // a text, its copy, another text: every text gets its own slot
      {{text(7, 1), text(7, 1), text(7, 2)}, {"A", "B"}, {1, 2, 3}, {"A", "A", "B"}},
      // blanked and no-draw texts count; an index that names no string becomes 0
      {{text(17, 2), point(0, 0, 0), text(27, 1), text(7, 999)}, {"X", "Y"}, {1, 0, 2, 0}, {"Y", "X"}},
  };
  for (const auto& c : cases) {
    // Run again so that each case starts from cleared tables.
    SetUp();
    put_table(c.recs, c.strings);
    ENTDAT.IDLTNUM = 4;
    PACKENT();
    ASSERT_EQ(ENTDAT.NUMENT, static_cast<int16_t>(c.want_index.size()));
    for (std::size_t i = 0; i < c.want_index.size(); ++i) {
      if (base_kind(get(static_cast<int>(i + 1))) == ENT_TEXT) {
        EXPECT_EQ(text_index(get(static_cast<int>(i + 1))), c.want_index[i]) << i;
      }
    }
    ASSERT_EQ(TXTDAT.NUMTXT, static_cast<int16_t>(c.want_strings.size()));
    for (std::size_t k = 0; k < c.want_strings.size(); ++k)
      EXPECT_EQ(str(static_cast<int>(k + 1)), c.want_strings[k]);
    EXPECT_EQ(ENTDAT.IDLTNUM, 0);
  }
}

// There are 300 texts but only 200 string slots. The test only requires each index to stay within
// 1..200 and to name the text's original string.
TEST_F(Store, PackNeverPassesTwoHundredStrings) {
  // 150 strings, each text copied once: 300 texts. Copies share once the slots run short.
  std::vector<Eva> recs;
  std::vector<std::string> strings;
  for (int k = 1; k <= 150; ++k) {
    strings.push_back("T" + std::to_string(k));
    recs.push_back(text(7, static_cast<float>(k)));
    recs.push_back(text(7, static_cast<float>(k)));
  }
  put_table(recs, strings);
  PACKENT();
  EXPECT_EQ(TXTDAT.NUMTXT, 200);
  EXPECT_EQ(ENTDAT.NUMENT, 300);
  for (int i = 1; i <= 300; ++i) {
    const int idx = fld::trunc16(text_index(get(i)));
    ASSERT_GE(idx, 1);
    ASSERT_LE(idx, 200);
    // (i + 1) / 2 pairs records 1 and 2 with T1, records 3 and 4 with T2, and so on.
    EXPECT_EQ(str(idx), "T" + std::to_string((i + 1) / 2)) << i;  // every text shows its own string
  }
}
}  // namespace

#include "core/matrix.h"

namespace {
// Arcs judged as given, then normalised by the geometry kernel.
TEST_F(Store, ArcsWithTheKernelNormaliser) {
  const store::Screen kernel{draw, msg, PCRTANG};
  const float two_pi = 2.0f * std::numbers::pi_v<float>;
  const struct {
    float a1, a2;
    bool stored;
    float sweep;
  } cases[] = {
      {1.0f, 1.0f, false, 0.0f},         {0.0f, two_pi, true, two_pi},        {-0.5f, 0.5f, true, 1.0f},
      {3.0f, 1.0f, true, two_pi - 2.0f}, {0.0f, 2.0f * two_pi, true, two_pi},
  };
  for (const auto& c : cases) {
    ENTDAT.NUMENT = 0;
    Eva a = arc(1, c.a1, c.a2);
    EXPECT_EQ(store::append(a, kernel), c.stored) << c.a1 << " " << c.a2;
    if (!c.stored) continue;
    const Eva s = get(1);
    EXPECT_NEAR(arc_end(s) - arc_start(s), c.sweep, 1e-4) << c.a1 << " " << c.a2;
    Eva r = arc(1, c.a1, c.a2);
    // Replacing a record with the same arc is accepted as well.
    EXPECT_TRUE(store::replace(1, r, kernel));
  }
  // Equal angles are still rejected when replacing with the kernel normaliser.
  put_table({arc(1, 0, 1)}, {});
  Eva same = arc(1, 2, 2);
  EXPECT_FALSE(store::replace(1, same, kernel));
}
}  // namespace
