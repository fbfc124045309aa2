// The NC output format file: reading, writing, and the switches derived from it.
#include <cstdio>
#include <filesystem>

#include "nc_fixture.h"
#include "platform/dos.h"

using namespace nctest;

namespace {
// Returns the file as ncfmt::format writes it: one string per field, in file order.
std::vector<std::string> lines_of(const ncfmt::FormatFile& f) { return ncfmt::format(f); }

// Fills a few fields of each region, namely options, parameters and the 40- and 80-column texts,
// so the layout and the round trip can both be checked. Parameter 3 is small enough to need all
// ten decimals.
ncfmt::FormatFile sample() {
  ncfmt::FormatFile f;
  f.items[0] = 2;
  f.items[1] = 6;
  f.items[22] = 16;
  f.params[0] = 100;
  f.params[2] = 2.5f;
  f.params[3] = -0.00001f;
  f.first[0] = fld::fmt_a("%", 40);
  f.last[0] = fld::fmt_a("M30", 40);
  f.custom[9] = fld::fmt_a("G04 P500", 80);
  f.macro[9] = fld::fmt_a("FEEDS.MAC", 40);
  return f;
}
}  // namespace

TEST(FormatFile, WritesTheFieldsOfTheLayout) {
  std::vector<std::string> l = lines_of(sample());
  ASSERT_EQ(l.size(), 160u);
  // Each of the first 100 lines is 20 columns wide and right-aligned: options first, then
  // parameters from index 50 on, with ten decimals.
  EXPECT_EQ(l[0], "                   2");
  EXPECT_EQ(l[50], "      100.0000000000");
  EXPECT_EQ(l[53], "       -0.0000100000");
  EXPECT_EQ(l[51], "        0.0000000000");
  EXPECT_EQ(l[100].size(), 40u);
  EXPECT_EQ(l[120].size(), 80u);
  EXPECT_EQ(l[159], fld::fmt_a("FEEDS.MAC", 40));
}

TEST(FormatFile, RoundTrip) {
  ncfmt::FormatFile in = sample(), out;
  ASSERT_EQ(ncfmt::parse(lines_of(in), out), ncfmt::ReadResult::ok);
  EXPECT_EQ(out.items, in.items);
  EXPECT_EQ(out.params, in.params);
  EXPECT_EQ(out.first, in.first);
  EXPECT_EQ(out.custom, in.custom);
  EXPECT_EQ(out.macro, in.macro);
}

TEST(FormatFile, ReadsFieldsTheFortranWay) {
  std::vector<std::string> l = lines_of(ncfmt::FormatFile{});
  // Fields are read as fixed columns. A blank field is 0, and text past the first 20 columns is
  // ignored.
  l[0] = "";  // all blank: 0 (unset)
  l[1] = "  5                  trailing text ignored";
  l[50] = "25";      // no point: ten implied decimals
  l[51] = "   25.";  // an explicit point wins
  ncfmt::FormatFile f;
  ASSERT_EQ(ncfmt::parse(l, f), ncfmt::ReadResult::ok);
  EXPECT_EQ(f.items[0], 0);
  EXPECT_EQ(f.items[1], 5);
  // With no decimal point, the last ten digits are read as decimals, so 25 becomes 25e-10. With an
  // explicit point, 25. reads as 25.
  EXPECT_FLOAT_EQ(f.params[0], 25e-10f);
  EXPECT_FLOAT_EQ(f.params[1], 25.0f);
}

TEST(FormatFile, BadFiles) {
  struct Case {
    const char* name;
    int line;
    const char* text;
    // Line is 1-based, and -1 means no line is replaced. Keep is the number of lines left after
    // the cut.
    std::size_t keep;
    ncfmt::ReadResult r;
  };
  const Case cases[] = {
      {"short_numbers", -1, "", 99, ncfmt::ReadResult::bad_numbers},
      {"non_numeric_option", 3, "   ABC", 160, ncfmt::ReadResult::bad_numbers},
      {"non_numeric_param", 60, "   1.2.3", 160, ncfmt::ReadResult::bad_numbers},
      {"option_beyond_list", 23, "17", 160, ncfmt::ReadResult::bad_numbers},
      {"negative_option", 2, "-1", 160, ncfmt::ReadResult::bad_numbers},
      {"ends_after_100", -1, "", 100, ncfmt::ReadResult::ok},
      {"ends_in_texts", -1, "", 125, ncfmt::ReadResult::ok},
  };
  for (const Case& c : cases) {
    std::vector<std::string> l = lines_of(sample());
    if (c.line > 0) l[static_cast<std::size_t>(c.line - 1)] = c.text;
    l.resize(c.keep);
    ncfmt::FormatFile f;
    f.toolchg[0] = fld::fmt_a("KEPT", 80);
    EXPECT_EQ(ncfmt::parse(l, f), c.r) << c.name;
    if (c.r == ncfmt::ReadResult::ok) { EXPECT_EQ(f.toolchg[0], fld::fmt_a("KEPT", 80)) << c.name; }
  }
}

TEST(FormatFile, LargeParametersKeepFewerDecimals) {
  ncfmt::FormatFile f;
  f.params[10] = 123456789012.0f;
  std::vector<std::string> l = ncfmt::format(f);
  // 123456789012 with ten decimals would not fit in 20 columns. The writer keeps fewer decimals
  // instead of filling the field with asterisks, and the value reads back as the same float.
  EXPECT_EQ(l[60].size(), 20u);
  EXPECT_EQ(l[60].find('*'), std::string::npos);
  ncfmt::FormatFile g;
  ASSERT_EQ(ncfmt::parse(l, g), ncfmt::ReadResult::ok);
  EXPECT_FLOAT_EQ(g.params[10], f.params[10]);
}

TEST(Derive, SwitchesFromOptions) {
  load({{2, 5}}, {{1, 100}, {2, 10}, {13, 0}, {14, 0.01f}, {17, 0}, {18, 300}});
  EXPECT_EQ(NCMOD.IRLINT, 10);
  // ICURLN starts one step before the first number: 100 less 10 gives 90, so the first block is
  // numbered 100.
  EXPECT_EQ(NCFILE.ICURLN, 90);
  EXPECT_EQ(NCFILE.ILNINC, 10);
  // A zero scale parameter leaves its factor at 1, while 0.01 is used as given.
  EXPECT_FLOAT_EQ(NCMOD.XSCLFACT, 1.0f);
  EXPECT_FLOAT_EQ(NCMOD.YSCLFACT, 0.01f);
  EXPECT_EQ(SWAPAXIS.SWAPUNIT[1][0], '\0');
  EXPECT_EQ(SWAPAXIS.SWAPUNIT[1][1], '\0');  // beyond 0-255 counts as 0
  load({{2, 4}});
  EXPECT_EQ(NCMOD.IRLINT, 3);
}

TEST(Derive, UnsetOptionsCountAsTheFirst) {
  load({});
  // With every option cleared to 0 and derived again, the switches come out as the first option of
  // each item gives them.
  NCMODAL.IMDLS.fill(0);
  NCCFGDERIVE();
  EXPECT_EQ(NCMOD.IABINC, 0);
  EXPECT_EQ(NCMOD.IRLINT, 0);
  EXPECT_EQ(NCMOD2.INOG, 0);
}

TEST(Derive, OutputTypes) {
  struct Case {
    int type;
    int16_t NcActionRec::*sw;
    int inog;
  };
  const Case cases[] = {
      {5, &NcActionRec::IDYNAMIT, 4}, {6, &NcActionRec::IHEIDENH, 0},  {7, &NcActionRec::ILPTINDX, 6},
      {8, &NcActionRec::IBENDER, 7},  {9, &NcActionRec::IHANSVED, 0},  {10, &NcActionRec::IGALIL, 9},
      {11, &NcActionRec::IAGIE, 0},   {13, &NcActionRec::ICHARMIL, 1}, {14, &NcActionRec::IMORBID, 0},
      {16, &NcActionRec::IHPGL, 15},
  };
  for (const Case& c : cases) {
    load({{23, c.type}});
    EXPECT_EQ(NCACTION.*(c.sw), 1) << c.type;
    EXPECT_EQ(NCMOD2.INOG, c.inog) << c.type;
  }
  // Loading type 5 and then type 6 shows that a load clears the switch an earlier type had set.
  load({{23, 5}});
  load({{23, 6}});
  EXPECT_EQ(NCACTION.IDYNAMIT, 0);
  load({{23, 9}, {1, 1}, {12, 1}});
  EXPECT_EQ(NCMOD.IABINC, 1);
  EXPECT_EQ(NCMOD.ICIRAI, 1);
  load({{23, 15}});
  EXPECT_EQ(DESIGNCM.IROLAND, 1);
  load({{23, 12}});
  EXPECT_EQ(NCMOD2.INOG, 11);
}

TEST(Derive, LatheHomeAndZ) {
  // Lathe option 3 and parameters 3, 11 and 12 set the start Z, the tracked X and the shown Y.
  load({{6, 3}}, {{3, 2.5f}, {11, 40}, {12, 60}});
  EXPECT_EQ(NCACTION.ILATHE, 1);
  EXPECT_EQ(NCMOD.ICORCLN, 0);
  EXPECT_FLOAT_EQ(MOVDATA.XLAST, 40);
  EXPECT_FLOAT_EQ(DISPLAY.YLSTSHW, 60);
  EXPECT_FLOAT_EQ(NCMOD.ZCURRENT, 2.5f);
  EXPECT_FLOAT_EQ(MOVDATA.ZLAST, 2.5f);
}

TEST(ShippedFormats, EveryFileLoads) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG";
  std::vector<std::string> list;
  ASSERT_TRUE(dos::read_lines((dir / "CAMCFG.LST").string(), list));
  ASSERT_FALSE(list.empty());
  // The list holds at most seven files. Its first name is padded to 12 columns and trimmed back
  // before it is compared.
  EXPECT_LE(list.size(), 7u);
  EXPECT_EQ(fld::get_text(fld::fmt_a(list[0], 12).c_str(), 12), "CAM-1.CFG");
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() != ".CFG") continue;
    std::vector<std::string> lines;
    ASSERT_TRUE(dos::read_lines(e.path().string(), lines));
    EXPECT_EQ(lines.size(), 160u) << e.path();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      std::size_t w = i < 100 ? 20 : (i >= 120 && i < 140 ? 80 : 40);
      EXPECT_EQ(lines[i].size(), w) << e.path() << " line " << i + 1;
    }
    ncfmt::FormatFile f;
    EXPECT_EQ(ncfmt::parse(lines, f), ncfmt::ReadResult::ok) << e.path();
    // Writing the parsed file must give back the same lines, so a shipped file has to be in
    // exactly the writer's form.
    EXPECT_EQ(ncfmt::format(f), lines) << e.path() << " is not in the writer's form";
  }
}

// Every shipped format can open a job: each output type has its writer or parameters.
TEST(ShippedFormats, OnlyBuiltOutputTypesCanBeUsed) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(DRAFTMILL_DATA_DIR) / "CAMCFG";
  const struct {
    const char* file;
    bool usable;
  } cases[] = {
      {"CAM-1.CFG", true},   {"MILLINCH.CFG", true}, {"LATHE.CFG", true},  {"INDEXER.CFG", true},
      {"WIRE.CFG", true},    {"WIRE-CH.CFG", true},  {"ROUTER.CFG", true}, {"CONVERS.CFG", true},
      {"WORDFMT.CFG", true}, {"PLOTTER.CFG", true},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(nc::load_format((dir / c.file).string()), 0) << c.file;
    // Each shipped file must load with status 0 and use an output type that has been built.
    EXPECT_EQ(nc::output_type_built(), c.usable) << c.file;
  }
}
