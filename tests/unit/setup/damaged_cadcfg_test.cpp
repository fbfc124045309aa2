// A damaged CAD.CFG as both programs read it: a slot that holds no finite value within its
// limits (infinite, not a number, far out of range, random bytes) gives the main program the
// settings of a new file, and the configuration editor shows and saves the same.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/cadcfg.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/view.h"
#include "setup/cfgedit.h"
#include "tests/support/generated.h"
#include "tests/support/workfolder.h"

namespace {
constexpr float INF = std::numeric_limits<float>::infinity();
const float NOT_A_NUMBER = std::numeric_limits<float>::quiet_NaN();

// What the main program starts a drawing with, after the start-up read CAD.CFG.
std::vector<double> drawing_settings() {
  globals::reset();
  int16_t st = 0;
  INITCFG(st);
  EXPECT_EQ(st, 0);
  return {double(CONFIG.ISCRN),    CURSTAT.ASPRAT,          double(CURMODE.IBCKCLR), double(CURMODE.IMENCLR),
          double(CURMODE.IHICOLR), double(CURMODE.ICURCLR), double(CURSTAT.ICURFNT), double(CONFIG.ITBLT),
          double(CONFIG.IKURTA),   double(CONFIG.IMMINCH),  double(CURMODE.IXYAXIS), double(CURSTAT.MOUSPCTG),
          double(CURMODE.IFILTIM), CURSTAT.SCALE,           CURSTAT.XORIG,           CURSTAT.YORIG,
          CURMODE.CHAINGAP,        double(CURMODE.IBLCKWHT), double(CFGXTRA.ICFG20), double(CFGXTRA.ICFG21),
          CFGXTRA.CFG22,           CFGXTRA.CFG23};
}

// What the editor shows (and a save writes): the slots read, mended, then every item's
// display rule of the first pass.
cadcfg::Slots editor_slots(cadcfg::Slots s, int& mended) {
  mended = cadcfg::mend(s, cadcfg::SLOTS);
  for (int k = 1; k <= hw::NITEMS; ++k) hw::apply(s, k, 0);
  return s;
}

class DamagedCadCfg : public ::testing::Test {
 protected:
  void SetUp() override { folder_.enter("damaged_cfg_"); }
  void TearDown() override { folder_.leave(); }
  testsupport::WorkFolder folder_;
};
}  // namespace

TEST_F(DamagedCadCfg, ADamagedSlotGivesTheSettingsOfANewFileInBothPrograms) {
  ASSERT_TRUE(cadcfg::write("CAD.CFG", cadcfg::builtin()));
  const std::vector<double> fresh = drawing_settings();
  int none = -1;
  const cadcfg::Slots fresh_editor = editor_slots(cadcfg::builtin(), none);
  EXPECT_EQ(none, 0);

  const float damaged[] = {INF, -INF, NOT_A_NUMBER, 3e38f, -3e38f, -1e9f, 1e9f};
  // Every slot that a program reads or the editor shows; the plotter's slots 16 to 18 hold any
  // whole number, so only values beyond one are damage there, and the device extras 22 and 23
  // any finite value.
  for (int k = 1; k <= 23; ++k) {
    for (const float v : damaged) {
      if (k >= 22 && std::isfinite(v)) continue;
      SCOPED_TRACE("slot " + std::to_string(k) + " = " + std::to_string(v));
      cadcfg::Slots s = cadcfg::builtin();
      s[static_cast<std::size_t>(k - 1)] = v;
      ASSERT_TRUE(cadcfg::write("CAD.CFG", s));
      const std::vector<double> got = drawing_settings();
      for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(float(got[i]), float(fresh[i])) << "setting " << i;
      int mended = 0;
      const cadcfg::Slots shown = editor_slots(s, mended);
      EXPECT_EQ(mended, 1);
      for (int j = 1; j <= cadcfg::SLOTS; ++j)
        EXPECT_EQ(shown[static_cast<std::size_t>(j - 1)], fresh_editor[static_cast<std::size_t>(j - 1)]) << "slot " << j;
    }
  }
}

// Values a program gives a meaning to stay as they were: the programs' own rules for them hold
// (a low mouse speed, a zero gap, Hercules, the editor's limits of a value beyond its steps).
TEST_F(DamagedCadCfg, SoundValuesBeyondTheEditorsStepsAreNotDamage) {
  struct Case {
    int slot;
    float value;
  } cases[] = {{1, 20.0f}, {1, 5.0f}, {2, 3.0f},     {11, 20.0f},   {11, 1000.0f}, {12, 0.0f},
               {13, 0.5f}, {14, -5000.0f}, {19, 0.0f}, {16, 0.0f}, {17, 0.0f}, {18, 99.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE("slot " + std::to_string(c.slot) + " = " + std::to_string(c.value));
    cadcfg::Slots s = cadcfg::builtin();
    s[static_cast<std::size_t>(c.slot - 1)] = c.value;
    EXPECT_EQ(cadcfg::mend(s, cadcfg::SLOTS), 0);
    EXPECT_EQ(s[static_cast<std::size_t>(c.slot - 1)], c.value);
  }
  // The aspect ratio of a damaged file is the one of its card.
  cadcfg::Slots s = cadcfg::builtin();
  s[cadcfg::GRAPHICS_CARD - 1] = 2.0f;
  s[cadcfg::ASPECT - 1] = NOT_A_NUMBER;
  EXPECT_EQ(cadcfg::mend(s, cadcfg::SLOTS), 1);
  EXPECT_EQ(s[cadcfg::ASPECT - 1], 2.5f);
}

// Any bytes at all: whatever a file holds, the main program starts with settings it can draw
// with, and the editor shows every item within its options and limits. The judges are the
// settings' ranges as the layout gives them, written out here.
TEST_F(DamagedCadCfg, RandomBytesGiveWorkingSettings) {
  const int cases = testsupport::generated_cases(100, 20);
  const std::uint64_t seed0 = testsupport::generated_seed(4301);
  for (int n = 0; n < cases; ++n) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(n);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937_64 rng(seed);
    cadcfg::Slots s = cadcfg::builtin();
    // Some files are damaged throughout, some in a few slots only.
    const bool all = rng() % 2 == 0;
    for (auto& v : s)
      if (all || rng() % 8 == 0) v = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
    ASSERT_TRUE(cadcfg::write("CAD.CFG", s));
    drawing_settings();
    const int16_t screens[] = {6, 13, 14, 15, 16, 18, 20};
    EXPECT_NE(std::find(std::begin(screens), std::end(screens), CONFIG.ISCRN), std::end(screens)) << CONFIG.ISCRN;
    for (const int16_t c : {CURMODE.IBCKCLR, CURMODE.IMENCLR, CURMODE.IHICOLR, CURMODE.ICURCLR}) {
      EXPECT_GE(c, 0);
      EXPECT_LE(c, 15);
    }
    EXPECT_TRUE(CURSTAT.ICURFNT == 1 || CURSTAT.ICURFNT == 2);
    EXPECT_TRUE(CONFIG.ITBLT >= 0 && CONFIG.ITBLT <= 5) << CONFIG.ITBLT;
    EXPECT_TRUE(CONFIG.IMMINCH == 0 || CONFIG.IMMINCH == 1);
    EXPECT_TRUE(CURMODE.IXYAXIS == 0 || CURMODE.IXYAXIS == 1);
    EXPECT_GE(CURSTAT.MOUSPCTG, 30);
    EXPECT_TRUE(std::isfinite(CURSTAT.ASPRAT) && CURSTAT.ASPRAT > 0.0f && CURSTAT.ASPRAT <= 10.0f);
    EXPECT_TRUE(std::isfinite(CURSTAT.SCALE) && CURSTAT.SCALE > 0.0f && CURSTAT.SCALE <= 1000.0f);
    EXPECT_TRUE(std::fabs(CURSTAT.XORIG) <= 1e5f && std::fabs(CURSTAT.YORIG) <= 1e5f);
    EXPECT_TRUE(CURMODE.CHAINGAP >= 1e-5f && CURMODE.CHAINGAP <= 1000.0f);
    EXPECT_TRUE(std::isfinite(CFGXTRA.CFG22) && std::isfinite(CFGXTRA.CFG23));

    int mended = 0;
    const cadcfg::Slots shown = editor_slots(s, mended);
    auto at = [&](int k) { return shown[static_cast<std::size_t>(k - 1)]; };
    const int options[19] = {5, 0, 16, 16, 16, 16, 2, 6, 2, 2, 0, 0, 0, 0, 0, 2, 4, 4, 0};
    for (int k = 1; k <= 19; ++k) {
      if (options[k - 1] == 0) continue;
      EXPECT_TRUE(at(k) >= 1.0f && at(k) <= float(options[k - 1]) && at(k) == std::round(at(k))) << "item " << k;
    }
    const float card_aspect[5] = {1.25f, 2.5f, 2.0f, 1.0f, 1.0f};
    const float d = card_aspect[static_cast<int>(at(1)) - 1];
    EXPECT_TRUE(at(2) >= 0.6f * d - 1e-6f && at(2) <= 1.5f * d + 1e-6f) << at(2);
    EXPECT_TRUE(at(11) >= 30.0f && at(11) <= 500.0f);
    EXPECT_TRUE(at(12) >= 15.0f && at(12) <= 30.0f);
    EXPECT_TRUE(at(13) >= 1.0f && at(13) <= 20.0f);
    EXPECT_TRUE(at(14) >= -2000.0f && at(14) <= 10.0f);
    EXPECT_TRUE(at(15) >= -2000.0f && at(15) <= 10.0f);
    EXPECT_TRUE(at(19) >= 0.00001f && at(19) <= 1.0f);
    for (int k = 20; k <= 23; ++k) EXPECT_TRUE(std::isfinite(at(k))) << "slot " << k;
  }
}
