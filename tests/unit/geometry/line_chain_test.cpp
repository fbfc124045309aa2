// Chains of segments handed to the line writer in one call: the same pixels, and the same text
// cells taken as drawn over, as the writer called for each segment in turn. Generated segments
// and texts on every screen the writers know, with and without text shown under them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core/clip.h"
#include "core/font.h"
#include "core/prompt.h"
#include "tests/support/generated.h"
#include "tests/unit/geometry/screen_fixture.h"

namespace {
struct Screen {
  int16_t mode, width, height;
};
constexpr Screen SCREENS[] = {
    {scr::MODE_VGA, 640, 480},
    {scr::MODE_HERC, 720, 348},
    {scr::MODE_EGA, 640, 350},
};

// The writer a drawing routine calls for one segment.
void one_segment(const PixSeg& s, int16_t colour) {
  if (CONFIG.ISCRN == scr::MODE_HERC)
    HGCLINE(s.c1, s.r1, s.c2, s.r2, colour);
  else
    DRWLIN(s.c1, s.r1, s.c2, s.r2, colour);
}

// Text in some cells, so that the cells a line crosses must be taken as drawn over.
void show_text() {
  for (int16_t row = 0; row < 20; row += 3) QQSTR(2, row, "CHAIN 0123 WXYZ  CHAIN 4567 ABCD", 32, 14);
}

// The frame after the same text is written again: a cell still taken as showing its characters
// is skipped then, one drawn over is written anew.
std::vector<uint8_t> frame_after_rewrite(bool text) {
  if (text) show_text();
  const uint8_t* p = scr::pixels_to_read();
  return {p, p + static_cast<std::size_t>(scr::width()) * static_cast<std::size_t>(scr::height())};
}

// The first pixel (memory order) where two frames differ, -1 where none does.
long first_difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (a[i] != b[i]) return static_cast<long>(i);
  return a.size() == b.size() ? -1 : static_cast<long>(std::min(a.size(), b.size()));
}
}  // namespace

class LineChains : public gt::ScreenTest {
 protected:
  // The frame that draw() leaves on a fresh screen, over text or not, as frame_after_rewrite
  // gives it.
  template <class Draw>
  std::vector<uint8_t> frame_drawn(const Screen& screen, bool text, Draw draw) {
    use_mode(screen.mode, screen.width, screen.height);
    if (text) show_text();
    draw();
    return frame_after_rewrite(text);
  }
};

TEST_F(LineChains, GeneratedRunsDrawAsSegmentByColumnAndCell) {
  const int cases = testsupport::generated_cases(200, 30);
  const uint64_t seed = testsupport::generated_seed(20261217);
  std::mt19937_64 rng(seed);
  for (const Screen& screen : SCREENS) {
    for (int k = 0; k < cases; ++k) {
      // Mostly on the screen, some crossing its edges or far off it.
      std::uniform_int_distribution<int> near(-40, screen.width + 40), far(-32768, 32767), pick(0, 39);
      std::uniform_int_distribution<int> count(0, 300), colour(0, 15);
      const bool text = k % 2 == 1;
      const int16_t col = static_cast<int16_t>(colour(rng) | (k % 5 == 0 ? 0x80 : 0));
      std::vector<PixSeg> segs(static_cast<std::size_t>(count(rng)));
      for (PixSeg& s : segs) {
        auto v = [&] { return static_cast<int16_t>(pick(rng) == 0 ? far(rng) : near(rng)); };
        s = {v(), v(), v(), v()};
      }
      const std::vector<uint8_t> want = frame_drawn(screen, text, [&] {
        for (const PixSeg& s : segs) one_segment(s, col);
      });
      const std::vector<uint8_t> got =
          frame_drawn(screen, text, [&] { DRWSEGS(segs.data(), static_cast<int>(segs.size()), col); });
      ASSERT_EQ(first_difference(got, want), -1) << "seed " << seed << " mode " << screen.mode << " case " << k;
    }
  }
}

TEST_F(LineChains, ChainHeldPastItsCapacityKeepsItsOrder) {
  // Exclusive-or over one pixel run many times: any segment lost or drawn twice shows.
  std::vector<PixSeg> segs;
  for (int k = 0; k < 1000; ++k) segs.push_back({static_cast<int16_t>(k % 7), 10, 300, 10});
  for (const PixSeg& s : segs) one_segment(s, 0x85);
  const std::vector<uint8_t> want = frame_after_rewrite(false);
  use_mode(scr::MODE_VGA, 640, 480);
  {
    LineChain chain(0x85);
    for (const PixSeg& s : segs) {
      PixEnd a, b;
      a.inside = b.inside = true;
      a.c = s.c1;
      a.r = s.r1;
      b.c = s.c2;
      b.r = s.r2;
      const float line[6] = {0, 0, 0, 0, 0, 0};
      chain.add(a, b, line);
    }
  }
  EXPECT_EQ(first_difference(frame_after_rewrite(false), want), -1);
}

// A text as its strokes drawn one by one, each clipped and mapped by LINPIX.
void text_by_segments(std::string_view str, float x, float y, float ang, float size, int16_t colour) {
  TXTSTROKE(
      str, x, y, ang, size,
      [](void* ctx, float x1, float y1, float x2, float y2) {
        const float line[6] = {x1, y1, 0.0f, x2, y2, 0.0f};
        PixSeg s{};
        char flag = 'O';
        int16_t spare = 0;
        LINPIX(line, s.c1, s.r1, s.c2, s.r2, flag, spare);
        if (flag == 'I') one_segment(s, *static_cast<int16_t*>(ctx));
      },
      &colour);
}

TEST_F(LineChains, GeneratedTextsDrawAsTheirStrokesOneByOne) {
  CHRFNT_FILE(DRAFTMILL_DATA_DIR "/FONT.ASC");
  const int cases = testsupport::generated_cases(300, 40);
  const uint64_t seed = testsupport::generated_seed(20261218);
  std::mt19937_64 rng(seed);
  std::uniform_int_distribution<int> ch(32, 126), len(0, 14), colour(1, 15);
  std::uniform_real_distribution<float> ang(-7.0f, 7.0f), size(0.05f, 3.0f), unit(-0.2f, 1.2f);
  for (const Screen& screen : SCREENS) {
    for (int k = 0; k < cases; ++k) {
      std::string str;
      for (int n = len(rng); n > 0; --n) str += static_cast<char>(ch(rng));
      // Positions over the whole view and past its edges, so that texts run out of the window.
      const float x = unit(rng) * screen.width / 4.0f, y = unit(rng) * screen.height / 4.0f;
      const float a = ang(rng), s = size(rng);
      const int16_t col = static_cast<int16_t>(colour(rng));
      const bool text = k % 2 == 1;
      const std::vector<uint8_t> want =
          frame_drawn(screen, text, [&] { text_by_segments(str, x, y, a, s, col); });
      const std::vector<uint8_t> got = frame_drawn(screen, text, [&] { TXTDRW(str, x, y, a, s, col); });
      ASSERT_EQ(first_difference(got, want), -1)
          << "seed " << seed << " mode " << screen.mode << " case " << k << " text \"" << str << "\"";
    }
  }
}
