// The printer kit: the records each operation writes, the dot window, the closing records,
// the whole-file replacement and the data files it cannot start without.
#include <cstdlib>
#include <functional>

#include "fixture.h"
#include "platform/printer.h"

using namespace printtest;

namespace {
struct KitCase {
  const char* name;
  std::function<void()> draw;
  Recs expected;  // everything, the two closing records included
};

class Kit : public WorkDir, public ::testing::WithParamInterface<KitCase> {};

TEST_P(Kit, Records) {
  DINIT("DUMPFILE.TMP");
  GetParam().draw();
  DFINIS();
  EXPECT_EQ(dump_records(), GetParam().expected);
}

const KitCase kKitCases[] = {
    {"solid_inside", [] { DLINE(10, 20, 30, 40, 1); }, {{-10, 20}, {30, 40}, {60, 10}, {32032, 32032}}},
    {"pen_up_draws_nothing",
     [] {
       DLINE(10, 20, 30, 40, 0);
       DDASH(1, 2, 3, 4, 0, 10, 3);
     },
     {{30, 10}, {32032, 32032}}},
    // x 0 lies outside the window: the line starts at x 1, written as -1.
    {"start_at_x0", [] { DLINE(0, 10, 100, 10, 1); }, {{-1, 10}, {100, 10}, {130, 10}, {32032, 32032}}},
    {"wholly_outside",
     [] {
       DLINE(-50, 10, -10, 10, 1);
       DLINE(10, 6000, 90, 5001, 1);
     },
     {{30, 10}, {32032, 32032}}},
    {"clipped_at_the_far_end",
     [] { DLINE(31000, 10, 33000, 10, 1); },
     {{-31000, 10}, {32000, 10}, {32030, 10}, {32032, 32032}}},
    {"clipped_across",
     [] { DLINE(-100, -100, 200, 200, 1); },
     {{-1, 1}, {200, 200}, {230, 10}, {32032, 32032}}},
    // The largest x comes from either end.
    {"drawn_leftward",
     [] { DLINE(500, 10, 100, 20, 1); },
     {{-500, 10}, {100, 20}, {530, 10}, {32032, 32032}}},
    {"dashed",
     [] { DDASH(40, 50, 60, 70, 1, 10, 3); },
     {{-40, -50}, {60, 70}, {10, 3}, {90, 10}, {32032, 32032}}},
    // The start is moved into the window; a start of 0 could not carry the mark.
    {"dashed_from_the_corner",
     [] { DDASH(0, 0, 50, 60, 1, 10, 3); },
     {{-1, -1}, {50, 60}, {10, 3}, {80, 10}, {32032, 32032}}},
    {"dashed_start_outside",
     [] { DDASH(-20, 7000, 50, 60, 1, 10, 3); },
     {{-1, -5000}, {50, 60}, {10, 3}, {80, 10}, {32032, 32032}}},
    // An end beyond the window (here too wide for its field) stops on the edge, on the line.
    {"dashed_end_outside",
     [] { DDASH(100, 100, 100, 2000100, 1, 10, 3); },
     {{-100, -100}, {100, 5000}, {10, 3}, {130, 10}, {32032, 32032}}},
    {"dashed_end_outside_aslant",
     [] { DDASH(1000, 1000, 41000, -3000, 1, 10, 3); },
     {{-1000, -1000}, {10990, 1}, {10, 3}, {11020, 10}, {32032, 32032}}},
};
INSTANTIATE_TEST_SUITE_P(Dump, Kit, ::testing::ValuesIn(kKitCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkDir, DumpLinesAreTwoSixColumnFieldsEndedByCrLf) {
  DINIT("DUMPFILE.TMP                                                                    ");
  DLINE(5, 1234, 32000, 5000, 1);
  DFINIS();
  EXPECT_EQ(read_bytes("DUMPFILE.TMP"), "    -5  1234\r\n 32000  5000\r\n 32030    10\r\n 32032 32032\r\n");
}

TEST_F(WorkDir, NewDumpReplacesALongerOldOneWhole) {
  write_bytes("DUMPFILE.TMP", std::string(5000, '9'));
  DINIT("DUMPFILE.TMP");
  DFINIS();
  EXPECT_EQ(read_bytes("DUMPFILE.TMP"), "    30    10\r\n 32032 32032\r\n");
}

TEST_F(WorkDir, AnUnfinishedDumpLeavesTheOldFile) {
  write_bytes("DUMPFILE.TMP", "old");
  DINIT("DUMPFILE.TMP");
  DLINE(10, 10, 20, 20, 1);
  EXPECT_EQ(read_bytes("DUMPFILE.TMP"), "old");
  DFINIS();
  EXPECT_EQ(dump_records().size(), 4u);
}

// The death-test child runs the test again from the start in a work folder of its own; as it
// ends inside the kit, it takes that folder with it.
std::string g_child_folder;
void remove_child_folder() {
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(g_child_folder, ec);
}
void dinit_in_child() {
  g_child_folder = fs::current_path().string();
  std::atexit(remove_child_folder);
  DINIT("DUMPFILE.TMP");
}

using KitDeath = WorkDir;
TEST_F(KitDeath, EndsTheProgramWithoutItsDataFiles) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::remove("DPRINT.PRT");
  EXPECT_EXIT(dinit_in_child(), ::testing::ExitedWithCode(1), "DPRINT.PRT");
  write_bytes("DPRINT.PRT", "\x48");  // not even one word
  EXPECT_EXIT(dinit_in_child(), ::testing::ExitedWithCode(1), "DPRINT.PRT");
  write_bytes("DPRINT.PRT", std::string("\x48\x00\x78\x00", 4));
  std::remove("normal.fnt");
  EXPECT_EXIT(dinit_in_child(), ::testing::ExitedWithCode(1), "normal.fnt");
  EXPECT_FALSE(fs::exists("DUMPFILE.TMP"));
}
}  // namespace
