// Saves killed part way leave their temporary files behind; the next start of a program takes
// every one of them away, in each folder the programs write: the working folder, the NC formats
// of CAMCFG, the fonts of FONTS, the drawing MENU.INI names and the DXF folder it names, the
// folder of the last drawing and that of the last NC job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "core/cadcfg.h"
#include "core/dgnfile.h"
#include "core/globals.h"
#include "core/pathdir.h"
#include "core/records.h"
#include "core/store.h"
#include "drafting/textent.h"
#include "dxfexport/dxfout.h"
#include "ncout/nc.h"
#include "ncout/ncformat.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "tests/support/headless.h"
#include "tests/support/killed.h"
#include "tests/support/ncformat.h"
#include "tests/support/records.h"
#include "tests/support/workfolder.h"

namespace {
namespace fs = std::filesystem;

// Every temporary file of a save anywhere under the folder.
std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().filename().string().rfind(dos::temp_prefix(), 0) == 0)
      out.push_back(fs::relative(e.path(), dir).string());
  return out;
}

class KilledSaves : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::start_headless("unit_core");
    dir_ = folder_.enter("killed_");
    testsupport::start_up_view();
    QSMODE(CONFIG.ISCRN);
    for (const char* sub : {"CAMCFG", "FONTS", "PARTS", "OLD", "DXF", "CNC"}) fs::create_directory(dir_ / sub);
    std::ofstream("MENU.INI") << "DGN=PARTS\\PLATE.DGN\r\nACAD=DXF\\\r\n";
    // The last drawing lies in a folder of its own.
    ASSERT_TRUE(dos::write_file("OLD\\LAST.DGN", {}));
    std::array<char, 60> last{};
    fld::set_text(last, "OLD\\LAST.DGN");
    ASSERT_TRUE(dgn::write_last_drawing(last));
    // A drawing of a few strokes, which is also a font drawing.
    ENTDAT.NUMENT = 0;
    for (int k = 0; k < 20; ++k) {
      Eva e = testsupport::line(0, 0, 1, 0.05f * k);
      layer_no(e) = 65;
      ASSERT_TRUE(ADDENT(e));
    }
  }
  void TearDown() override {
    nc::recfile_close();
    NCFILE.INCFILOP = 0;
    folder_.leave();
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};

void save_drawing(const char* name) {
  int16_t st = 0;
  DGNFILE("W ", "DRAW", fld::pad(name, 60), st);
}

// An NC job in CNC\ with one move, opened in the child that is killed while it is finished.
void open_job() {
  testsupport::format_options({{1, 2}, {2, 2}, {5, 2}, {23, 2}}, {{1, 10}, {2, 10}});
  NCCFGDERIVE();
  for (auto& l : NCMOD.NCLINE) l.fill(' ');
  fld::set_text(NCMOD.NCLINE[10], "M30");
  fld::set_text(NCFILE.CAMFILE, "CNC\\JOB.TAP");
  fld::set_text(NCFILE.NCTMP, "CNC\\JOB.TMP");
  fld::set_text(NCSTATE.TOOLUD, "UP");
  if (nc::start_new_job("CNC\\JOB.TMP", nullptr) != 0) _exit(1);
  nc::set_line("G01 X1.000 Y2.000");
  if (nc::add_literal() != nc::LIT_OK) _exit(1);
}
}  // namespace

TEST_F(KilledSaves, TheNextStartTidiesEveryFolderTheProgramsWrite) {
  ncfmt::FormatFile format;
  ASSERT_EQ(ncfmt::read(std::string(DRAFTMILL_DATA_DIR) + "/CAMCFG/CAM-1.CFG", format), ncfmt::ReadResult::ok);
  struct Case {
    const char* what;
    const char* folder;  // where the save's temporary file lies
    std::function<void()> prepare, save;
  } cases[] = {
      {"CAD.CFG", ".", [] {}, [] { cadcfg::write("CAD.CFG", cadcfg::Slots{}); }},
      {"an NC format", "CAMCFG", [] {}, [&format] { ncfmt::write("CAMCFG\\MINE.CFG", format); }},
      {"CREATE FNT", "FONTS", [] { fld::set_text(CURSTAT.FONTFILE, "FONTS\\MINE.FNT"); },
       [] {
         int16_t st = 0;
         FNTSAVE("W ", st);
       }},
      {"the drawing MENU.INI names", "PARTS", [] {}, [] { save_drawing("PARTS\\PLATE.DGN"); }},
      {"the last drawing", "OLD", [] {}, [] { save_drawing("OLD\\LAST.DGN"); }},
      {"a DXF file", "DXF", [] {},
       [] {
         std::string name = "PLATE.DXF";
         int16_t st = 0;
         GETFILEINI('X', "ACAD", name, -1, st);
         dos::write_lines(name, std::vector<std::string>(200, "0"));
       }},
      {"the last NC job", "CNC", open_job,
       [] {
         std::vector<std::string> messages;
         nc::finish_job(messages, nullptr);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int left = 0, kill_at = 1;
    for (bool skip = false;; ++kill_at) {
      const bool killed = testsupport::killed_at(kill_at, c.prepare, c.save, skip);
      if (skip) GTEST_SKIP() << "no process may trace its child here";
      const fs::path folder = std::string(c.folder) == "." ? fs::path() : fs::path(c.folder);
      for (const std::string& t : temporaries(dir_)) left += fs::path(t).parent_path() == folder;
      startup::clear_stale_saves();
      EXPECT_EQ(temporaries(dir_), std::vector<std::string>{}) << "killed at call " << kill_at;
      if (!killed) break;
    }
    // The save was killed with its temporary file in that folder, and it was taken away.
    EXPECT_GT(left, 0) << kill_at << " calls";
  }
}
