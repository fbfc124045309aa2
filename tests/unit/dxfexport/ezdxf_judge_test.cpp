// DXF export judged by an outside reader: ezdxf loads each exported file, audits it, and says
// where every entity lies in the world; that must be where the drawing has it (the points of its
// arcs through their own planes), for arcs in planes of every kind, flipped ones included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/matrix.h"
#include "dxfexport/dxfout.h"
#include "tests/support/generated.h"

namespace {
constexpr const char* PYTHON = "/usr/bin/python3";  // the interpreter Debian's python3-ezdxf serves
constexpr double PI = 3.14159265358979323846;

// audit_errors stays -1 when no AUDIT line came back.
struct Read {
  int audit_errors = -1;
  std::vector<std::vector<std::string>> entities;  // the fields of each line after AUDIT
};

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream ss(line);
  for (std::string s; std::getline(ss, s, '\t');) f.push_back(s);
  return f;
}

// Writes the drawing's DXF text and has ezdxf read it back.
bool export_and_read(const std::vector<Eva>& recs, const std::filesystem::path& dir, Read& got) {
  dgn::Image img;
  img.records = recs;
  std::vector<std::string> lines;
  // If the export itself fails, the reader is never run.
  if (!dxf::drawing_lines(img, lines)) return false;
  const std::filesystem::path file = dir / "OUT.DXF";
  {
    std::ofstream f(file, std::ios::binary);
    for (const std::string& l : lines) f << l << "\r\n";
  }
  // The path is quoted for the shell, and stderr is merged so that a failing script's message
  // reaches ADD_FAILURE.
  const std::string cmd = std::string(PYTHON) + " " + DRAFTMILL_SOURCE_DIR +
                          "/tests/unit/dxfexport/ezdxf_read.py '" + file.string() + "' 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  std::string out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  if (pclose(p) != 0) {
    ADD_FAILURE() << out;
    return false;
  }
  std::istringstream in(out);
  // Fields are tab-separated: FILE lines are ignored, AUDIT carries the error count, and every
  // other line is one entity in file order, its type first and its numbers after.
  for (std::string l; std::getline(in, l);) {
    auto f = split(l);
    if (f.empty() || f[0] == "FILE") continue;
    if (f[0] == "AUDIT")
      got.audit_errors = std::stoi(f[1]);
    else
      got.entities.push_back(f);
  }
  return true;
}

class DxfExportEzdxf : public ::testing::Test {
 protected:
  // The suite is skipped when python3 cannot import ezdxf; the folder name carries the process id
  // so that parallel runs do not collide.
  void SetUp() override {
    if (std::system((std::string(PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0)
      GTEST_SKIP() << "ezdxf is not installed (tools/deps.sh installs it)";
    dir_ = std::filesystem::temp_directory_path() / ("draftmill_dxfout_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Each exported entity where the drawing has it. WHAT names the case for a failure.
  void judge(const std::vector<Eva>& recs, const std::vector<std::string>& what) {
    Read got;
    ASSERT_TRUE(export_and_read(recs, dir_, got));
    EXPECT_EQ(got.audit_errors, 0);
    // One entity per record in the same order, so index k pairs each record with what was read
    // back.
    ASSERT_EQ(got.entities.size(), recs.size());
    for (std::size_t k = 0; k < recs.size(); ++k) {
      const Eva& e = recs[k];
      const auto& f = got.entities[k];
      SCOPED_TRACE(what[k]);
      std::vector<double> v;
      for (std::size_t i = 1; i < f.size(); ++i) v.push_back(std::stod(f[i]));
      // The tolerance grows with the coordinates: centre (100, 200, 0) with radius 50 gives a
      // scale of 351 and a tolerance of 3.51e-4.
      const double scale =
          1.0 + std::fabs(arc_cx(e)) + std::fabs(arc_cy(e)) + std::fabs(arc_cz(e)) + std::fabs(arc_radius(e));
      auto near = [&](double a, double b) { EXPECT_NEAR(a, b, 1e-6 * scale); };
      auto same = [&](const float p[3], std::size_t at) {
        return std::fabs(p[0] - v[at]) <= 1e-6 * scale && std::fabs(p[1] - v[at + 1]) <= 1e-6 * scale &&
               std::fabs(p[2] - v[at + 2]) <= 1e-6 * scale;
      };
      // Points and lines compare their read numbers directly with fields 1 to 3, or 1 to 6.
      if (type_whole(e) == ENT_POINT || type_whole(e) == ENT_LINE) {
        ASSERT_EQ(f[0], type_whole(e) == ENT_POINT ? "POINT" : "LINE");
        for (int i = 0; i < (type_whole(e) == ENT_POINT ? 3 : 6); ++i)
          near(v[static_cast<std::size_t>(i)], EV(e, i + 1));
        continue;
      }
      // Column 3 of the arc's plane matrix is its normal, and v[4..6] is the extrusion read back.
      const Mat4 m = arc_plane(e);
      near(v[0], arc_cx(e));
      near(v[1], arc_cy(e));
      near(v[2], arc_cz(e));
      near(v[3], arc_radius(e));
      // The extrusion is the plane's normal, either way round for a circle.
      const double dn = v[4] * MEL(m, 1, 3) + v[5] * MEL(m, 2, 3) + v[6] * MEL(m, 3, 3);
      if (f[0] == "CIRCLE") {
        EXPECT_NEAR(std::fabs(dn), 1.0, 1e-6);
        continue;
      }
      ASSERT_EQ(f[0], "ARC");
      EXPECT_NEAR(std::fabs(dn), 1.0, 1e-6);
      // The read fields 7–9, 10–12 and 13–15 are the start, middle and end points; the middle
      // angle gives the same point whichever way the arc runs.
      float s[3], mid[3], t[3];
      ARCPT(e, arc_start(e), s[0], s[1], s[2]);
      ARCPT(e, 0.5f * (arc_start(e) + arc_end(e)), mid[0], mid[1], mid[2]);
      ARCPT(e, arc_end(e), t[0], t[1], t[2]);
      // A DXF arc runs counter-clockwise about its extrusion: its start may be the drawing's end.
      EXPECT_TRUE((same(s, 7) && same(t, 13)) || (same(t, 7) && same(s, 13)))
          << "ends " << s[0] << " " << s[1] << " " << s[2] << " / " << t[0] << " " << t[1] << " " << t[2];
      EXPECT_TRUE(same(mid, 10)) << "middle " << mid[0] << " " << mid[1] << " " << mid[2];
    }
  }
  std::filesystem::path dir_;
};

// a5 and a6 are the start and end angles in radians; rx and ry are the plane's rotations.
Eva arc(float cx, float cy, float cz, float r, float a5, float a6, float rx, float ry) {
  Eva e{};
  set_type(e, ENT_ARC);
  arc_cx(e) = cx, arc_cy(e) = cy, arc_cz(e) = cz;
  arc_radius(e) = r;
  arc_start(e) = a5, arc_end(e) = a6;
  arc_rotx(e) = rx, arc_roty(e) = ry;
  return e;
}
}  // namespace

TEST_F(DxfExportEzdxf, ArcsInEveryKindOfPlaneLieWhereTheDrawingHasThem) {
  const float pi = static_cast<float>(PI), half = static_cast<float>(PI / 2);
  struct Case {
    const char* name;
    Eva e;
  } cases[] = {
      {"flat", arc(1, 2, 3, 4, 0.0f, half, 0, 0)},
      {"flipped about Y (an ARC imported with extrusion 0,0,-1)", arc(1, 2, 3, 4, 0.5f, 2.0f, 0, pi)},
      {"flipped about X", arc(-5, 2, 0, 3, 1.0f, 4.0f, pi, 0)},
      {"flipped circle", arc(5, -2, 1, 3, 0.0f, 2 * pi, 0, pi)},
      {"upright, facing -Y", arc(10, 20, 30, 5, 0.25f, 3.0f, half, 0)},
      {"upright, facing +X", arc(-10, 0, 7, 2, 5.0f, 6.0f, 0, half)},
      {"tilted", arc(3, -4, 5, 6, 1.0f, 2.5f, 0.3f, -1.1f)},
      {"tilted circle", arc(3, -4, 5, 6, 0.0f, 2 * pi, 1.2f, 0.4f)},
      {"nearly flat", arc(100, 200, 0, 50, 0.0f, 1.0f, 0.0f, 0.01f)},
  };
  std::vector<Eva> recs;
  std::vector<std::string> names;
  for (const Case& c : cases) recs.push_back(c.e), names.push_back(c.name);
  judge(recs, names);
}

TEST_F(DxfExportEzdxf, GeneratedArcsReadBackToTheirPoints) {
  // The seed is put into every case name, so a failing case can be generated again.
  const std::uint64_t seed = testsupport::generated_seed(6101);
  const int n = testsupport::generated_cases(400, 40);
  std::mt19937_64 rnd(seed);
  std::uniform_real_distribution<float> pos(-500.0f, 500.0f), rad(0.1f, 200.0f), ang(0.0f, 6.2f),
      tilt(-3.2f, 3.2f), sweep(0.01f, 6.2f);
  std::vector<Eva> recs;
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) {
    // Planes: flat, flipped, quarter turns and any tilt; full circles among them.
    const int family = k % 5;
    const float q[] = {0.0f, static_cast<float>(PI / 2), static_cast<float>(PI), static_cast<float>(-PI / 2)};
    float rx = 0, ry = 0;
    if (family == 1) (rnd() & 1 ? rx : ry) = static_cast<float>(PI);
    if (family == 2) rx = q[rnd() % 4], ry = q[rnd() % 4];
    if (family >= 3) rx = tilt(rnd), ry = tilt(rnd);
    const float a5 = ang(rnd);
    const float a6 = family == 4 && k % 2 ? a5 + 6.2831855f : a5 + sweep(rnd);
    recs.push_back(arc(pos(rnd), pos(rnd), pos(rnd), rad(rnd), a5, a6, rx, ry));
    names.push_back("seed " + std::to_string(seed) + " case " + std::to_string(k) + " family " +
                    std::to_string(family));
    // On multiples of 7, odd k adds a line and even k a point; when k is also a multiple of 3,
    // fields 3 and 6 are zero, so there are no heights.
    if (k % 7 == 0) {
      // Lines and points between the arcs, with and without heights.
      Eva e{};
      set_type(e, k % 2 ? ENT_LINE : ENT_POINT);
      for (int i = 1; i <= 6; ++i) EV(e, i) = i % 3 == 0 && k % 3 == 0 ? 0.0f : pos(rnd);
      recs.push_back(e);
      names.push_back("seed " + std::to_string(seed) + " case " + std::to_string(k) + " line or point");
    }
  }
  judge(recs, names);
}
