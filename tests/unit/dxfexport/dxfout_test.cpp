// DXF export: number fields, the records' groups and the MENU.INI directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/matrix.h"
#include "dxfexport/dxfout.h"
#include "tests/support/headless.h"
#include "tests/support/workfolder.h"

namespace {
// dxf::number must give exactly 20 characters for every value, so the decimals shrink as the
// integer part grows: 12.5 gets ten decimals behind spaces, while -123456789.5 (sign, nine digits,
// point) keeps only nine, and 2.0e9 (ten digits) also nine.
TEST(DxfExport, NumbersFillTwentyColumns) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {12.5, "       12.5000000000"},         {-0.25, "       -0.2500000000"},
      {0.0, "        0.0000000000"},          {999999999.0, "999999999.0000000000"},
      {-123456789.5, "-123456789.500000000"}, {2.0e9, "2000000000.000000000"},
      {1.0e30, "  1.0000000000E+30"},
  };
  for (const Case& c : cases) {
    const std::string t = dxf::number(c.v);
    EXPECT_EQ(t.size(), 20u) << c.v;
    EXPECT_EQ(std::stod(t), std::stod(c.text)) << c.v;
    // Only values below 1e19 are held to their exact text; for 1.0e30 the parsed value must match,
    // so its exponent spelling is left free.
    if (std::fabs(c.v) < 1e19) { EXPECT_EQ(t, c.text); }
  }
}

// Starts from an all-zero Eva and sets each numbered field through EV; the cases below put the
// type code in field 7.
Eva record(std::initializer_list<std::pair<int, float>> fields) {
  Eva e{};
  for (auto [n, v] : fields) EV(e, n) = v;
  return e;
}

// A z group (30 or 31) is written only when that z field is nonzero; type 1.4 is still a POINT. A
// sweep of 2π less 0.0005 is still a CIRCLE, while 2π less 0.002 is an ARC. Types 12, -2, 4 and 7
// write nothing, yet record_lines still succeeds.
TEST(DxfExport, RecordGroupsFollowTheTypeAndZ) {
  struct Case {
    Eva e;
    std::vector<std::string> codes;  // group codes and words, numbers left out
  };
  // 2π rounded to a float, so the full-circle cases sit on the exact stored value.
  const float two_pi = 6.2831855f;
  const Case cases[] = {
      {record({{7, 1}, {1, 1}, {2, 2}}), {"0", "POINT", "8", "0", "10", "20"}},
      {record({{7, 1.4f}, {3, 1}}), {"0", "POINT", "8", "0", "10", "20", "30"}},
      {record({{7, 2}, {3, 0}, {6, 0}}), {"0", "LINE", "8", "0", "10", "20", "11", "21"}},
      {record({{7, 2}, {3, 1}}), {"0", "LINE", "8", "0", "10", "20", "30", "11", "21"}},
      {record({{7, 3}, {4, 5}, {5, 0}, {6, two_pi}}), {"0", "CIRCLE", "8", "0", "10", "20", "40"}},
      {record({{7, 3}, {4, 5}, {5, 1}, {6, 1 + two_pi - 0.0005f}}),
       {"0", "CIRCLE", "8", "0", "10", "20", "40"}},
      {record({{7, 3}, {4, 5}, {5, 0}, {6, two_pi - 0.002f}}),
       {"0", "ARC", "8", "0", "10", "20", "40", "50", "51"}},
      {record({{7, 12}}), {}},
      {record({{7, -2}}), {}},
      {record({{7, 4}}), {}},
      {record({{7, 7}}), {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out;
    ASSERT_TRUE(dxf::record_lines(c.e, out));
    std::vector<std::string> codes;
    // Every value written by dxf::number is 20 wide, so a shorter line is a group code or a word.
    for (const std::string& l : out)
      if (l.size() < 20) codes.push_back(l);
    EXPECT_EQ(codes, c.codes) << "type " << type_code(c.e);
  }
}

// A circle running from 0 to π/2 gives 14 lines: 0, ARC, 8, layer, and pairs for 10, 20, 40, 50
// and 51, with its angles at indexes 11 and 13. 1.5707964 radians must come out as 90 degrees.
TEST(DxfExport, AnglesInDegreesAndDamagedRecords) {
  std::vector<std::string> out;
  ASSERT_TRUE(dxf::record_lines(record({{7, 3}, {4, 1}, {5, 0}, {6, 1.5707964f}}), out));
  ASSERT_EQ(out.size(), 14u);
  EXPECT_EQ(out[10], "50");
  EXPECT_EQ(out[11], "        0.0000000000");
  EXPECT_EQ(out[12], "51");
  EXPECT_NEAR(std::stod(out[13]), 90.0, 1e-4);
  out.clear();
  // A NaN or infinite field makes record_lines refuse the record.
  EXPECT_FALSE(dxf::record_lines(record({{7, 2}, {4, std::nanf("")}}), out));
  EXPECT_FALSE(dxf::record_lines(record({{7, 1}, {1, INFINITY}}), out));
}

// With no records, the header and section frame alone make 26 lines, with ENTITIES at index 21;
// the cut-drawing test below expects this same count.
TEST(DxfExport, EmptyDrawingGivesTheFrameOnly) {
  dgn::Image img;
  std::vector<std::string> out;
  ASSERT_TRUE(dxf::drawing_lines(img, out));
  EXPECT_EQ(out.size(), 26u);
  EXPECT_EQ(out[21], "ENTITIES");
  EXPECT_EQ(out.back(), "EOF");
}

// Each test runs in a fresh work folder, and ini() rewrites MENU.INI there on every call.
class MenuIniDirectories : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = folder_.enter("dxfini_"); }
  void TearDown() override { folder_.leave(); }
  void ini(const std::string& text) { std::ofstream(dir_ / "MENU.INI") << text; }
  testsupport::WorkFolder folder_;
  std::filesystem::path dir_;
};

// A line counts only when the key begins it at column one and is followed by '='. Trailing spaces
// on the key are ignored ("ACAD  "), a longer key such as DRAWX does not match, the first of two
// DRAW lines wins, and a name that carries its own drive is left alone.
TEST_F(MenuIniDirectories, KeyAtColumnOneNamesTheDirectory) {
  struct Case {
    const char* ini;
    const char* key;
    const char* typed;
    const char* full;
  };
  const Case cases[] = {
      {"DRAW=C:\\DRAWINGS\\\n", "DRAW", "PART.DGN", "C:\\DRAWINGS\\PART.DGN"},
      {"DRAW=C:\\DRAWINGS\\\n", "DRAW", "A:\\PART.DGN", "A:\\PART.DGN"},
      {" DRAW=C:\\DRAWINGS\\\n", "DRAW", "PART.DGN", "PART.DGN"},
      {"DRAWX=C:\\X\\\nDRAW=D:\\\n", "DRAW", "PART.DGN", "D:\\PART.DGN"},
      {"ACAD=C:\\OUT\\\nDRAW=C:\\IN\\\n", "ACAD  ", "P.DXF", "C:\\OUT\\P.DXF"},
      {"DRAW=C:\\FIRST\\\nDRAW=C:\\SECOND\\\n", "DRAW", "P.DGN", "C:\\FIRST\\P.DGN"},
      {"DRAW=\n", "DRAW", "P.DGN", "P.DGN"},
      // A long directory and name are held in full: a cut one would name another file.
      {"DRAW=C:\\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\\n", "DRAW", "PART1234.DGN",
       "C:\\AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\\PART1234.DGN"},
  };
  for (const Case& c : cases) {
    ini(c.ini);
    std::string name = c.typed;
    // Starting at 9 shows that GETFILEINI itself writes 0.
    int16_t status = 9;
    GETFILEINI('X', c.key, name, -1, status);
    EXPECT_EQ(name, c.full) << c.ini;
    EXPECT_EQ(status, 0);
  }
}

// Mode 'O' also tests whether the file opens: status is -1 while PART.DGN is missing and 0 once it
// exists.
TEST_F(MenuIniDirectories, WithoutMenuIniNamesStayAndOpenTestsReport) {
  std::string name = "PART.DGN";
  int16_t status = 0;
  GETFILEINI('X', "DRAW", name, -1, status);
  EXPECT_EQ(name, "PART.DGN");
  GETFILEINI('O', "DRAW", name, -1, status);
  EXPECT_EQ(status, -1);
  std::ofstream(dir_ / "PART.DGN") << "x";
  GETFILEINI('O', "DRAW", name, -1, status);
  EXPECT_EQ(status, 0);
}
TEST_F(MenuIniDirectories, NeverWritesTheExportOverItsDrawing) {
  testsupport::start_headless("unit_dxfexport");
  dgn::Image img;
  Eva p{};
  set_type(p, ENT_POINT);
  img.records = {p};
  MATINI(img.mat3d);
  // The drawing's bytes are kept so the file can be compared after the export.
  const std::vector<uint8_t> b = dgn::write_binary(img);
  const std::string bytes(b.begin(), b.end());
  std::ofstream(dir_ / "PART.DGN", std::ios::binary) << bytes;
  // The same file under another case of its name.
  testsupport::feed("type PART\nkey enter\ntype part.dgn\nkey enter\nkey enter\n");
  // The output typed as part.dgn names the drawing itself, so DXFOUT returns 1 and the last key
  // acknowledges the message.
  EXPECT_EQ(DXFOUT(), 1);
  EXPECT_TRUE(script::queue().empty());  // the message waited for its key
  std::ifstream f(dir_ / "PART.DGN", std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_EQ(after, bytes);
}

std::string slurp(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Splits on CR LF only; a last piece without CR LF is dropped.
std::vector<std::string> dxf_lines(const std::filesystem::path& p) {
  std::vector<std::string> out;
  const std::string b = slurp(p);
  for (std::size_t at = 0; at < b.size();) {
    const std::size_t end = b.find("\r\n", at);
    if (end == std::string::npos) break;
    out.push_back(b.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// A single point at x, written as a binary drawing after MATINI sets its matrix.
std::string drawing_bytes(float x) {
  dgn::Image img;
  Eva p{};
  point_x(p) = x;
  set_type(p, ENT_POINT);
  img.records = {p};
  MATINI(img.mat3d);
  const std::vector<uint8_t> b = dgn::write_binary(img);
  return std::string(b.begin(), b.end());
}

TEST_F(MenuIniDirectories, AMistypedDrawingLeavesTheExistingExport) {
  testsupport::start_headless("unit_dxfexport");
  std::ofstream(dir_ / "PART.DXF", std::ios::binary) << "old export\r\n";
  // The cells step writes the screen to msg.txt while the message is up, and the last key
  // dismisses it.
  testsupport::feed("type PRAT\nkey enter\ntype PART\nkey enter\ncells " + (dir_ / "msg.txt").string() +
                    "\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 1);
  EXPECT_TRUE(script::queue().empty());
  EXPECT_EQ(slurp(dir_ / "PART.DXF"), "old export\r\n");
  // The message stood on the screen while the program waited.
  EXPECT_NE(slurp(dir_ / "msg.txt").find("ERROR ENCOUNTERED READING THIS FILE, CAN NOT CONTINUE"),
            std::string::npos);
}

TEST_F(MenuIniDirectories, ADrawingEndingInItsCountsIsExportedEmpty) {
  testsupport::start_headless("unit_dxfexport");
  // Each cut length leaves a drawing that DXFOUT still accepts (it returns 0), and the export
  // holds only the 26-line empty frame.
  for (std::size_t cut : {std::size_t(0), std::size_t(20), std::size_t(36)}) {
    std::ofstream(dir_ / "CUT.DGN", std::ios::binary) << drawing_bytes(1.0f).substr(0, cut);
    testsupport::feed("type CUT\nkey enter\ntype CUT\nkey enter\n");
    EXPECT_EQ(DXFOUT(), 0) << cut;
    EXPECT_TRUE(script::queue().empty());
    const auto lines = dxf_lines(dir_ / "CUT.DXF");
    EXPECT_EQ(lines.size(), 26u) << cut;
    if (!lines.empty()) { EXPECT_EQ(lines.back(), "EOF"); }
  }
}

TEST_F(MenuIniDirectories, ALongDirectoryAndNameOpenTheFileNamed) {
  testsupport::start_headless("unit_dxfexport");
  const std::string folder(50, 'D');
  std::filesystem::create_directory(dir_ / folder);
  ini("DRAW=" + folder + "\\\n");
  // The file the full name names, and the one a cut to 60 characters would have named.
  std::ofstream(dir_ / folder / "PART12345.DGN", std::ios::binary) << drawing_bytes(7.0f);
  std::ofstream(dir_ / folder / "PART12345", std::ios::binary) << drawing_bytes(3.0f);
  testsupport::feed("type PART12345\nkey enter\ntype OUT\nkey enter\n");
  EXPECT_EQ(DXFOUT(), 0);
  const auto lines = dxf_lines(dir_ / "OUT.DXF");
  ASSERT_GT(lines.size(), 27u);
  EXPECT_EQ(lines[22], "0");
  EXPECT_EQ(lines[23], "POINT");
  EXPECT_EQ(std::stod(lines[27]), 7.0);
}
}  // namespace
