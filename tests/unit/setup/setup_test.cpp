// The configuration editors' rules: CAD.CFG stepping and limits, the format editor's item walk,
// option steps and typed reals, and the prompt-table file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ncout/ncformat.h"
#include "platform/fields.h"
#include "platform/le.h"
#include "setup/cfgedit.h"
#include "setup/postedit.h"
#include "setup/prompttab.h"

namespace {
cadcfg::Slots ones() {
  cadcfg::Slots s;
  s.fill(1.0f);
  return s;
}

struct StepCase {
  int item;
  float before;
  int step;
  float after;
};

TEST(HardwareEditor, NumberItemsStepWithinTheirLimits) {
  const StepCase cases[] = {
      {11, 1.0f, 0, 30.0f},  // mouse speed below 30 comes up to it
      {11, 499.0f, 1, 500.0f},      {11, 500.0f, 1, 500.0f},      {12, 15.0f, -1, 15.0f},
      {12, 25.0f, 1, 30.0f},        {12, 30.0f, 1, 30.0f},        {13, 20.0f, 1, 20.0f},
      {13, 0.0f, 0, 1.0f},          {14, -2000.0f, -1, -2000.0f}, {15, 10.0f, 1, 10.0f},
      {15, 1.0f, 1, 2.0f},          {19, 1.0f, -1, 0.98f},        {19, 1.0f, 1, 1.0f},
      {19, 0.1f, -1, 0.08f},        {19, 0.09f, -1, 0.088f},      {19, 0.00002f, -1, 0.00001f},
      {19, 0.00001f, -1, 0.00001f}, {2, 3.0f, 0, 1.875f},         {2, 0.1f, 0, 0.75f},
      {2, 1.25f, 1, 1.3f},
  };
  for (const StepCase& c : cases) {
    cadcfg::Slots s = ones();
    s[c.item - 1] = c.before;
    hw::apply(s, c.item, c.step);
    EXPECT_NEAR(s[c.item - 1], c.after, 1e-6) << "item " << c.item << " from " << c.before;
  }
}

TEST(HardwareEditor, NotANumberFromTheFileBecomesUsable) {
  cadcfg::Slots s = ones();
  for (int k = 1; k <= hw::NITEMS; ++k) s[k - 1] = std::nanf("");
  for (int k = 1; k <= hw::NITEMS; ++k) {
    hw::apply(s, k, 0);
    EXPECT_TRUE(std::isfinite(s[k - 1])) << k;
    EXPECT_EQ(hw::value_text(s, k).find('*'), std::string::npos) << k;
  }
}

TEST(HardwareEditor, ListItemsStopAtTheirEnds) {
  cadcfg::Slots s = ones();
  s[0] = 5.0f;
  hw::step_list(s, 1, 1);
  EXPECT_EQ(s[0], 5.0f);
  s[0] = 1.0f;
  hw::step_list(s, 1, -1);
  EXPECT_EQ(s[0], 1.0f);
  s[7] = 0.0f;  // below the options, as a damaged file may hold
  hw::apply(s, 8, 0);
  EXPECT_EQ(s[7], 1.0f);
  s[2] = 40.0f;
  hw::apply(s, 3, 0);
  EXPECT_EQ(s[2], 16.0f);
  EXPECT_EQ(hw::option_count(3), 16);
  EXPECT_EQ(hw::option(3, 16), "BRITE WHITE");
}

TEST(HardwareEditor, CardOutsideItsOptionsLimitsTheAspectAsTheNearestCard) {
  struct Case {
    float card, aspect, after;
  };
  const Case cases[] = {{9.0f, 3.0f, 1.5f}, {0.0f, 3.0f, 1.875f}, {-4.0f, 0.1f, 0.75f}, {6.0f, 0.1f, 0.6f}};
  for (const Case& c : cases) {
    cadcfg::Slots s = ones();
    s[0] = c.card;
    s[1] = c.aspect;
    hw::apply(s, 2, 0);
    EXPECT_NEAR(s[1], c.after, 1e-6) << c.card;
    hw::apply(s, 1, 0);
    EXPECT_EQ(hw::value_text(s, 1), fld::fmt_a(hw::option(1, c.card > 5 ? 5 : 1), 40)) << c.card;
  }
}

TEST(HardwareEditor, ChangingTheCardResetsColoursAndAspect) {
  cadcfg::Slots s = ones();
  s[2] = 5.0f;
  s[3] = 3.0f;
  s[0] = 2.0f;
  hw::card_changed(s);
  EXPECT_EQ(s[2], 16.0f);
  EXPECT_EQ(s[3], 16.0f);
  EXPECT_EQ(s[1], 2.5f);
  s[0] = 4.0f;
  hw::card_changed(s);
  EXPECT_EQ(s[2], 1.0f);
  EXPECT_EQ(s[3], 16.0f);  // the menu colour is only set for the black-and-white card
  EXPECT_EQ(s[1], 1.0f);
}

TEST(HardwareEditor, CornersBelowMinusThousandStayReadable) {
  cadcfg::Slots s = ones();
  s[13] = -2000.0f;
  EXPECT_EQ(hw::value_text(s, 14), "-2000.0000");
  s[13] = 5.0f;
  EXPECT_EQ(hw::value_text(s, 14), "   5.00000");
}

TEST(FormatEditor, ItemWalkPassesTheUnshownItems) {
  struct Case {
    int from, dy, to;
  };
  const Case cases[] = {{6, -1, 7},  {7, -1, 11}, {11, 1, 7},   {14, -1, 15}, {15, -1, 21},
                        {21, 1, 15}, {1, 1, 1},   {24, -1, 24}, {12, 100, 1}, {3, -100, 24}};
  for (const Case& c : cases) EXPECT_EQ(postedit::next_item(c.from, c.dy), c.to) << c.from << " " << c.dy;
  EXPECT_EQ(postedit::row_of(1), 19);
  EXPECT_EQ(postedit::row_of(11), 12);
  EXPECT_EQ(postedit::row_of(21), 7);
  EXPECT_EQ(postedit::row_of(9), -1);
}

TEST(FormatEditor, OptionStepsStopAtTheEndsAndMatchTheReader) {
  EXPECT_EQ(postedit::step_option(1, 2, 1), 2);
  EXPECT_EQ(postedit::step_option(1, 1, -1), 1);
  EXPECT_EQ(postedit::step_option(7, 3, 1), 3);
  EXPECT_EQ(postedit::step_option(23, 16, 1), 16);
  EXPECT_EQ(postedit::step_option(23, 40, -1), 16);
  // A value from the file outside the options shows blank and comes into range at the first
  // sideways step, whichever way.
  struct Outside {
    int item;
    int16_t value;
    int dx;
    int16_t after;
  };
  const Outside outside[] = {{2, 40, 1, 8}, {2, 40, -1, 8}, {2, 0, -1, 1},     {2, 0, 1, 1},
                             {2, -7, 1, 1}, {24, 3, 1, 2},  {24, 32767, -1, 2}};
  for (const Outside& o : outside) {
    EXPECT_TRUE(postedit::option_text(o.item, o.value).empty()) << o.item << " " << o.value;
    EXPECT_EQ(postedit::step_option(o.item, o.value, o.dx), o.after) << o.item << " " << o.value;
  }
  for (int k = 1; k <= 24; ++k) {
    if (k == 7) continue;  // the unit factor has options but no texts
    int n = 0;
    while (!postedit::option_text(k, n + 1).empty()) ++n;
    EXPECT_EQ(n, ncfmt::option_count(k)) << "item " << k;
  }
}

// The editor opens a file with an option beyond its item's list, so that it can be mended; the
// main program's loader refuses it. Numbers that are no option at all are refused by both.
TEST(FormatEditor, OpensOptionsBeyondTheListThatTheLoaderRefuses) {
  struct Case {
    const char* line1;
    bool editor, loader;
  } cases[] = {
      {"                   2", true, true},   {"                   5", true, false},
      {"               32767", true, false},  {"               32768", false, false},
      {"                  -1", false, false}, {"                 1.5", false, false},
  };
  for (const auto& c : cases) {
    std::vector<std::string> lines = ncfmt::format(ncfmt::FormatFile());
    lines[0] = c.line1;
    ncfmt::FormatFile f;
    EXPECT_EQ(ncfmt::parse(lines, f, ncfmt::Options::any) == ncfmt::ReadResult::ok, c.editor) << c.line1;
    if (c.editor) {
      EXPECT_EQ(f.items[0], fld::nint32(std::stod(c.line1))) << c.line1;
    }
    ncfmt::FormatFile g;
    EXPECT_EQ(ncfmt::parse(lines, g) == ncfmt::ReadResult::ok, c.loader) << c.line1;
  }
}

TEST(FormatEditor, TypedRealsTakeFiveImpliedDecimals) {
  struct Case {
    const char* typed;
    bool ok;
    float value;
  };
  const Case cases[] = {{"25", true, 0.00025f}, {"25.", true, 25.0f}, {"-2.5", true, -2.5f}, {"", true, 0.0f},
                        {"1.2.3", false, 0.0f}, {"abc", false, 0.0f}, {"1.E39", false, 0.0f}};
  for (const Case& c : cases) {
    float v = 0;
    EXPECT_EQ(postedit::read_real(c.typed, v), c.ok) << c.typed;
    if (c.ok) { EXPECT_FLOAT_EQ(v, c.value) << c.typed; }
  }
}

std::vector<uint8_t> record(const std::vector<uint8_t>& body) {
  le::Writer w;
  w.i32(static_cast<int32_t>(body.size()));
  w.bytes(body.data(), body.size());
  w.i32(static_cast<int32_t>(body.size()));
  return w.data();
}

std::vector<uint8_t> prompt_file(int32_t version, int32_t pool, std::size_t pool_bytes, bool letters) {
  std::vector<uint8_t> out;
  auto add = [&](const std::vector<uint8_t>& r) { out.insert(out.end(), r.begin(), r.end()); };
  le::Writer head;
  head.i32(version);
  head.i32(0);
  head.i32(pool);
  head.bytes(std::string(28, '\0').data(), 28);
  add(record(head.data()));
  le::Writer offs;
  for (int i = 0; i < 2000; ++i) offs.i32(i + 7);
  add(record(offs.data()));
  add(record(std::vector<uint8_t>(pool_bytes, 'p')));
  if (letters) {
    add(record(std::vector<uint8_t>(40, 'b')));
    add(record(std::vector<uint8_t>(40, 'a')));
  }
  return out;
}

TEST(PromptTables, ReadsTheFiveRecordsAndStopsAtTheFirstBadOne) {
  auto tab = std::make_unique<PrmTabRec>();
  PrmLetRec let{};
  std::vector<uint8_t> f = prompt_file(2, 10, 10, true);
  EXPECT_TRUE(prompttab::parse(f.data(), f.size(), *tab, let));
  EXPECT_EQ(tab->PRMOFF[1999], 2006);
  EXPECT_EQ(std::string(tab->PRMTXT.data(), 10), std::string(10, 'p'));
  EXPECT_EQ(let.PRMLETA[39], 'a');
  EXPECT_EQ(let.PRMLETB[0], 'b');

  // Another version: nothing read.
  auto tab2 = std::make_unique<PrmTabRec>();
  f = prompt_file(1, 10, 10, true);
  EXPECT_FALSE(prompttab::parse(f.data(), f.size(), *tab2, let));
  EXPECT_EQ(tab2->PRMOFF[5], 0);

  // Letters missing: the offsets and the pool read before stay.
  auto tab3 = std::make_unique<PrmTabRec>();
  PrmLetRec let3{};
  f = prompt_file(2, 4, 4, false);
  EXPECT_FALSE(prompttab::parse(f.data(), f.size(), *tab3, let3));
  EXPECT_EQ(tab3->PRMOFF[0], 7);
  EXPECT_EQ(let3.PRMLETA[0], '\0');

  // A pool longer than the table marks a damaged file: nothing is taken, not even the offsets
  // before it; one exactly the table's size is whole. One shorter than it claims fails.
  auto tab4 = std::make_unique<PrmTabRec>();
  PrmLetRec let4{};
  f = prompt_file(2, 50001, 50001, true);
  EXPECT_FALSE(prompttab::parse(f.data(), f.size(), *tab4, let4));
  EXPECT_EQ(tab4->PRMOFF[0], 0);
  EXPECT_EQ(tab4->PRMTXT[49999], '\0');
  EXPECT_EQ(let4.PRMLETA[0], '\0');
  f = prompt_file(2, 50000, 50000, true);
  EXPECT_TRUE(prompttab::parse(f.data(), f.size(), *tab4, let4));
  EXPECT_EQ(tab4->PRMTXT[49999], 'p');
  f = prompt_file(2, 100, 50, true);
  EXPECT_FALSE(prompttab::parse(f.data(), f.size(), *tab4, let));

  // A record count running past the end of the file.
  f = prompt_file(2, 10, 10, true);
  f[0] = 0xff;
  EXPECT_FALSE(prompttab::parse(f.data(), f.size(), *tab4, let));
}
}  // namespace
