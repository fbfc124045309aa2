// The files a start reads and the quit writes, when they are damaged: MENU.INI naming nothing
// or a folder, LSTDGN.REC never naming a drawing that cannot be opened, and the one message
// of a damaged CAD.CFG.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "app/startup.h"
#include "core/cadcfg.h"
#include "core/pathdir.h"
#include "core/records.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/headless.h"
#include "tests/support/workfolder.h"

namespace {
namespace fs = std::filesystem;

class StartFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::start_headless("unit_core");
    folder_.enter("start_files_");
    testsupport::start_up_view();
    QSMODE(CONFIG.ISCRN);
    script::queue().clear();
  }
  void TearDown() override {
    script::queue().clear();
    folder_.leave();
  }
  testsupport::WorkFolder folder_;
};

std::string record() {
  std::ifstream f("LSTDGN.REC", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}
}  // namespace

// A MENU.INI drawing line that names nothing, or names a folder, is no name: the start screen
// comes as without the file. One that names a drawing (present or not) opens it at once.
TEST_F(StartFiles, MenuIniWithoutADrawingNameShowsTheStartScreen) {
  fs::create_directory("CAMCFG");
  struct Case {
    std::string line;
    bool start_screen;
  } cases[] = {
      {std::string("DGN=\0\0\0\0\0\0", 10), true},
      {"DGN=          ", true},
      {std::string("DGN= \0 \0", 8), true},
      {"DGN=CAMCFG", true},
      {"DGN=camcfg  ", true},
      {"DGN=NEW.DGN", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    {
      std::ofstream f("MENU.INI", std::ios::binary);
      f << c.line << "\r\n";
    }
    startup::reset_first_start();
    testsupport::feed("type 1\n");  // the start screen's option, when it comes
    int16_t st = -1;
    STARTSCR(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(script::queue().empty(), c.start_screen);
    EXPECT_EQ(CONFIG.ISTRTOPT, c.start_screen ? 1 : 0);
    EXPECT_EQ(fld::get_text(PATHDIR.DRWNAME), c.start_screen ? "" : "NEW.DGN");
    script::queue().clear();
  }
}

// The last drawing is one that opens: a name never saved, a blank one, one with NULs or a
// folder leaves the record as it was; a blank record reads as none.
TEST_F(StartFiles, LastDrawingRecordOnlyNamesADrawingThatOpens) {
  ASSERT_TRUE(dos::write_file("PLATE.DGN", {}));
  fs::create_directory("PARTS");
  std::array<char, 60> name{};
  fld::set_text(name, "PLATE.DGN");
  ASSERT_TRUE(dgn::write_last_drawing(name));
  const std::string kept = record();
  ASSERT_EQ(kept, fld::pad("PLATE.DGN", 60));
  const std::string refused[] = {"NEVER.DGN", "", std::string("\0\0\0\0", 4), "PARTS", "PARTS\\NONE.DGN"};
  for (const std::string& n : refused) {
    SCOPED_TRACE(n);
    name.fill(' ');
    std::copy(n.begin(), n.end(), name.begin());
    EXPECT_FALSE(dgn::write_last_drawing(name));
    EXPECT_EQ(record(), kept);
  }
  for (const std::string& blank : {std::string(60, ' '), std::string(60, '\0')}) {
    ASSERT_TRUE(dos::write_file("LSTDGN.REC", std::vector<uint8_t>(blank.begin(), blank.end())));
    std::array<char, 60> back{};
    back.fill('x');
    EXPECT_FALSE(dgn::read_last_drawing(back));
    EXPECT_EQ(back[0], 'x');
  }
}

// A damaged CAD.CFG is said once in a run, on the screen of the first drawing that opens; the
// next drawing of the run starts without it.
TEST_F(StartFiles, ADamagedConfigurationIsSaidOnceOnTheFirstDrawing) {
  cadcfg::Slots s = cadcfg::builtin();
  s[cadcfg::MENU_COLOUR - 1] = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(cadcfg::write("CAD.CFG", s));
  startup::reset_first_start();
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    const int before = testsupport::beeps_logged();
    int16_t st = -1;
    INITCFG(st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(CURMODE.IMENCLR, 7);  // the menu colour of a new file
    // A drawing MENU.INI named that is not there yet: it starts empty.
    CONFIG.ISTRTOPT = 0;
    fld::set_text(PATHDIR.DRWNAME, "NEW.DGN");
    testsupport::feed("key enter\n");  // the message's key, when there is one
    STARTDWG(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(script::queue().empty(), start == 1);
    EXPECT_EQ(testsupport::beeps_logged() - before, start == 1 ? 1 : 0);
    script::queue().clear();
  }
  // A sound file says nothing.
  ASSERT_TRUE(cadcfg::write("CAD.CFG", cadcfg::builtin()));
  startup::reset_first_start();
  int16_t st = -1;
  INITCFG(st);
  testsupport::feed("key enter\n");
  STARTDWG(st);
  EXPECT_FALSE(script::queue().empty());
}
