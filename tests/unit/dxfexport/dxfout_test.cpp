// DXF export: number fields, the lines of each record kind, the whole file, the MENU.INI
// directories and the program's runs with good and bad files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/dgnfile.h"
#include "core/matrix.h"
#include "dxfexport/dxfout.h"
#include "platform/fields.h"
#include "platform/le.h"
#include "../../support/headless.h"

namespace {
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;
const float kPi = 3.14159265f;

Eva rec(float type, std::initializer_list<std::pair<int, float>> fields) {
  Eva e{};
  EV(e, 7) = type;
  EV(e, 14) = 1.0f;
  for (auto [n, v] : fields) EV(e, n) = v;
  return e;
}

std::string n(float v) { return dxf::number(v); }

TEST(DxfNumber, TwentyColumnsTenDecimals) {
  EXPECT_EQ(n(12.5f), "       12.5000000000");
  EXPECT_EQ(n(0.0f), "        0.0000000000");
  EXPECT_EQ(n(-3.25f), "       -3.2500000000");
  // Too wide for ten decimals: as many as fit.
  EXPECT_EQ(n(1.0e9f), "1000000000.000000000");
  EXPECT_EQ(n(-1.0e9f), "-1000000000.00000000");
  // Beyond any fixed form of 20 characters: an exponent, still 20 characters.
  const std::string big = n(3.0e30f);
  EXPECT_EQ(big.size(), 20u);
  EXPECT_NE(big.find("E+30"), std::string::npos);
  EXPECT_NEAR(std::stod(big), static_cast<double>(3.0e30f), 1.0e21);
}

struct RecCase {
  const char* name;
  Eva e;
  Lines expected;
};
class RecordLines : public ::testing::TestWithParam<RecCase> {};

TEST_P(RecordLines, AsTheTableSays) {
  Lines out;
  dxf::record_lines(GetParam().e, 45.0f / std::atan(1.0f), out);
  EXPECT_EQ(out, GetParam().expected);
}

const float kFact = 45.0f / std::atan(1.0f);
const RecCase kRecs[] = {
    {"point", rec(1, {{1, 1}, {2, 2}, {8, 5}, {9, 2}}), {"0", "POINT", "8", "0", "10", n(1), "20", n(2)}},
    {"point_with_z", rec(1, {{1, 1}, {2, 2}, {3, -4}}), {"0", "POINT", "8", "0", "10", n(1), "20", n(2), "30", n(-4)}},
    {"line_in_plan", rec(2, {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {10, -1}}),
     {"0", "LINE", "8", "0", "10", n(1), "20", n(2), "11", n(3), "21", n(4)}},
    {"line_end_raised", rec(2, {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {6, 7}}),
     {"0", "LINE", "8", "0", "10", n(1), "20", n(2), "11", n(3), "21", n(4), "31", n(7)}},
    {"line_nearly_type_2", rec(2.4f, {{4, 3}}),
     {"0", "LINE", "8", "0", "10", n(0), "20", n(0), "11", n(3), "21", n(0)}},
    {"circle", rec(3, {{1, 5}, {2, 6}, {4, 2}, {5, 0}, {6, 2 * kPi}}),
     {"0", "CIRCLE", "8", "0", "10", n(5), "20", n(6), "40", n(2)}},
    {"circle_turned_back", rec(3, {{1, 5}, {2, 6}, {3, 1}, {4, 2}, {5, 2 * kPi}, {6, 0}}),
     {"0", "CIRCLE", "8", "0", "10", n(5), "20", n(6), "30", n(1), "40", n(2)}},
    {"quarter_arc", rec(3, {{1, 5}, {2, 6}, {4, 2}, {5, 0}, {6, kPi / 2}}),
     {"0", "ARC", "8", "0", "10", n(5), "20", n(6), "40", n(2), "50", n(0), "51", n(kPi / 2 * kFact)}},
    {"nearly_full_is_an_arc", rec(3, {{4, 2}, {5, 0}, {6, 6.2831855f + 0.002f}}),
     {"0", "ARC", "8", "0", "10", n(0), "20", n(0), "40", n(2), "50", n(0), "51", n((6.2831855f + 0.002f) * kFact)}},
    // The arc plane's angles are not carried: the arc lies in the plane at its height.
    {"tilted_arc", rec(3, {{3, 2}, {4, 1}, {5, 0}, {6, kPi}, {11, 0.5f}, {12, 0.25f}}),
     {"0", "ARC", "8", "0", "10", n(0), "20", n(0), "30", n(2), "40", n(1), "50", n(0), "51", n(kPi * kFact)}},
    {"blanked", rec(12, {{4, 1}}), {}},
    {"deleted", rec(-2, {{4, 1}}), {}},
    {"linear_dimension", rec(4, {{4, 1}}), {}},
    {"text", rec(7, {{1, 1}}), {}},
    {"not_finite", rec(2, {{4, std::numeric_limits<float>::quiet_NaN()}}), {}},
};
INSTANTIATE_TEST_SUITE_P(Dxf, RecordLines, ::testing::ValuesIn(kRecs),
                         [](const auto& info) { return std::string(info.param.name); });

std::vector<uint8_t> drawing(const std::vector<Eva>& recs, const std::vector<std::string>& texts = {}) {
  dgn::Image img;
  for (const auto& t : texts) {
    dgn::Text40 s;
    fld::set_text(s, t);
    img.texts.push_back(s);
  }
  img.records = recs;
  MATINI(img.mat3d);
  return dgn::write_binary(img);
}

const Lines kHead = {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "ENDSEC",
                     "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"};
const Lines kTail = {"0", "ENDSEC", "0", "EOF"};

TEST(DxfConvert, EmptyDrawingIs26Lines) {
  const auto b = drawing({});
  Lines out;
  EXPECT_EQ(dxf::convert(b.data(), b.size(), out), dxf::Result::ok);
  Lines want = kHead;
  want.insert(want.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(out, want);
}

TEST(DxfConvert, StringsSkippedRecordsInOrder) {
  const auto b = drawing({rec(7, {{1, 1}}), rec(1, {{1, 1}}), rec(4, {}), rec(1, {{1, 2}})}, {"A", "B"});
  Lines out;
  EXPECT_EQ(dxf::convert(b.data(), b.size(), out), dxf::Result::ok);
  Lines want = kHead;
  for (float x : {1.0f, 2.0f}) want.insert(want.end(), {"0", "POINT", "8", "0", "10", n(x), "20", n(0)});
  want.insert(want.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(out, want);
}

TEST(DxfConvert, EndsEarly) {
  const auto b = drawing({rec(1, {}), rec(1, {})}, {"A"});
  Lines out;
  // Inside the header or the counts: a drawing without entities.
  EXPECT_EQ(dxf::convert(b.data(), 20, out), dxf::Result::empty);
  EXPECT_EQ(out.size(), 26u);
  EXPECT_EQ(dxf::convert(b.data(), 36, out), dxf::Result::empty);
  // Inside the strings or the records: nothing to write.
  EXPECT_EQ(dxf::convert(b.data(), 34 + 4 + 20, out), dxf::Result::error);
  EXPECT_EQ(dxf::convert(b.data(), 34 + 4 + 40 + 60 + 10, out), dxf::Result::error);
  auto neg = b;
  neg[34] = 0xff;
  neg[35] = 0xff;
  EXPECT_EQ(dxf::convert(neg.data(), neg.size(), out), dxf::Result::error);
}

class WorkDir : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::start_headless("unit_dxfexport");
    dir_ = fs::temp_directory_path() / ("dxf_test_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    script::queue().clear();
  }
  void TearDown() override {
    script::queue().clear();
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  static void write(const std::string& name, const std::string& bytes) {
    std::ofstream f(name, std::ios::binary);
    f << bytes;
  }
  static std::string read(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }
  fs::path dir_, old_;
};

struct IniCase {
  const char* name;
  const char* ini;  // nullptr: no MENU.INI
  const char* key;
  const char* file;
  const char* expected;
  int16_t ret;
};
class FileIni : public WorkDir, public ::testing::WithParamInterface<IniCase> {};

TEST_P(FileIni, Name) {
  if (GetParam().ini) write("MENU.INI", GetParam().ini);
  std::string name = GetParam().file;
  int16_t st = 5;
  GETFILEINI('X', GetParam().key, name, -1, st);
  EXPECT_EQ(st, GetParam().ret);
  EXPECT_EQ(name, GetParam().expected);
}

const IniCase kIni[] = {
    {"directory_in_front", "DGN=X.DGN\r\nDRAW=C:\\DRAWINGS\\\r\n", "DRAW", "PART.DGN", "C:\\DRAWINGS\\PART.DGN", 0},
    {"first_line_wins", "DRAW=A\\\r\nDRAW=B\\\r\n", "DRAW", "PART.DGN", "A\\PART.DGN", 0},
    {"other_key", "DRAW=C:\\DRAWINGS\\\r\nACAD=C:\\DXF\\\r\n", "ACAD", "PART.DXF", "C:\\DXF\\PART.DXF", 0},
    {"name_with_a_path_kept", "DRAW=C:\\DRAWINGS\\\r\n", "DRAW", "A:\\PART.DGN", "A:\\PART.DGN", 0},
    {"key_not_in_column_1", " DRAW=C:\\DRAWINGS\\\r\n", "DRAW", "PART.DGN", "PART.DGN", 0},
    {"longer_key_is_another", "DRAWX=C:\\X\\\r\n", "DRAW", "PART.DGN", "PART.DGN", 0},
    {"trailing_blanks_of_the_key", "DRAW=D\\\r\n", "DRAW  ", "P.DGN", "D\\P.DGN", 0},
    {"value_cut_to_50", "DRAW=" "ABCDEFGHIJ" "ABCDEFGHIJ" "ABCDEFGHIJ" "ABCDEFGHIJ" "ABCDEFGHI\\TOO\\\r\n", "DRAW",
     "P.DGN", "ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHI\\P.DGN", 0},
    {"too_long_together", "DRAW=ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ\\\r\n", "DRAW", "LONGNAME1234567890.DGN",
     "LONGNAME1234567890.DGN", -1},
    {"no_menu_ini", nullptr, "DRAW", "PART.DGN", "PART.DGN", 0},
};
INSTANTIATE_TEST_SUITE_P(Dxf, FileIni, ::testing::ValuesIn(kIni),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, FileIniTestsTheFileByItsLetter) {
  std::string name = "MISSING.DGN";
  int16_t st = 0;
  GETFILEINI('O', "DRAW", name, -1, st);
  EXPECT_EQ(st, -1);
  name = "NEW.DXF";
  GETFILEINI('N', "ACAD", name, -1, st);
  EXPECT_EQ(st, 0);
  EXPECT_TRUE(fs::exists("NEW.DXF"));
  GETFILEINI('O', "ACAD", name, -1, st);
  EXPECT_EQ(st, 0);
}

std::string as_text(const Lines& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

TEST_F(WorkDir, ExportsTheDrawing) {
  const auto b = drawing({rec(1, {{1, 1}})});
  write("PART.DGN", std::string(b.begin(), b.end()));
  testsupport::feed("type PART\nkey enter\ntype OUT\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 0);
  Lines want = kHead;
  want.insert(want.end(), {"0", "POINT", "8", "0", "10", n(1), "20", n(0)});
  want.insert(want.end(), kTail.begin(), kTail.end());
  EXPECT_EQ(read("OUT.DXF"), as_text(want));
}

TEST_F(WorkDir, BlankNameEndsWithoutAFile) {
  testsupport::feed("type   \nkey enter\n");
  EXPECT_EQ(DXFOUT(), 0);
  testsupport::feed("type PART\nkey enter\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 0);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(WorkDir, FailureLeavesTheOldDxfFile) {
  write("OLD.DXF", "old contents");
  const auto b = drawing({rec(1, {}), rec(1, {})});
  write("CUT.DGN", std::string(b.begin(), b.begin() + 34 + 4 + 70));
  testsupport::feed("type CUT\nkey enter\ntype OLD\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 1);
  EXPECT_EQ(read("OLD.DXF"), "old contents");
  // A missing drawing creates no DXF file.
  testsupport::feed("type NONE\nkey enter\ntype NEW\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 1);
  EXPECT_FALSE(fs::exists("NEW.DXF"));
}

TEST_F(WorkDir, NeverWritesOverItsOwnDrawing) {
  const auto b = drawing({rec(1, {})});
  const std::string bytes(b.begin(), b.end());
  write("PART.DGN", bytes);
  testsupport::feed("type PART\nkey enter\ntype part.dgn\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 1);
  EXPECT_EQ(read("PART.DGN"), bytes);
}
}  // namespace
