// DXF import checked against an outside writer: ezdxf writes drawings of every entity kind the
// import takes (and those it skips), on several layers, with tilted and mirrored extrusions, in
// R12, R2000 and R2018 with all the groups of today's writers, polylines closed in both vertex
// forms, bulges, meshes and files cut short, and says what it holds in world coordinates; the
// imported records must give the same numbers, and the counts the same skipped entities.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/matrix.h"
#include "core/records.h"
#include "drafting/dxfin.h"
#include "../../support/generated.h"
#include "../../support/headless.h"

namespace {
constexpr const char* PYTHON = "/usr/bin/python3";  // the interpreter Debian's python3-ezdxf serves

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> f;
  std::stringstream ss(line);
  for (std::string s; std::getline(ss, s, '\t');) f.push_back(s);
  return f;
}

class DxfEzdxf : public ::testing::Test {
 protected:
  // The files are written once for all the tests, from one seed.
  static void SetUpTestSuite() {
    testsupport::start_headless("unit_dxfin");
    if (std::system((std::string(PYTHON) + " -c 'import ezdxf' 2>/dev/null").c_str()) != 0) return;
    seed_ = testsupport::generated_seed(16);
    dir_ = std::filesystem::temp_directory_path() / ("draftmill_ezdxf_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const std::string cmd = std::string(PYTHON) + " " + DRAFTMILL_SOURCE_DIR +
                            "/tests/unit/dxfin/ezdxf_write.py " + dir_.string() + " " + std::to_string(seed_);
    written_ = std::system(cmd.c_str()) == 0;
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  void SetUp() override {
    if (dir_.empty()) GTEST_SKIP() << "ezdxf is not installed (tools/deps.sh installs it)";
    ASSERT_TRUE(written_) << "ezdxf_write.py failed";
  }

  void compare(const std::string& name) {
    std::string text;
    ASSERT_TRUE(dxfin::load((dir_ / (name + ".dxf")).string(), text));
    const dxfin::Collected r = dxfin::parse(text, 0, 11000);
    SCOPED_TRACE(name + " written from seed " + std::to_string(seed_) + " (DRAFTMILL_SEED)");
    std::ifstream want(dir_ / (name + ".txt"));
    std::vector<std::string> layers;  // in the order of first use, as the import numbers them
    std::size_t k = 0;
    for (std::string line; std::getline(want, line);) {
      const auto f = split(line);
      if (f[0] == "SKIPPED" || f[0] == "STRAIGHTENED" || f[0] == "ERROR") {
        const int n = std::stoi(f[1]);
        EXPECT_EQ(f[0] == "SKIPPED"        ? r.skipped
                  : f[0] == "STRAIGHTENED" ? r.straightened
                  : r.error                ? 1
                                           : 0,
                  n)
            << f[0];
        continue;
      }
      auto layer_no = [&](const std::string& l) {
        std::size_t lay = 0;
        while (lay < layers.size() && layers[lay] != l) ++lay;
        if (lay == layers.size()) layers.push_back(l);
        return lay;
      };
      if (f[0] == "LAYER") {
        // A layer named on a skipped mesh is met all the same.
        layer_no(f[1]);
        continue;
      }
      ASSERT_LT(k, r.items.size()) << name << ": fewer entities than ezdxf wrote";
      const dxfin::Item& it = r.items[k];
      const Eva& e = it.rec;
      const std::string where = name + " entity " + std::to_string(k + 1) + ": " + line;
      EXPECT_EQ(it.layer, static_cast<int16_t>(layer_no(f[1]))) << where;
      std::vector<double> v;
      double scale = 1.0;  // the size of the entity: the numbers agree within 1e-6 of it
      for (std::size_t i = 2; i < f.size(); ++i) {
        v.push_back(std::stod(f[i]));
        scale = std::max(scale, std::fabs(v.back()));
      }
      auto near = [&](double got, double expect) { EXPECT_NEAR(got, expect, 1e-6 * scale) << where; };
      auto point = [&](float x, float y, float z, std::size_t at) {
        near(x, v[at]);
        near(y, v[at + 1]);
        near(z, v[at + 2]);
      };
      if (f[0] == "POINT" || f[0] == "LINE") {
        EXPECT_EQ(type_code(e), f[0] == "POINT" ? ENT_POINT : ENT_LINE) << where;
        point(place_x(e), place_y(e), place_z(e), 0);
        if (f[0] == "LINE") point(line_x2(e), line_y2(e), line_z2(e), 3);
      } else {
        EXPECT_EQ(type_code(e), ENT_ARC) << where;
        point(arc_cx(e), arc_cy(e), arc_cz(e), 0);
        near(arc_radius(e), v[3]);
        if (f[0] == "CIRCLE") {
          near(arc_end(e) - arc_start(e), 8.0 * std::atan(1.0));
        } else {
          // The ends as the record's own plane places them.
          Eva a = e;
          PCRTANG(2, arc_start(a), arc_end(a));
          float x, y, z;
          ARCPT(a, arc_start(a), x, y, z);
          point(x, y, z, 4);
          ARCPT(a, arc_end(a), x, y, z);
          point(x, y, z, 7);
        }
      }
      ++k;
    }
    EXPECT_EQ(k, r.items.size()) << name << ": more entities than ezdxf wrote";
    EXPECT_EQ(r.layers, static_cast<int>(layers.size())) << name;
  }

  static inline std::filesystem::path dir_;
  static inline bool written_ = false;
  static inline std::uint64_t seed_ = 0;
};
}  // namespace

TEST_F(DxfEzdxf, MixedDrawingOnFiveLayers) { compare("mixed"); }
TEST_F(DxfEzdxf, ArcsAndCirclesWithTiltedExtrusions) { compare("extrusions"); }
TEST_F(DxfEzdxf, LongEntitiesOfEveryVersion) {
  for (const char* version : {"R12", "R2000", "R2018"}) compare(std::string("long_") + version);
}
TEST_F(DxfEzdxf, PolylinesWhoseVerticesCarryNoFlags) { compare("plain_vertices"); }
TEST_F(DxfEzdxf, FilesCutAfterTheirLastEntity) {
  for (const char* name : {"cut_R12", "cut_R12_blank", "cut_R2018", "cut_R2018_blank"}) compare(name);
}
