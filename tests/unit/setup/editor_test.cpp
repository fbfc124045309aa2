// The two editors on a disk that takes no more: a save that cannot be completed is reported, the
// old file stays and the edits are still there to be saved again.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/lineedit.h"
#include "platform/fields.h"
#include "platform/input.h"
#include "platform/video.h"
#include "platform/le.h"
#include "platform/screen.h"
#include "setup/cfgedit.h"
#include "setup/postedit.h"
#include "tests/support/headless.h"
#include "tests/support/workfolder.h"

namespace {
namespace fs = std::filesystem;

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// Text of a screen row (0 the bottom) from a column, trailing blanks removed.
std::string row_text(int row, int from = 0) {
  std::string s;
  for (int c = from; c < 80; ++c) s.push_back(static_cast<char>(scr::cell_char(c, row)));
  return std::string(fld::rtrim(s));
}

// Files may grow to `bytes` while it lives; the signal a larger write raises is ignored, so the
// write fails as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old_;
    lim.rlim_cur = bytes;
    ok_ = setrlimit(RLIMIT_FSIZE, &lim) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  bool ok() const { return ok_; }

 private:
  struct rlimit old_;
  void (*handler_)(int);
  bool ok_ = false;
};

struct Editors : ::testing::Test {
  void SetUp() override {
    testsupport::start_headless("unit_setup");
    script::queue().clear();
    dir_ = folder_.enter("setup_test_");
  }
  void TearDown() override {
    script::queue().clear();
    folder_.leave();
  }
  testsupport::WorkFolder folder_;
  fs::path dir_;
};

TEST_F(Editors, HardwareSaveOnAFullDiskKeepsTheFileAndTheEdits) {
  cadcfg::Slots slots;
  slots.fill(1.0f);
  le::Writer w;
  for (float v : slots) w.f32(v);
  std::ofstream("CAD.CFG", std::ios::binary)
      .write(reinterpret_cast<const char*>(w.data().data()), static_cast<std::streamsize>(w.data().size()));
  const std::string before = slurp(dir_ / "CAD.CFG");

  // Right on the card, then S: the save fails; Q leaves with the message still standing.
  testsupport::feed("ext right\ntype s\ntype q\n");
  bool saved = true;
  {
    FileSizeLimit limit(100);
    ASSERT_TRUE(limit.ok());
    saved = hw::edit(slots, "CAD.CFG");
  }
  EXPECT_FALSE(saved);
  EXPECT_EQ(slurp(dir_ / "CAD.CFG"), before);
  EXPECT_EQ(slots[0], 2.0f);
  EXPECT_EQ(row_text(1, 10), "ERROR ENCOUNTERED READING/WRITING THIS FILE");
  EXPECT_EQ(row_text(21, 38), "CGA - 640 x 200 - BLACK AND WHITE");
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_EQ(e.path().filename(), "CAD.CFG");

  // With room again the same edits are saved.
  testsupport::feed("type S\n");
  EXPECT_TRUE(hw::edit(slots, "CAD.CFG"));
  const std::string after = slurp(dir_ / "CAD.CFG");
  ASSERT_EQ(after.size(), 200u);
  le::Reader r(reinterpret_cast<const uint8_t*>(after.data()), after.size());
  EXPECT_EQ(r.f32(), 2.0f);
  EXPECT_EQ(r.f32(), 2.5f);
}

// The rows of a cells dump, indexed by screen row (0 the bottom), trailing blanks removed.
std::vector<std::string> cells_rows(const fs::path& p) {
  std::vector<std::string> lines;
  std::istringstream in(slurp(p));
  for (std::string l; std::getline(in, l);) lines.emplace_back(fld::rtrim(l));
  lines.resize(25);
  return std::vector<std::string>(lines.rbegin(), lines.rend());
}

// Where the text cursor stands, and whether it shows, each time the editor waits for a key.
struct CursorAtWait {
  bool shown;
  int col, row;
};
std::vector<CursorAtWait> g_waits;
bool g_recording = false;
void record_cursor() {
  if (!g_recording) return;
  const video::Frame f = video::current_frame();
  g_waits.push_back({f.cursor_top <= f.cursor_bottom, f.cursor_x / 8, 24 - f.cursor_y / 16});
}

// Every page of the format editor shows the current item's mark while it waits, also after the
// file window hid the cursor; the mark moves with the arrow keys.
TEST_F(Editors, FormatEditorMarksTheCurrentItemOnEveryPage) {
  dos::on_input_wait(record_cursor);
  ncfmt::FormatFile f;
  CURSOR_BLNK();  // as the file window leaves it
  testsupport::feed(
      "ext down\ntype N\next down\ntype N\next down\ntype N\next down\ntype N\next down\ntype Q\n");
  g_waits.clear();
  g_recording = true;
  postedit::edit(fld::pad("CAMCFG\\NEW.CFG", 40), f);
  g_recording = false;
  ASSERT_EQ(g_waits.size(), 10u);
  for (std::size_t i = 0; i < g_waits.size(); ++i) {
    EXPECT_TRUE(g_waits[i].shown) << "wait " << i << " (page " << i / 2 + 1 << ")";
    if (i % 2 == 1) {
      EXPECT_EQ(g_waits[i].row, g_waits[i - 1].row - 1) << "Down moves the mark, wait " << i;
    }
  }
}

TEST_F(Editors, FormatSaveOnAFullDiskShowsTheErrorAndGoesBackToPageOne) {
  fs::create_directory("CAMCFG");
  ncfmt::FormatFile f;
  const std::string name = fld::pad("CAMCFG\\NEW.CFG", 40);
  // The screen dump (about 2 KB) still fits; the format file (over 6 KB) does not.
  const std::string shot = (dir_ / "shot.txt").string();
  testsupport::feed("ext right\ntype N\ntype S\ncells " + shot + "\ntype Q\ntype Q\n");
  bool saved = true;
  {
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    saved = postedit::edit(name, f);
  }
  EXPECT_FALSE(saved);
  // The first Q was the key that the message waited for; the second quit page 1.
  EXPECT_TRUE(script::queue().empty());
  EXPECT_FALSE(fs::exists(dir_ / "CAMCFG" / "NEW.CFG"));
  EXPECT_EQ(fs::directory_iterator(dir_ / "CAMCFG"), fs::directory_iterator());
  EXPECT_EQ(cells_rows(shot)[24].substr(0, 17), "     FILE ERROR !");
  EXPECT_EQ(f.items[0], 2);
  EXPECT_EQ(row_text(24, 2), "CAM CONFIGURATION : FILE = CAMCFG\\NEW.CFG");
  EXPECT_EQ(row_text(19, 10), "ABSOLUTE COORDINATES  (G90)");

  // With room again the kept edits are saved from page 1.
  testsupport::feed("type s\n");
  EXPECT_TRUE(postedit::edit(name, f));
  ncfmt::FormatFile back;
  ASSERT_EQ(ncfmt::read("CAMCFG\\NEW.CFG", back), ncfmt::ReadResult::ok);
  EXPECT_EQ(back.items[0], 2);
}
}  // namespace
