// A lathe job as a turner runs it: a profile with a groove roughed (the path drawn as entities,
// solid for cuts and dashed for the returns), the path and then the profile cut in the LATHE
// format, and the program run by LinuxCNC's interpreter in its lathe plane (G18 with diameters,
// G7): the moves come back in drawing terms, the spindle axis Z as the first coordinate and the
// radius as the second.
#include "core/ends.h"
#include "job_fixture.h"
#include "machining/lathe_command.h"

using namespace ncjobs;

namespace {
class LatheJob : public InterpretedJobTest {};

// From S (0, 20): a sloped wall down to a floor at 12, a groove down to 10 and back, a wall up
// to a shoulder at 16 and a slope up to E (34, 20); the bar's radius is 20.
const std::vector<Eva> kShape = {line(0, 20, 6, 12),   line(6, 12, 14, 12),  line(14, 12, 16, 10),
                                 line(16, 10, 18, 12), line(18, 12, 22, 12), line(22, 12, 22, 16),
                                 line(22, 16, 28, 16), line(28, 16, 34, 20)};

ncjudge::Piece piece_of(const Eva& e) {
  float a, b, c, d, f, g;
  ENTEND(e, a, b, c, d, f, g);
  return {a, b, d, f};
}

// The finished part's radius at axial position x (the shape is a function of x but at the wall
// x = 22, where the larger radius is taken).
double part_radius(double x) {
  double r = -1;
  for (const Eva& e : kShape) {
    const ncjudge::Piece p = piece_of(e);
    const double lo = std::min(p.x0, p.x1), hi = std::max(p.x0, p.x1);
    if (x < lo || x > hi) continue;
    r = std::max(r, hi - lo < 1e-9 ? std::max(p.y0, p.y1) : p.y0 + (p.y1 - p.y0) * (x - p.x0) / (p.x1 - p.x0));
  }
  return r;
}
}  // namespace

TEST_F(LatheJob, GroovedProfileRoughedThenFinished) {
  // The path's lines in cutting order (its points mark where it starts and ends).
  std::vector<Eva> path;
  ASSERT_TRUE(rough_grooved(kShape, 3.0f, 16.0f, 5.0f, 13.5f, path));
  ASSERT_GT(path.size(), 10u);

  // The path lies within a hair of the profile, where a pick cannot tell them apart: each is cut
  // with the other out of the drawing. The job starts in rapid mode; the rate question that the
  // first cut asks is answered with 1.FEED MODE.
  draw(path);
  open_job("LATHE.CFG");
  EXPECT_EQ(NCMOD.ISPEED, 0);
  {
    const ncjudge::Piece p = piece_of(path[0]);
    const double len = std::hypot(p.x1 - p.x0, p.y1 - p.y0);
    ASSERT_GT(len, 0.5);
    EXPECT_EQ(auto_chain(static_cast<float>(p.x0 + 0.5 * (p.x1 - p.x0)), static_cast<float>(p.y0 + 0.5 * (p.y1 - p.y0)),
                         static_cast<float>(p.x0 + 0.9 * (p.x1 - p.x0)), static_cast<float>(p.y0 + 0.9 * (p.y1 - p.y0))),
              0);
  }
  draw(kShape);
  EXPECT_EQ(auto_chain(3.0f, 16.0f, 5.0f, 13.5f), 0);
  const auto tap = finish();
  const rs274::Result r = rs274::run(dir_ / "PART.TAP");

  // Every solid path line is fed in order (the dashed returns go at the rapid rate), then the
  // profile: nothing at the rapid rate along a drawn cut.
  std::vector<ncjudge::Piece> want;
  // A line shorter than the output's last digit (the roughing leaves some of 0.0002 at joints)
  // is no move at all.
  for (const Eva& e : path) {
    const ncjudge::Piece p = piece_of(e);
    if (line_style(e) != 2.0f && std::hypot(p.x1 - p.x0, p.y1 - p.y0) > 0.001) want.push_back(p);
  }
  for (const Eva& e : kShape) want.push_back(piece_of(e));
  std::vector<std::string> bad;
  if (!r.ran) bad.push_back("the program was not run");
  for (const auto& e : r.errors) bad.push_back("the controller stops: " + e);
  const auto t = ncjudge::traces(r.moves, want, 0.001);
  bad.insert(bad.end(), t.begin(), t.end());
  bool home_last = false;
  for (const std::string& l : tap)
    if (l.find('X') != std::string::npos || l.find('Z') != std::string::npos)
      home_last = l.find("G53") != std::string::npos;
  for (std::size_t i = 0; i < r.moves.size(); ++i) {
    const rs274::Move& m = r.moves[i];
    if (m.plane != 18) bad.push_back("a move outside the lathe plane: " + ncrules::detail::at(i, m));
    // A rapid never enters the finished part (its radius below the profile's within the part's
    // length). The first move comes from wherever the controller has the tool and is left out,
    // and so is a last move in machine coordinates (G53 X0 Z0, the machine's home): the
    // interpreter, with no work offset, puts the machine's zero on the work's.
    if (m.motion != 0 || i == 0 || (i + 1 == r.moves.size() && home_last)) continue;
    for (int k = 0; k <= 100; ++k) {
      const double x = m.x0 + (m.x1 - m.x0) * k / 100.0, y = m.y0 + (m.y1 - m.y0) * k / 100.0;
      const double pr = part_radius(x);
      if (x > 0.001 && x < 34 - 0.001 && y < pr - 0.001) {
        bad.push_back("a rapid through the part: " + ncrules::detail::at(i, m));
        break;
      }
    }
  }
  EXPECT_TRUE(bad.empty()) << (bad.empty() ? "" : bad[0]) << "\nin\n" << ncjudge::text(tap);
}
