// The selection-mode question and the layer modes, answered through scripted keys.
#include <gtest/gtest.h>

#include <sstream>

#include "core/chain.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "platform/fields.h"
#include "platform/script.h"
#include "sel_support.h"

using seltest::line;
using seltest::point;

namespace {
void feed(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  ASSERT_EQ(err.str(), "");
  auto& q = script::queue();
  q.insert(q.end(), ev.begin(), ev.end());
}

class SelMode : public ::testing::Test {
 protected:
  void SetUp() override {
    seltest::start("0");
    script::queue().clear();
    CURMODE.IMENCLR = 7;
    CURMODE.IMENU = 1;
    CONFIG.ITBLT = 0;
  }
  void TearDown() override { EXPECT_TRUE(script::queue().empty()) << "input left over"; }
};

struct Asked {
  char choice = '?';
  int16_t code = -1;
  std::vector<std::string> labels;
};

Asked ask(const std::string& keys, int16_t count, std::string_view letters) {
  feed(keys);
  Asked a;
  SELMODE("SELECT BY", count, letters, a.choice, a.code);
  return a;
}
}  // namespace

TEST_F(SelMode, OffersOneItemPerLetterAndReturnsTheChosenLetter) {
  const Asked a = ask("type 3", 5, "SCRLA");
  EXPECT_EQ(a.choice, 'R');
  EXPECT_EQ(a.code, 0);
  EXPECT_EQ(ask("type 1", 2, "AL").choice, 'A');
}

TEST_F(SelMode, ItemsAreTheNumberedModeWordsInTwelveCharacters) {
  // The labels as the menu shows them (the bar over the current item hides its text).
  auto shown_after = [](const std::string& keys) {
    feed(keys);
    char choice = '?';
    int16_t code = -1;
    SELMODE("SELECT BY", 5, "SCRLA", choice, code);
    EXPECT_EQ(choice, 'A');
    std::string shown;
    for (int row = 0; row < scr::text_rows(); ++row)
      for (int col = 0; col < 80; ++col) shown += static_cast<char>(scr::cell_char(col, row));
    return shown;
  };
  const std::string first = shown_after("type 5");
  for (const char* item : {"2.CHAIN ", "3.REGION ", "4.LAYER ", "5.ALL "})
    EXPECT_NE(first.find(item), std::string::npos) << item;
  EXPECT_NE(shown_after("ext down\ntype 5").find("1.SINGLE "), std::string::npos);
}

TEST_F(SelMode, AChoiceOfNothingAsksAgain) {
  // '0' names no item: the question comes back, and the next answer counts.
  const Asked a = ask("type 0\ntype 2", 3, "SCR");
  EXPECT_EQ(a.choice, 'C');
  EXPECT_EQ(a.code, 0);
}

TEST_F(SelMode, KeysAboveTenComeBackAsTheCode) {
  const Asked a = ask("key esc", 3, "SCR");
  EXPECT_EQ(a.code, 27);
  EXPECT_EQ(a.choice, '?');
}

TEST_F(SelMode, LayerRangesAskedInAValueMenu) {
  seltest::load({seltest::with_layer(line(0, 0, 1, 0), 3), seltest::with_layer(point(1, 1), 5),
                 seltest::with_layer(line(0, 0, 1, 0), 9)});
  std::array<char, 40> prompt{};
  fld::set_text(prompt, "SELECT LAYERS");
  int16_t base = 0, code = -1;
  feed("type 3\nkey enter\ntype 5\nkey enter");
  SLCTSET(prompt, 'L', "1234567", base, code, 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{1, 2}));
  // 's' takes the layer from the type base and hands back base 0.
  SLCTPTR.NUMPTR = 0;
  base = 9;
  SLCTSET(prompt, 's', "1234567", base, code, 0);
  EXPECT_EQ(base, 0);
  EXPECT_EQ(seltest::selection(), (std::vector<int16_t>{3}));
}

TEST_F(SelMode, IdenticalEntitiesInAChainAreReported) {
  // A line drawn twice: the continuation of the first is its own copy.
  seltest::load({line(0, 0, 1, 0), line(0, 0, 1, 0), line(5, 5, 6, 6)});
  const int before = seltest::beeps_logged();
  feed("key enter");
  int16_t next = 0, second = 0, code = -1;
  CHAINNXT(1, 1, next, second, code);
  EXPECT_EQ(next, 2);
  EXPECT_EQ(code, 13);
  EXPECT_EQ(seltest::beeps_logged() - before, 1);
  // The copy is marked as the one continuation; taken off again, it is found again, and a key
  // that the message passes on comes back as the status.
  EXPECT_EQ(seltest::picks(), (std::vector<int16_t>{-2}));
  PICKLIST(PL_CLEAR, 0, 0, 0);
  feed("type A");
  CHAINNXT(1, 1, next, second, code);
  EXPECT_EQ(code, 'A');
}
