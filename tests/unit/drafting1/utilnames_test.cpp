// The names the utilities menu builds: renames, merge answers, the ASCII save name that must
// never be the drawing itself, and the grid spacings the snap can use.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/utilmen.h"
#include "platform/fields.h"

namespace {

// Fills a zero-initialised 60-character field with fld::set_text, the form the name functions take
// and return.
std::array<char, 60> name60(const std::string& s) {
  std::array<char, 60> a{};
  fld::set_text(a, s);
  return a;
}

// merge_name adds .ASC for an ASCII answer and .DGN otherwise, but only when the last path part
// has no dot of its own. Trailing blanks are dropped and leading ones stay.
TEST(UtilNames, RenameAndMergeAnswers) {
  struct Case {
    const char* answer;
    bool ascii;
    const char* name;
  } cases[] = {
      {"BRACKET", false, "BRACKET.DGN"},
      {"BRACKET.V2", false, "BRACKET.V2"},
      // Leading blanks stay part of the name, as a new drawing's name keeps them.
      {"  PLATE   ", false, "  PLATE.DGN"},
      {" PLATE", true, " PLATE.ASC"},
      {"PLATE", true, "PLATE.ASC"},
      {"PLATE.TXT", true, "PLATE.TXT"},
      {"SUB\\PART", false, "SUB\\PART.DGN"},
      {"OLD.V1\\PART", false, "OLD.V1\\PART.DGN"},
      {"..\\X", true, "..\\X.ASC"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fld::get_text(utilmen::merge_name(c.answer, c.ascii)), c.name) << c.answer;
  EXPECT_EQ(fld::get_text(utilmen::renamed("SHAFT")), "SHAFT.DGN");
  EXPECT_EQ(fld::get_text(utilmen::renamed("  SHAFT")), "  SHAFT.DGN");
  // renamed returns the whole 60-character field, blank-padded right to its last character.
  EXPECT_EQ(utilmen::renamed("SHAFT").size(), 60u);
  EXPECT_EQ(utilmen::renamed("SHAFT")[59], ' ');
}

// The prompt shows the name before its dot in a 23-character slot, padded or cut, so the prompt
// comes to 16 + 23 + 1 = 40 characters.
TEST(UtilNames, RenamePromptShowsTheNameToItsFullStop) {
  EXPECT_EQ(utilmen::rename_prompt(name60("PART.DGN")), "ENTER NEW NAME (PART                   )");
  EXPECT_EQ(utilmen::rename_prompt(name60("ABCDEFGHIJKLMNOPQRSTUVWXYZ")),
            "ENTER NEW NAME (ABCDEFGHIJKLMNOPQRSTUVW)");
  EXPECT_EQ(utilmen::rename_prompt(name60("")).size(), 40u);
}

// The extension becomes upper-case ASC whatever the case of the name. A drawing already named
// .ASC, in either case, gets false, so the ASCII save cannot write over it.
TEST(UtilNames, AsciiSaveNameNeverNamesTheDrawing) {
  struct Case {
    const char* drawing;
    bool ok;
    const char* ascii;
  } cases[] = {
      {"PART.DGN", true, "PART.ASC"}, {"part.dgn", true, "part.ASC"}, {"PART.X", true, "PART.ASC"},
      {"PART", true, "PART.ASC"},     {"PART.ASC", false, ""},        {"part.asc", false, ""},
  };
  for (const auto& c : cases) {
    std::array<char, 60> out{};
    EXPECT_EQ(utilmen::ascii_save_name(name60(c.drawing), out), c.ok) << c.drawing;
    if (c.ok) { EXPECT_EQ(fld::get_text(out), c.ascii) << c.drawing; }
  }
}

// The good spacings start at 0.001; 0.0009, just below, fails, as do zero, negatives, infinity and
// NaN.
TEST(UtilNames, GridSpacingTheSnapCanDivideBy) {
  const float good[] = {0.001f, 0.5f, 10.0f, 1e6f};
  const float bad[] = {0.0f, -5.0f, 0.0009f, std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()};
  for (float d : good) EXPECT_TRUE(utilmen::grid_spacing_ok(d)) << d;
  for (float d : bad) EXPECT_FALSE(utilmen::grid_spacing_ok(d)) << d;
}

}  // namespace
