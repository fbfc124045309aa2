// Programs written elsewhere, in the styles others write them (upper and lower case, comments of
// both kinds, G90 and G91 alone and mixed with moves, I J and R arcs, whole and decimal numbers,
// with and without block numbers, % and O lines), read back into the drawing and laid over what
// LinuxCNC's interpreter makes of the same files; and lines the reading does not understand
// counted and reported.
#include <cmath>
#include <fstream>

#include "core/store.h"
#include "ncsim_fixture.h"
#include "tests/support/rs274.h"

using namespace ncsimtest;

namespace {
namespace fs = std::filesystem;
constexpr double kTol = 0.001;

const fs::path kPrograms = fs::path(DRAFTMILL_SOURCE_DIR) / "tests/unit/ncsim/programs";

std::vector<std::string> file_lines(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::vector<std::string> v;
  for (std::string l; std::getline(f, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    v.push_back(l);
  }
  return v;
}

class ReadBack : public NcTest {
 protected:
  void SetUp() override {
    NcTest::SetUp();
    options({{1, 2}, {2, 2}});  // the format loaded before the reading: absolute, 3 decimals
  }
  // Reads the program into the drawing as the reading command does after the format guess (an
  // operator answering "absolute" and "with point" where the first lines do not tell), from the
  // program zero at the origin. The lines not understood.
  long read(const std::vector<std::string>& lines) {
    DISPLAY.IDISPLAY = 0;
    DISPLAY.XLSTSHW = DISPLAY.YLSTSHW = DISPLAY.ZLSTSHW = 0.0f;
    NCMOD.XABSOR = NCMOD.YABSOR = NCMOD.ZABSOR = 0.0f;
    const ncread::FormatGuess g = ncread::scan_format(lines);
    NCMOD.IABINC = static_cast<int16_t>(g.abinc >= 0 ? g.abinc : 1);
    NCMOD.IRLINT = 0;
    ncsimul::Reading rd;
    rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
    NcText<79> work{};
    for (const auto& l : lines) ncsimul::read_line(l, work, rd);
    return rd.not_read;
  }
  // The moves stored, as the interpreter's moves are held.
  static std::vector<rs274::Move> drawn() {
    std::vector<rs274::Move> v;
    for (int16_t n = 1; n <= ENTDAT.NUMENT; ++n) {
      Eva e{};
      GETENT(n, e);
      const int layer = static_cast<int>(EV(e, 8));
      rs274::Move m;
      if (ENTTYP(e) == 2 && (layer == 98 || layer == 99)) {
        m.motion = layer == 98 ? 0 : 1;
        m.x0 = EV(e, 1), m.y0 = EV(e, 2), m.z0 = EV(e, 3);
        m.x1 = EV(e, 4), m.y1 = EV(e, 5), m.z1 = EV(e, 6);
      } else if (ENTTYP(e) == 3 && layer == 99) {
        const bool cw = EV(e, 10) < 0;
        m.motion = cw ? 2 : 3;
        m.cx = EV(e, 1), m.cy = EV(e, 2);
        const double r = EV(e, 4);
        const double a0 = cw ? EV(e, 6) : EV(e, 5), a1 = cw ? EV(e, 5) : EV(e, 6);
        m.x0 = m.cx + r * std::cos(a0), m.y0 = m.cy + r * std::sin(a0);
        m.x1 = m.cx + r * std::cos(a1), m.y1 = m.cy + r * std::sin(a1);
        m.z0 = m.z1 = EV(e, 3);
      } else {
        continue;
      }
      v.push_back(m);
    }
    return v;
  }
};
}  // namespace

TEST_F(ReadBack, ProgramsOfOthersMatchTheInterpreter) {
  if (!rs274::available()) GTEST_SKIP() << "rs274 (linuxcnc-uspace) is not installed";
  const char* const programs[] = {"upper_absolute.ngc", "lower_comments.ngc", "incremental_alone.ngc",
                                  "mixed_modes.ngc", "integer_words.ngc"};
  for (const char* name : programs) {
    SCOPED_TRACE(name);
    TearDown();
    SetUp();
    const fs::path src = kPrograms / name;
    fs::copy_file(src, dir_ / name);
    const rs274::Result want = rs274::run(dir_ / name);
    ASSERT_TRUE(want.ran);
    ASSERT_TRUE(want.errors.empty()) << want.errors[0];
    EXPECT_EQ(read(file_lines(src)), 0);
    const std::vector<rs274::Move> got = drawn();
    ASSERT_EQ(got.size(), want.moves.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      SCOPED_TRACE("move " + std::to_string(k + 1));
      const rs274::Move &g = got[k], &w = want.moves[k];
      EXPECT_EQ(g.motion, w.motion);
      EXPECT_NEAR(g.x0, w.x0, kTol);
      EXPECT_NEAR(g.y0, w.y0, kTol);
      EXPECT_NEAR(g.x1, w.x1, kTol);
      EXPECT_NEAR(g.y1, w.y1, kTol);
      EXPECT_NEAR(g.z1, w.z1, kTol);
      if (w.motion >= 2) {
        EXPECT_NEAR(g.cx, w.cx, kTol);
        EXPECT_NEAR(g.cy, w.cy, kTol);
      }
    }
  }
}

TEST_F(ReadBack, LinesNotUnderstoodAreCountedAndTheRestIsRead) {
  // Two parameter settings, a parameter and an expression in words, the three lines of a
  // subroutine and its call: seven lines; the plain moves are read where they stand.
  EXPECT_EQ(read(file_lines(kPrograms / "beyond.ngc")), 7);
  const auto got = drawn();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].motion, 0);
  EXPECT_EQ(got[2].motion, 1);
  EXPECT_NEAR(got[2].x1, 1.0, kTol);
  EXPECT_NEAR(got[2].y1, 1.0, kTol);
  // A number that does not fit 32 bits in a program of implied decimals is not read either.
  TearDown();
  SetUp();
  options({{1, 2}, {2, 6}});
  DISPLAY.IDISPLAY = 0;
  ncsimul::Reading rd;
  rd.div = ncread::divisor(NCMOD.IRLINT, NCMOD2.INCHTOMM);
  NcText<79> work{};
  ncsimul::read_line("G01 X99999999999 Y1000", work, rd);
  ncsimul::read_line("G01 X2000 Y1000", work, rd);
  EXPECT_EQ(rd.not_read, 1);
  ASSERT_EQ(ENTDAT.NUMENT, 1);
  Eva e{};
  GETENT(1, e);
  EXPECT_FLOAT_EQ(EV(e, 4), 2.0f);
  EXPECT_FLOAT_EQ(EV(e, 5), 1.0f);
}
