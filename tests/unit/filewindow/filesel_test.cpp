// The file selection window driven like an operator would: keys and mouse through the input
// script, in a fresh folder with mixed-case names; the page read back afterwards.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/filesel.h"
#include "core/lineedit.h"
#include "core/pathdir.h"
#include "fw_support.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace fs = std::filesystem;
using fwtest::cells;
using fwtest::feed;
using fwtest::rtrim;

namespace {
std::size_t dos_dir_len(const fs::path& p) { return fwtest::dos_dir(p).size(); }

std::vector<std::string> repeat(const std::string& line, int n) { return std::vector<std::string>(n, line); }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct Chooser : fwtest::WorkDir {
  std::string actfile;
  int16_t rcode = -1;

  void SetUp() override {
    WorkDir::SetUp();
    PATHDIR.DIRECTRY.fill(' ');
    fs::create_directory(dir / "Sub");
    fs::create_directory(dir / "other");
    fwtest::touch(dir / "Part1.dgn");
    fwtest::touch(dir / "ALPHA.DGN");
    fwtest::touch(dir / "beta.Dgn");
    fwtest::touch(dir / "notes.txt");
    fwtest::touch(dir / "Sub" / "Inner.DGN");
  }
  void run(const std::vector<std::string>& script, const std::vector<std::string>& masks = {"*.DGN "},
           int16_t maxeidx = 1) {
    feed(script);
    actfile = "unchanged";
    rcode = -1;
    SELECT_FILE(masks, maxeidx, actfile, rcode);
  }
  std::string chosen() const { return rtrim(actfile); }
  // The host file a returned name stands for.
  fs::path host(const std::string& name) const { return fs::path(dos::host_path(name)); }
  std::string mask_line() const { return rtrim(cells(20, 24, 60)); }
};

TEST_F(Chooser, ListsDirectoriesAndMatchingFilesInColumns) {
  // Enter on the mask, Right to the first file, Down, Enter.
  run({"key enter", "ext right", "ext down", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "BETA.DGN");
  EXPECT_EQ(actfile.size(), 60u);
  EXPECT_EQ(host(chosen()), dir / "beta.Dgn");
  // The page still shows the list the choice was made from.
  EXPECT_EQ(rtrim(cells(0, 24, 20)), "   Enter file mask:");
  EXPECT_EQ(scr::cell_attr(0, 24), 127);
  EXPECT_EQ(mask_line(), chosen());
  EXPECT_EQ(rtrim(cells(0, 22, 14)), "..");
  EXPECT_EQ(rtrim(cells(0, 21, 14)), "OTHER");
  EXPECT_EQ(rtrim(cells(0, 20, 14)), "SUB");
  EXPECT_EQ(rtrim(cells(0, 19, 14)), "");
  EXPECT_EQ(rtrim(cells(15, 22, 14)), "alpha.dgn");
  EXPECT_EQ(rtrim(cells(15, 21, 14)), "beta.dgn");
  EXPECT_EQ(rtrim(cells(15, 20, 14)), "part1.dgn");
  EXPECT_EQ(rtrim(cells(15, 19, 14)), "");
  EXPECT_EQ(rtrim(cells(30, 22, 14)), "");
  // The bar is on the chosen name and nowhere else.
  EXPECT_EQ(scr::cell_attr(15, 21), 112);
  EXPECT_EQ(scr::cell_attr(26, 21), 112);
  EXPECT_EQ(scr::cell_attr(0, 22), 7);
  EXPECT_EQ(scr::cell_attr(15, 22), 7);
}

TEST_F(Chooser, EntersASubdirectoryAndChoosesThere) {
  run({"key enter", "ext down", "ext down", "key enter", "ext right", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "SUB\\INNER.DGN");
  EXPECT_TRUE(fs::exists(host(chosen())));
  EXPECT_EQ(rtrim(cells(0, 22, 14)), "..");
  EXPECT_EQ(rtrim(cells(0, 21, 14)), "");
  EXPECT_EQ(rtrim(cells(15, 22, 14)), "inner.dgn");
}

TEST_F(Chooser, DotDotReturnsWithTheBarOnTheDirectoryJustLeft) {
  // Into SUB, back out with "..", and Enter at once: the bar stood on SUB, so SUB opens again.
  run({"key enter", "ext down", "ext down", "key enter", "key enter", "key enter", "ext right", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "SUB\\INNER.DGN");
}

TEST_F(Chooser, EscFromTheListGoesBackToTheMaskLineAndEscThereCancels) {
  actfile = "unchanged";
  PATHDIR.DIRECTRY.fill(' ');
  run({"key enter", "ext right", "key esc", "key esc"});
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(actfile, "unchanged");
  for (int row = 0; row <= 22; ++row) EXPECT_EQ(rtrim(cells(0, row, 80)), "") << row;
  // The mask line keeps the full mask the list was built from.
  EXPECT_EQ(mask_line(), here() + "*.DGN");
}

TEST_F(Chooser, EscFromTheListThenANewMask) {
  // Back to the mask line, switch to the second mask, list again, choose.
  run({"key enter", "key esc", "key tab", "key enter", "ext right", "key enter"}, {"*.DGN ", "*.TXT "}, 2);
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "NOTES.TXT");
}

TEST_F(Chooser, RightButtonDoesNothingLeftButtonChooses) {
  // 60 mickeys right is one column; 20 upward is one row up, which leaves the bar on row 22
  // of column 15, the first file.
  run({"key enter", "mouse 60 0", "press 2", "release 2", "mouse 0 -20", "press 1", "release 1"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "ALPHA.DGN");
}

TEST_F(Chooser, MouseStepsDownAndAcross) {
  // 20 mickeys downward is one row down.
  run({"key enter", "mouse 60 0", "mouse 0 20", "press 1", "release 1"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "BETA.DGN");
}

TEST_F(Chooser, TypingAnExistingFileNameChoosesItAtOnce) {
  run(repeat("ext del", 5) + std::vector<std::string>{"type part1.dgn", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "PART1.DGN");
  EXPECT_EQ(host(chosen()), dir / "Part1.dgn");
}

TEST_F(Chooser, NamesThatAreNotThereOrAreDirectoriesBeep) {
  const int before = fwtest::beeps_logged();
  // A missing file, then a directory typed as a file name, then a bad drive, then cancel.
  run(repeat("ext del", 5) + std::vector<std::string>{"type missing.dgn", "key enter"} +
      std::vector<std::string>{"ext home"} + repeat("ext del", 60) +
      std::vector<std::string>{"type sub", "key enter"} + std::vector<std::string>{"ext home"} +
      repeat("ext del", 60) + std::vector<std::string>{"type 1:*.DGN", "key enter", "key esc"});
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(actfile, "unchanged");
  EXPECT_EQ(fwtest::beeps_logged() - before, 3);
}

TEST_F(Chooser, ParentStepsInTheMaskAreRemoved) {
  run(repeat("ext del", 5) +
      std::vector<std::string>{"type SUB\\..\\*.DGN", "key enter", "ext right", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "ALPHA.DGN");
}

TEST_F(Chooser, AbsoluteMaskWithParentStepListsTheParent) {
  const std::string mask = here() + "SUB\\..\\*.DGN";
  ASSERT_LE(mask.size(), 60u);
  run(std::vector<std::string>{"ext home"} + repeat("ext del", 60) +
      std::vector<std::string>{"type " + mask, "key enter"} +
      std::vector<std::string>{"ext right", "ext down", "ext down", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "PART1.DGN");
}

TEST_F(Chooser, GivenDirectoryIsUsedOnceForTheFirstListing) {
  fld::set_text(PATHDIR.DIRECTRY, "SUB");
  run({"key enter", "ext right", "key enter"});
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(chosen(), here() + "SUB\\INNER.DGN");
  EXPECT_EQ(fld::get_text(PATHDIR.DIRECTRY), "");
  // The next call starts from the current directory again.
  run({"key enter", "ext right", "key enter"});
  EXPECT_EQ(chosen(), here() + "ALPHA.DGN");
}

TEST_F(Chooser, FixedMaskWithoutFilesShowsTheMessageAndReturns) {
  // Without an editable mask line an empty listing cannot be retried: one key and back. (Any
  // directory but the root lists "..", so the empty listing comes from a drive not there.)
  run({"key enter"}, {"D:*.* "}, 0);
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(actfile, "unchanged");
  EXPECT_EQ(cells(1, 23, 22), "No such files or error");
  EXPECT_EQ(scr::cell_attr(1, 23), 143);
  EXPECT_EQ(rtrim(cells(0, 24, 20)), "");
}

TEST_F(Chooser, EditableMaskWithoutFilesGoesBackToTheMaskLine) {
  const int before = fwtest::beeps_logged();
  run({"ext home", "type D:", "key enter", "key esc"});
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(mask_line(), "D:\\*.DGN");
  EXPECT_EQ(fwtest::beeps_logged() - before, 1);
}

TEST_F(Chooser, FixedMaskEscLeaves) {
  run({"ext right", "key esc"}, {"*.DGN "}, 0);
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(actfile, "unchanged");
}

TEST_F(Chooser, NameTooLongForTheCallersFieldIsRefused) {
  // A 20-character field cannot hold the full name: the window beeps and stays, Esc leaves.
  const int before = fwtest::beeps_logged();
  feed({"key enter", "ext right", "key enter", "key esc", "key esc"});
  actfile = "unchanged";
  SELECT_FILE({"*.DGN "}, 1, actfile, rcode, 20);
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(actfile, "unchanged");
  EXPECT_EQ(fwtest::beeps_logged() - before, 1);
}

TEST_F(Chooser, DeepFolderListsButRefusesNamesLongerThanTheField) {
  // A folder whose DOS name is longer than the mask line: the list still works, the line shows
  // what fits, and a name that a 60-character field cannot hold is refused, not cut.
  fs::path deep = dir;
  while (dos_dir_len(deep) <= 60) deep /= "LongFolderName";
  fs::create_directories(deep);
  fwtest::touch(deep / "a.dgn");
  fs::current_path(deep);
  const int before = fwtest::beeps_logged();
  run({"key enter", "ext right", "key enter", "key esc", "key esc"});
  EXPECT_EQ(rcode, 0);
  EXPECT_EQ(actfile, "unchanged");
  EXPECT_EQ(fwtest::beeps_logged() - before, 1);
  EXPECT_EQ(cells(20, 24, 60), (fwtest::dos_dir(deep) + "*.DGN").substr(0, 60));
}

struct ManyNames : fwtest::WorkDir {
  std::string actfile;
  int16_t rcode = -1;
};

TEST_F(ManyNames, NinetyThreeFilesScrollIntoView) {
  char name[16];
  for (int i = 1; i <= 93; ++i) {
    std::snprintf(name, sizeof name, "F%03d.dgn", i);
    fwtest::touch(dir / name);
  }
  // To column 60, down to its row 0 (file 92), one more Down scrolls file 93 into view.
  feed(std::vector<std::string>{"key enter"} + repeat("ext right", 4) + repeat("ext down", 23) +
       std::vector<std::string>{"key enter"});
  SELECT_FILE({"*.DGN "}, 1, actfile, rcode);
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(rtrim(actfile), here() + "F093.DGN");
  // The whole file block moved by one name.
  EXPECT_EQ(rtrim(cells(15, 22, 14)), "f002.dgn");
  EXPECT_EQ(rtrim(cells(30, 22, 14)), "f025.dgn");
  EXPECT_EQ(rtrim(cells(60, 0, 14)), "f093.dgn");
  EXPECT_EQ(rtrim(cells(0, 22, 14)), "..");
  // Only the bar's row is highlighted after the scroll.
  EXPECT_EQ(scr::cell_attr(60, 0), 112);
  EXPECT_EQ(scr::cell_attr(60, 1), 7);
  EXPECT_EQ(rtrim(cells(1, 23, 30)), "");
}

TEST_F(ManyNames, TwentyFourDirectoriesScrollColumnZero) {
  char name[16];
  for (int i = 1; i <= 23; ++i) {
    std::snprintf(name, sizeof name, "D%02d", i);
    fs::create_directory(dir / name);
  }
  fwtest::touch(dir / "D23" / "x.dgn");
  // ".." and 23 directories: the 24th (D23) comes by Down on row 0; Up at the top scrolls back.
  feed(std::vector<std::string>{"key enter"} + repeat("ext down", 23) +
       std::vector<std::string>{"key enter"} + std::vector<std::string>{"ext right", "key enter"});
  SELECT_FILE({"*.DGN "}, 1, actfile, rcode);
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(rtrim(actfile), here() + "D23\\X.DGN");
}

TEST_F(ManyNames, ScrolledDirectoriesComeBackWithUp) {
  char name[16];
  for (int i = 1; i <= 23; ++i) {
    std::snprintf(name, sizeof name, "D%02d", i);
    fs::create_directory(dir / name);
  }
  fwtest::touch(dir / "D01" / "y.dgn");
  // Down past the bottom (one line scrolled), then Up to the top and once more, which scrolls
  // back: the top row shows ".." again and one Down is D01.
  feed(std::vector<std::string>{"key enter"} + repeat("ext down", 23) + repeat("ext up", 23) +
       std::vector<std::string>{"ext down", "key enter", "ext right", "key enter"});
  SELECT_FILE({"*.DGN "}, 1, actfile, rcode);
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(rtrim(actfile), here() + "D01\\Y.DGN");
}

TEST_F(ManyNames, TwoHundredNamesOrMoreAreCutWithAMessage) {
  char name[16];
  for (int i = 1; i <= 205; ++i) {
    std::snprintf(name, sizeof name, "G%03d.dgn", i);
    fwtest::touch(dir / name);
  }
  feed({"key enter", "ext right", "key enter"});
  SELECT_FILE({"*.DGN "}, 1, actfile, rcode);
  EXPECT_EQ(rcode, 1);
  EXPECT_EQ(rtrim(actfile), here() + "G001.DGN");
  EXPECT_EQ(cells(1, 23, 25), "Too many files to display");
}
}  // namespace
