// The main loop's dispatch groups and the autosave reminder's clock rules.
#include <gtest/gtest.h>

#include <string>

#include "app/cadmain.h"
#include "core/mainmen.h"
#include "core/menu.h"
#include "platform/fields.h"

namespace {
// Each stub adds its own letter here and sets its own status, so a case can read which handlers
// ran, in what order, and whose status was written last.
std::string calls;
void cmd_a(int16_t& st) {
  calls += "a";
  st = 11;
}
void cmd_b(int16_t& st) {
  calls += "b";
  st = 22;
}
void cmd_c(int16_t& st) {
  calls += "c";
  st = 33;
}
void cmd_d(int16_t& st) {
  calls += "d";
  st = 44;
}
// Appends the third key in MENUPATH.MENUKEYS, so a test can see what dispatch queued there before
// it called the handler.
void cmd_t(int16_t& st) {
  calls += std::string("t") + MENUPATH.MENUKEYS[2];
  st = 0;
}

// Item numbers with their shortcut letters and handlers, laid out like the program's table; item 8
// has neither letters nor a handler.
const mainloop::Entry kFixture[] = {
    {1, "ET", cmd_t}, {2, "P", cmd_a},  {3, "L", cmd_b},  {5, "O", cmd_c},
    {7, "ZW", cmd_d}, {8, "", nullptr}, {10, "V", cmd_a}, {14, "N", cmd_c},
};
// The entry count comes from the array's size: 8 here.
constexpr int kCount = sizeof(kFixture) / sizeof(kFixture[0]);
}  // namespace

TEST(MainDispatch, GroupsAreTestedInOrderAndEachStopsAtItsFirstMatch) {
  struct Case {
    int16_t item;
    int16_t letter;
    const char* calls;
    int16_t status;
  };
  const Case cases[] = {
      {3, 0, "b", 22},     // an item alone
      {0, 'L', "b", 22},   // a chained letter alone
      {2, 'L', "a", 11},   // same group: the first match wins, the second is not called
      {3, 'N', "bc", 33},  // different groups: both run, the earlier first; the later status counts
      {5, 'V', "ca", 11}, {9, 0, "", -7},  // item 9 calls nothing and leaves the status
      {0, 'Q', "", -7},                    // a letter outside the table
      {8, 0, "", -7},                      // a command not built yet
      {0, 'W', "d", 44},
  };
  for (const auto& c : cases) {
    calls.clear();
    // Each case starts at -7, so getting -7 back shows that no handler wrote the status.
    int16_t st = -7;
    mainloop::dispatch(kFixture, kCount, c.item, c.letter, st);
    EXPECT_EQ(calls, c.calls) << "item " << c.item << " letter " << c.letter;
    EXPECT_EQ(st, c.status) << "item " << c.item << " letter " << c.letter;
  }
}

TEST(MainDispatch, TrimShortcutQueuesTheEditMenusSixthItem) {
  // MENUKEYS is blanked before each call, so the stub reads only what dispatch wrote: with 'T' it
  // finds "6", with 'E' a blank.
  fld::set_text(MENUPATH.MENUKEYS, "");
  calls.clear();
  int16_t st = 0;
  mainloop::dispatch(kFixture, kCount, 1, 'T', st);
  EXPECT_EQ(calls, "t6");
  fld::set_text(MENUPATH.MENUKEYS, "");
  calls.clear();
  mainloop::dispatch(kFixture, kCount, 1, 'E', st);
  EXPECT_EQ(calls, "t ");
}

TEST(MainDispatch, ProgramTableHoldsTheThirteenMainItems) {
  int count = 0;
  const mainloop::Entry* t = mainloop::table(count);
  std::string items;
  // Each entry becomes its number and letters, for example item 7 with "ZW" gives "7ZW,". One
  // string then checks order, numbers and letters together, including items 8 and 12, which have
  // no letters.
  for (int k = 0; k < count; ++k) items += std::to_string(t[k].item) + t[k].letters + ",";
  EXPECT_EQ(items, "1ET,2P,3L,4A,5O,6C,7ZW,8,10V,11D,12,13UQ,14N,");
}

namespace {
// fake_now is the minute of the day the fake clock returns; clock_reads counts its calls, so a
// test can prove when autosave_due reads the clock.
int16_t fake_now = 0;
int clock_reads = 0;
int16_t fake_clock() {
  ++clock_reads;
  return fake_now;
}
}  // namespace

TEST(Autosave, ElapsedMinutesRunOnAcrossMidnight) {
  struct Case {
    int16_t start, now, elapsed;
  };
  // A day has 1440 minutes. From 23:55 (1435) to minute 20 is 1440 - 1435 + 20 = 25, and from 10
  // to 5 is 1435 rather than -5.
  const Case cases[] = {{0, 0, 0}, {600, 620, 20}, {23 * 60 + 55, 20, 25}, {10, 5, 1435}, {0, 1439, 1439}};
  for (const auto& c : cases) EXPECT_EQ(mainloop::elapsed_minutes(c.start, c.now), c.elapsed);
}

TEST(Autosave, NoIntervalNeverReadsTheClock) {
  mainloop::AutosaveClock clk;
  clock_reads = 0;
  int16_t now = 0;
  // An interval of 0 turns the reminder off: the clock is never read and the pass count stays at
  // 0.
  for (int k = 0; k < 50; ++k) EXPECT_FALSE(mainloop::autosave_due(clk, 0, fake_clock, now));
  EXPECT_EQ(clock_reads, 0);
  EXPECT_EQ(clk.pass, 0);
}

TEST(Autosave, AsksOnTheFirstPassAfterTheTenthWithMoreThanTheInterval) {
  mainloop::AutosaveClock clk;
  clk.start = 600;
  clock_reads = 0;
  int16_t now = 0;
  fake_now = 700;  // long past the interval, but the first ten passes never look
  for (int k = 1; k <= 10; ++k) EXPECT_FALSE(mainloop::autosave_due(clk, 20, fake_clock, now)) << k;
  EXPECT_EQ(clock_reads, 0);
  fake_now = 620;  // exactly 20 minutes: not yet, and the clock is read again next pass
  EXPECT_FALSE(mainloop::autosave_due(clk, 20, fake_clock, now));
  EXPECT_EQ(clock_reads, 1);
  fake_now = 621;
  // 621 - 600 = 21, which is more than 20, so the reminder is due, and the minute that was read
  // comes back in now.
  EXPECT_TRUE(mainloop::autosave_due(clk, 20, fake_clock, now));
  EXPECT_EQ(now, 621);
  EXPECT_EQ(clock_reads, 2);
}

TEST(Autosave, CountsAcrossMidnight) {
  mainloop::AutosaveClock clk;
  clk.start = 23 * 60 + 55;
  // The pass count is already 10, so this call is past the tenth pass and reads the clock at once.
  clk.pass = 10;
  int16_t now = 0;
  fake_now = 20;  // 25 minutes later
  EXPECT_TRUE(mainloop::autosave_due(clk, 20, fake_clock, now));
}

TEST(MainMenuPages, FirstPageAndExtension) {
  char title[40];
  char items[10][12];
  int16_t kind = 1, n = 0, st = 5;
  // MENPAGE holds 10 characters; once the first page is built they read back blank.
  fld::set_text(MENUBLK.MENPAGE, "0000");
  MAINMEN(kind, n, title, items, st);
  EXPECT_EQ(st, 0);
  EXPECT_EQ(n, 8);
  EXPECT_EQ(std::string(title, 40), fld::pad("MAIN MENU                  H = HELP", 40));
  EXPECT_EQ(std::string(items[7], 12), fld::pad("LAYER", 12));
  EXPECT_EQ(fld::rtrim(std::string(MENUBLK.MENPAGE, 10)), "");

  // Passing the extension's title gives the second page: nine items, with the title area blanked.
  fld::set_text(title, 40, "MAIN MENU EXTENSION");
  MAINMEN(kind, n, title, items, st);
  EXPECT_EQ(n, 9);
  EXPECT_EQ(std::string(title, 40), std::string(40, ' '));
  EXPECT_EQ(std::string(items[5], 12), fld::pad("nC...CAM", 12));
  EXPECT_EQ(std::string(items[8], 12), fld::pad("qUIT", 12));

  // With a title MAINMEN does not match, n and the title are left as they were.
  fld::set_text(title, 40, "SOMETHING ELSE");
  n = 4;
  MAINMEN(kind, n, title, items, st);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(fld::rtrim(std::string(title, 40)), "SOMETHING ELSE");
}
