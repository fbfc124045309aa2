// The shipped standard drawings: each one reads back whole, holds only sound records (finite
// numbers, normalised arcs, lines of length, texts that name a string) and writes back to the
// same bytes, so merging one never brings damaged records into a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "platform/dos.h"

namespace {

TEST(StandardDrawings, EachReadsBackSound) {
  for (int i = 1; i <= 8; ++i) {
    const std::string path = std::string(DRAFTMILL_DATA_DIR) + "/STD" + std::to_string(i) + ".DGN";
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(dos::read_file(path, bytes)) << path;
    dgn::Image img;
    ASSERT_EQ(dgn::read_binary(bytes.data(), bytes.size(), img), dgn::Read::ok) << path;
    EXPECT_EQ(img.version, dgn::VERSION) << path;
    EXPECT_GT(img.scale, 0.0f) << path;
    EXPECT_FALSE(img.records.empty()) << path;
    for (const Eva& e : img.records) {
      for (float v : e) ASSERT_TRUE(std::isfinite(v)) << path;
      const int type = static_cast<int>(type_code(e));
      EXPECT_EQ(layer_no(e), 1.0f) << path;
      switch (type) {
        case 1: break;
        case 2: EXPECT_GT(std::hypot(line_x2(e) - line_x1(e), line_y2(e) - line_y1(e)), 1e-5) << path; break;
        case 3:
          EXPECT_GT(arc_radius(e), 0.0f) << path;
          EXPECT_GE(arc_start(e), 0.0f) << path;
          EXPECT_GT(arc_end(e), arc_start(e)) << path;
          EXPECT_LE(arc_end(e) - arc_start(e), 6.2833f) << path;
          break;
        case 7:
          EXPECT_GE(text_index(e), 1.0f) << path;
          EXPECT_LE(text_index(e), static_cast<float>(img.texts.size())) << path;
          EXPECT_GT(char_size(e), 0.0f) << path;
          break;
        default: ADD_FAILURE() << path << " holds type " << type;
      }
    }
    EXPECT_EQ(dgn::write_binary(img), bytes) << path;
  }
}

}  // namespace
