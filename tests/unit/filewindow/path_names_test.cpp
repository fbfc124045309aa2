// Path-name routines, name ordering and the small helpers of the file window.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dgnfile.h"
#include "core/filesel.h"
#include "core/lineedit.h"
#include "drafting/dxfin.h"
#include "fw_support.h"
#include "platform/dos.h"

namespace {
struct ParseCase {
  const char* full;
  const char* drive;
  const char* dir;
  const char* file;
  bool error;
};

TEST(FnameParse, SplitsDriveDirectoryAndName) {
  const ParseCase cases[] = {
      {"C:\\WORK\\PART.DGN", "C:", "\\WORK\\", "PART.DGN", false},
      {"C:\\A\\B\\*.DGN      ", "C:", "\\A\\B\\", "*.DGN", false},
      {"*.DGN", "", "", "*.DGN", false},
      {"C:*.DGN", "C:", "", "*.DGN", false},
      {"SUB\\X.TXT", "", "SUB\\", "X.TXT", false},
      {"\\ROOT.DGN", "", "\\", "ROOT.DGN", false},
      {"C:\\", "C:", "\\", "", false},
      {"C:\\DIR\\", "C:", "\\DIR\\", "", false},
      {"", "", "", "", false},
      {":\\X", ":", "\\", "X", false},  // splits; the drive check refuses it later
      {"AB:\\X", "", "", "", true},     // ':' after position 2
      {"\\:X", "", "", "", true},       // '\' before the ':'
      {"C:\\A.B\\C.D", "C:", "\\A.B\\", "C.D", false},
  };
  for (const auto& c : cases) {
    std::string drive = "junk", dir = "junk", file = "junk";
    bool err = !c.error;
    FNAME_PARSE(c.full, drive, dir, file, err);
    EXPECT_EQ(err, c.error) << c.full;
    if (c.error) continue;
    EXPECT_EQ(drive, c.drive) << c.full;
    EXPECT_EQ(dir, c.dir) << c.full;
    EXPECT_EQ(file, c.file) << c.full;
  }
}

TEST(FnameConc, JoinsPartsAndRoundTrips) {
  std::string full;
  FNAME_CONC(full, "C:", "\\A\\", "X.DGN");
  EXPECT_EQ(full, "C:\\A\\X.DGN");
  FNAME_CONC(full, "", "", "*.DGN ");
  EXPECT_EQ(full, "*.DGN");
  for (const char* name : {"C:\\WORK\\PARTS\\P1.DGN", "D:X", "\\X\\Y\\", "NAME"}) {
    std::string d, p, f, back;
    bool err = true;
    FNAME_PARSE(name, d, p, f, err);
    ASSERT_FALSE(err);
    FNAME_CONC(back, d, p, f);
    EXPECT_EQ(back, name);
  }
}

TEST(Strcat, AppendsTrimmedTextsAndNeverCuts) {
  std::string dst = "C:        ";  // a 10-character field
  STRCAT(dst, "\\DIR\\   ");
  EXPECT_EQ(dst, "C:\\DIR\\   ");
  EXPECT_EQ(dst.size(), 10u);
  // A result longer than the field is held in full instead of being cut to another name.
  STRCAT(dst, "LONGNAME.DGN");
  EXPECT_EQ(dst, "C:\\DIR\\LONGNAME.DGN");
}

TEST(FlipsKill, RemovesParentSteps) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\A\\B\\..\\C\\", "\\A\\C\\"},
      {"\\A\\B\\..\\", "\\A\\"},
      {"\\A\\..\\", "\\"},
      {"\\A\\B\\C\\..\\..\\", "\\A\\"},
      {"\\A\\B\\..\\..\\D\\", "\\D\\"},
      {"\\..\\A\\", "\\..\\A\\"},  // nothing above the root to remove
      {"\\A\\B\\", "\\A\\B\\"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string s = in;
    FLIPS_KILL(s);
    EXPECT_EQ(s, out) << in;
  }
}

TEST(GetlastDir, NameBetweenTheLastTwoBackslashes) {
  const std::pair<const char*, const char*> cases[] = {
      {"\\A\\B\\", "B"}, {"\\A\\", "A"},  {"C:\\WORK\\PARTS\\*.DGN", "PARTS"},
      {"\\", ""},        {"C:*.DGN", ""}, {"", ""},
  };
  for (const auto& [in, out] : cases) {
    std::string last = "junk";
    GETLAST_DIR(in, last);
    EXPECT_EQ(last, out) << in;
  }
}

TEST(Compare, OrdersByNameBeforeTheDotThenByExtension) {
  struct C {
    const char* a;
    const char* b;
    int16_t res;
  };
  const C cases[] = {
      {"..", "ALPHA", -1},       // '.' sorts before letters and digits
      {"AB", "AB.X", -1},        // blank before '.'
      {"AB.Z", "ABC.A", -1},     // name part first: "AB." before "ABC."
      {"A.DGN", "A.ASC", 1},     // equal name parts: by extension
      {"SAME.X", "SAME.X", -1},  // equal counts as first
      {"b", "a", 1},
  };
  for (const auto& c : cases) {
    int16_t res = 0;
    COMPARE(c.a, c.b, res);
    EXPECT_EQ(res, c.res) << c.a << " vs " << c.b;
  }
}

TEST(Shellsort, SortsARangeInCompareOrder) {
  std::vector<std::string> list = {"KEEP", "zeta.dgn", "a.txt", "a.dgn", "b", "ab.dgn", "a"};
  SHELLSORT(list, 1, 6);
  const std::vector<std::string> want = {"KEEP", "a", "a.dgn", "a.txt", "ab.dgn", "b", "zeta.dgn"};
  EXPECT_EQ(list, want);
  std::vector<std::string> one = {"x"};
  SHELLSORT(one, 0, 1);
  SHELLSORT(one, 0, 0);
  EXPECT_EQ(one.front(), "x");
}

TEST(Mathint, FloorOfReals) {
  const std::pair<float, int16_t> cases[] = {{2.7f, 2},  {-2.3f, -3},  {-2.0f, -2}, {0.0f, 0},
                                             {0.99f, 0}, {-0.01f, -1}, {5.0f, 5},   {1e9f, 32767}};
  for (const auto& [x, want] : cases) EXPECT_EQ(MATHINT(x), want) << x;
}

TEST(CaseConversion, OnlyLettersChange) {
  std::string s = "c:\\dir_1\\Part-2.dgn {}";
  TOUPPER(s);
  EXPECT_EQ(s, "C:\\DIR_1\\PART-2.DGN {}");
  TOLOWER(s);
  EXPECT_EQ(s, "c:\\dir_1\\part-2.dgn {}");
  EXPECT_TRUE(ISUPPER("Abc"));
  EXPECT_FALSE(ISUPPER("abc"));
  EXPECT_FALSE(ISUPPER(""));
}

TEST(Drives, OnlyTheHostDriveExists) {
  EXPECT_TRUE(DRIVE_EXISTS(3));
  EXPECT_FALSE(DRIVE_EXISTS(1));
  EXPECT_FALSE(DRIVE_EXISTS(4));
  std::string cur = "junk";
  GETCURDIR(4, cur);
  EXPECT_EQ(cur, "");
}

using Listing = fwtest::WorkDir;

TEST_F(Listing, DirectoriesFirstUpperCaseFilesLowerCaseSorted) {
  namespace fs = std::filesystem;
  fs::create_directory(dir / "Sub");
  fs::create_directory(dir / "aDir.x");
  fwtest::touch(dir / "Part1.dgn");
  fwtest::touch(dir / "ALPHA.DGN");
  fwtest::touch(dir / "beta.Dgn");
  fwtest::touch(dir / "notes.txt");
  std::vector<std::string> names;
  int16_t n = 0, ndirs = 0;
  GETFLIST2(here() + "*.DGN", names, n, ndirs);
  const std::vector<std::string> want = {"..", "ADIR.X", "SUB", "alpha.dgn", "beta.dgn", "part1.dgn"};
  EXPECT_EQ(names, want);
  EXPECT_EQ(n, 6);
  EXPECT_EQ(ndirs, 3);

  std::string cur;
  GETCURDIR(3, cur);
  EXPECT_EQ(cur + "\\", here().substr(3));
}

TEST_F(Listing, RootShowsNeitherDotNorDotDot) {
  std::vector<std::string> names;
  int16_t n = 0, ndirs = 0;
  GETFLIST2("C:\\*.*", names, n, ndirs);
  ASSERT_GT(ndirs, 0);
  for (int i = 0; i < ndirs; ++i) {
    EXPECT_NE(names[static_cast<std::size_t>(i)], "..");
    EXPECT_NE(names[static_cast<std::size_t>(i)], ".");
  }
}

TEST_F(Listing, MissingDriveAndFullListsAreBounded) {
  for (int i = 0; i < 210; ++i) fwtest::touch(dir / ("f" + std::to_string(i) + ".dgn"));
  std::vector<std::string> names;
  int16_t n = 0, ndirs = 0;
  GETFLIST2(here() + "*.DGN", names, n, ndirs);
  EXPECT_EQ(n, 200);
  EXPECT_EQ(names.size(), 200u);
  // A drive that does not exist on this machine lists nothing instead of aliasing C:.
  GETFLIST2("D:" + here().substr(2) + "*.DGN", names, n, ndirs);
  EXPECT_EQ(n, 0);
  // The room given is never exceeded.
  names.clear();
  int16_t room = 2;
  GETFLIST(here() + "*.DGN", fsel::FATTR_RDO | fsel::FATTR_ARC, names, room);
  EXPECT_EQ(room, 2);
  EXPECT_EQ(names.size(), 2u);
  // Directories answer only the directory rule, files only the file rules.
  names.clear();
  room = 200;
  GETFLIST(here() + "*.*", fsel::FATTR_DIR, names, room);
  EXPECT_EQ(names, std::vector<std::string>{".."});
}
}  // namespace

namespace {
// A full stop in a folder name is not the file name's extension: extensions are added and
// replaced in the last part of a name only, by every place that builds a name from a typed one.
TEST(Extensions, OnlyTheLastPartOfANameHasOne) {
  const struct {
    const char* name;
    bool has;
    const char* added;     // with ".DGN" added when missing
    const char* replaced;  // with ".ASC" in place of the extension
  } cases[] = {
      {"PART", false, "PART.DGN", "PART.ASC"},
      {"PART.V1", true, "PART.V1", "PART.ASC"},
      {"..\\X", false, "..\\X.DGN", "..\\X.ASC"},
      {"OLD.V1\\PART", false, "OLD.V1\\PART.DGN", "OLD.V1\\PART.ASC"},
      {"C:\\JOBS.OLD\\PART.DGN   ", true, "C:\\JOBS.OLD\\PART.DGN", "C:\\JOBS.OLD\\PART.ASC"},
      {"A.B/C", false, "A.B/C.DGN", "A.B/C.ASC"},
      {"C:PART", false, "C:PART.DGN", "C:PART.ASC"},
      {"C:.\\NEW.", true, "C:.\\NEW.", "C:.\\NEW.ASC"},
      {"a.b.TXT", true, "a.b.TXT", "a.b.ASC"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dos::has_extension(c.name), c.has) << c.name;
    EXPECT_EQ(dos::with_extension(c.name, ".DGN"), c.added) << c.name;
    EXPECT_EQ(dos::replace_extension(c.name, ".ASC"), c.replaced) << c.name;
  }
}

TEST(Extensions, NamesBuiltFromTypedOnes) {
  const struct {
    const char* typed;
    const char* ascii;    // the ASCII save beside a drawing
    const char* drawing;  // the drawing a DXF import makes
  } cases[] = {
      {"OLD.DGN\\PART.DGN", "OLD.DGN\\PART.ASC", "OLD.DGN\\PART.DGN"},
      {"V1.DGNS\\PART", "V1.DGNS\\PART.ASC", "V1.DGNS\\PART.DGN"},
      {"..\\PLATE.DXF", "..\\PLATE.ASC", "..\\PLATE.DGN"},
      {"OLD.V1\\PART", "OLD.V1\\PART.ASC", "OLD.V1\\PART.DGN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dgn::ascii_name(c.typed), c.ascii) << c.typed;
    EXPECT_EQ(dxfin::drawing_name(c.typed), c.drawing) << c.typed;
  }
}
}  // namespace
