#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "core/entfields.h"
#include "core/pathdir.h"
#include "fixture.h"
#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {
struct Seen {
  std::vector<std::string> messages, status;
  int titles = 0, redraws = 0;
  std::vector<float> drawn;
} seen;

int16_t answer = 13;
int16_t msg(std::string_view t) {
  seen.messages.emplace_back(fld::rtrim(t));
  return answer;
}
void status(std::string_view t) { seen.status.emplace_back(t); }
void title() { ++seen.titles; }
void redraw() { ++seen.redraws; }
void draw(const Eva& e) { seen.drawn.push_back(type_code(e)); }
void angles(int16_t, float&, float&) {}
const dgn::FileUi ui{msg, status, title, redraw, draw, angles};

std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// A fresh working folder and a small drawing in the tables.
struct FileOp : Tables {
  fs::path old, dir;
  void SetUp() override {
    Tables::SetUp();
    seen = Seen{};
    answer = 13;
    PATHDIR = PathDirRec{};
    old = fs::current_path();
    char tmpl[] = "/tmp/dmDgnXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::current_path(dir);
    Eva gone = point(9, 9, 9);
    set_type(gone, -ENT_POINT);
    put_table({point(1, 2, 3), gone, text(7, 2), line(0, 0, 0, 1, 1, 1)}, {"UNUSED", "LABEL"});
    CURSTAT.XORIG = 5.0f;
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
    PATHDIR = PathDirRec{};
  }
  int16_t op(const char* mode, const char* name) {
    return dgn::file_op(mode, "DRAW", fld::pad(name, 60), ui);
  }
  void clear_tables() {
    ENTDAT.NUMENT = 0;
    TXTDAT.NUMTXT = 0;
  }
};

TEST_F(FileOp, SaveAndLoadBack) {
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  EXPECT_EQ(seen.titles, 1);
  ASSERT_EQ(seen.status.size(), 2u);
  EXPECT_EQ(seen.status[0], fld::pad("SAVING :  PART.DGN", 40));
  EXPECT_EQ(seen.status[1], std::string(40, ' '));
  EXPECT_EQ(ENTDAT.NUMENT, 4);  // not at the main menu: saved packed, the table as it was
  EXPECT_EQ(fs::file_size(dir / "PART.DGN"), 34u + 4 + 40 + 3 * 60 + 68);
  ASSERT_EQ(op("S ", "part.dgn"), 0);
  EXPECT_EQ(seen.titles, 1);  // "S " saves without the title

  clear_tables();
  CURSTAT.XORIG = 0.0f;
  seen = Seen{};
  ASSERT_EQ(op("M ", "Part.Dgn"), 0);
  EXPECT_EQ(seen.status[0], fld::pad("LOADING:  Part.Dgn", 40));
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  EXPECT_EQ(TXTDAT.NUMTXT, 1);
  EXPECT_EQ(str(1), "LABEL");
  EXPECT_EQ(text_index(get(2)), 1.0f);
  EXPECT_EQ(CURSTAT.XORIG, 5.0f);
  EXPECT_EQ(seen.redraws, 1);
  EXPECT_TRUE(seen.messages.empty());
}

TEST_F(FileOp, PacksOnlyAtTheMainMenu) {
  store::set_at_main_menu(true);
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  EXPECT_EQ(ENTDAT.NUMENT, 3);
  EXPECT_EQ(TXTDAT.NUMTXT, 1);
  store::set_at_main_menu(false);
  put_table({point(1, 1, 1), rec(-2, {})}, {});
  ASSERT_EQ(op("  ", "PART.DGN"), 0);  // a pack request inside a command
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(seen.status.back(), std::string(40, ' '));
}

TEST_F(FileOp, FailedSaveKeepsTheOldFile) {
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  const std::string before = slurp(dir / "PART.DGN");
  for (int k = 0; k < 500; ++k) ENTDAT.ENTTY[static_cast<std::size_t>(k)] = point(1, 1, 1);
  ENTDAT.NUMENT = 500;
  struct rlimit old_lim;
  getrlimit(RLIMIT_FSIZE, &old_lim);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old_lim;
  lim.rlim_cur = 1000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  const int16_t ret = op("W ", "PART.DGN");
  setrlimit(RLIMIT_FSIZE, &old_lim);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(ret, 13);
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0], dgn::MSG_FILE);
  EXPECT_EQ(slurp(dir / "PART.DGN"), before);
  fs::create_directory(dir / "SUB.DGN");
  answer = 'A';
  EXPECT_EQ(op("W ", "SUB.DGN"), 'A');  // the key that answered the message comes back
  EXPECT_EQ(op("W ", "NODIR\\X.DGN"), 'A');
}

TEST_F(FileOp, MergePastTwoHundredStringsSaysSoOnce) {
  // A file of three texts merged into a table of 199 strings: only its first string finds a
  // slot; the other two texts are dropped with one message.
  put_table({text(7, 1), text(7, 2), text(7, 3)}, {"A", "B", "C"});
  ASSERT_EQ(op("W ", "THREE.DGN"), 0);
  std::vector<Eva> recs{point(0, 0, 0)};
  put_table(recs, std::vector<std::string>(199, "OLD"));
  ASSERT_EQ(op("M ", "THREE.DGN"), 0);
  ASSERT_EQ(seen.messages.size(), 1u);
  EXPECT_EQ(seen.messages[0], dgn::MSG_TEXTS);
  EXPECT_EQ(TXTDAT.NUMTXT, 200);
  ASSERT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(text_index(get(2)), 200.0f);
  EXPECT_EQ(str(200), "A");
}

TEST_F(FileOp, AsciiSaveNeverReplacesTheDrawing) {
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  const std::string binary = slurp(dir / "PART.DGN");
  fld::set_text(PATHDIR.DRWNAME, "PART.DGN");
  EXPECT_EQ(op("AW", "part.dgn"), 13);
  EXPECT_EQ(seen.messages.back(), dgn::MSG_FILE);
  EXPECT_EQ(slurp(dir / "PART.DGN"), binary);
  fld::set_text(PATHDIR.DRWNAME, "PART");
  EXPECT_EQ(op("AW", "PART"), 13);  // a name without an extension is the drawing too
  EXPECT_FALSE(fs::exists(dir / "PART"));
  ASSERT_EQ(op("AW", dgn::ascii_name("PART.DGN").c_str()), 0);
  EXPECT_EQ(slurp(dir / "PART.ASC").substr(0, 52), "         0         0     5.000     0.000     1.000\r\n");

  // Merged back: the records follow the present ones, the texts their strings.
  seen = Seen{};
  ASSERT_EQ(op("AM", "PART.ASC"), 0);
  EXPECT_EQ(ENTDAT.NUMENT, 7);
  EXPECT_EQ(TXTDAT.NUMTXT, 3);
  EXPECT_EQ(text_index(get(6)), 3.0f);
  EXPECT_EQ(str(3), "LABEL");
  EXPECT_EQ(seen.drawn, (std::vector<float>{1.0f, 7.0f, 2.0f}));
  EXPECT_EQ(seen.redraws, 0);
}

TEST_F(FileOp, FailedLoadKeepsWhatWasReadAndSaysSo) {
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  const std::string full = slurp(dir / "PART.DGN");
  // Cut inside its second record, so that the first one is whole.
  std::ofstream(dir / "CUT.DGN", std::ios::binary) << full.substr(0, 34 + 4 + 40 + 60 + 30);
  clear_tables();
  CURSTAT.XORIG = 0.0f;
  EXPECT_EQ(op("M ", "CUT.DGN"), 13);
  EXPECT_EQ(seen.messages.back(), dgn::MSG_FILE);
  // A fresh load keeps the records and strings read before the damage, as a merge does.
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(TXTDAT.NUMTXT, 1);
  EXPECT_EQ(CURSTAT.XORIG, 5.0f);
  // A merge keeps what it read before the damage, and says so.
  put_table({point(0, 0, 0)}, {});
  EXPECT_EQ(op("M ", "CUT.DGN"), 13);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
  EXPECT_EQ(TXTDAT.NUMTXT, 1);
  // Missing files and folders.
  EXPECT_EQ(op("M ", "NONE.DGN"), 13);
  fs::create_directory(dir / "FOLDER.DGN");
  EXPECT_EQ(op("M ", "FOLDER.DGN"), 13);
  EXPECT_EQ(op("AM", "NONE.ASC"), 13);
  EXPECT_EQ(ENTDAT.NUMENT, 2);
}

// A fresh load cut short inside any record keeps every record read whole before it, in order.
TEST_F(FileOp, FreshLoadCutInsideARecordKeepsTheWholeOnes) {
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  ASSERT_EQ(op("AW", "PART.ASC"), 0);
  const std::string bin = slurp(dir / "PART.DGN");
  const std::string asc = slurp(dir / "PART.ASC");
  // The start of an ASCII line (0-based): the two header lines, the one string (the save packs
  // the unused one away), then two lines per record.
  auto ascii_line = [&](int line) {
    std::size_t at = 0;
    for (int i = 0; i < line; ++i) at = asc.find('\n', at) + 1;
    return at;
  };
  const float types[] = {ENT_POINT, ENT_TEXT, ENT_LINE};
  struct Case {
    const char* mode;
    std::string bytes;
    int kept;
  } cases[] = {
      {"M ", bin.substr(0, 34 + 4 + 40 + 10), 0},
      {"M ", bin.substr(0, 34 + 4 + 40 + 60 + 59), 1},
      {"M ", bin.substr(0, 34 + 4 + 40 + 120 + 30), 2},
      {"AM", asc.substr(0, ascii_line(3 + 2 * 2 + 1)), 2},
  };
  for (const auto& c : cases) {
    const bool ascii = c.mode[0] == 'A';
    std::ofstream(dir / (ascii ? "CUT.ASC" : "CUT.DGN"), std::ios::binary) << c.bytes;
    clear_tables();
    seen.messages.clear();
    EXPECT_EQ(op(c.mode, ascii ? "CUT.ASC" : "CUT.DGN"), 13) << c.mode << c.kept;
    ASSERT_EQ(seen.messages.size(), 1u) << c.mode << c.kept;
    EXPECT_EQ(seen.messages.back(), dgn::MSG_FILE);
    ASSERT_EQ(ENTDAT.NUMENT, c.kept) << c.mode;
    for (int i = 0; i < c.kept; ++i) {
      Eva e{};
      GETENT(i + 1, e);
      EXPECT_EQ(type_code(e), types[i]) << c.mode << c.kept << " record " << i + 1;
    }
  }
}

TEST_F(FileOp, DamagedRecordsReportedOnce) {
  dgn::Image img;
  img.has_header = true;
  img.scale = 1.0f;
  Eva bad = point(std::nanf(""), 0, 0);
  img.records = {bad, point(1, 1, 1), bad, text(7, 5)};
  ASSERT_TRUE(dos::write_file("BAD.DGN", dgn::write_binary(img)));
  clear_tables();
  EXPECT_EQ(op("M ", "BAD.DGN"), 0);  // the rest of the drawing is there to work on
  EXPECT_EQ(ENTDAT.NUMENT, 1);
  EXPECT_EQ(seen.messages, (std::vector<std::string>{dgn::MSG_FILE}));
}

TEST_F(FileOp, FullTableReported) {
  dgn::Image img;
  img.has_header = true;
  for (int k = 0; k < 10; ++k) img.records.push_back(point(1, 1, 1));
  ASSERT_TRUE(dos::write_file("TEN.DGN", dgn::write_binary(img)));
  ENTDAT.NUMENT = 995;
  EXPECT_EQ(op("M ", "TEN.DGN"), 0);
  EXPECT_EQ(ENTDAT.NUMENT, 1000);
  EXPECT_EQ(seen.messages, (std::vector<std::string>{store::MSG_FULL}));
}

TEST_F(FileOp, GeometryPathInFrontOfDrawingNames) {
  fs::create_directory(dir / "geo");
  fld::set_text(PATHDIR.GEOPATH, "GEO\\");
  PATHDIR.IGEOPATH = 1;
  ASSERT_EQ(op("W ", "PART.DGN"), 0);
  EXPECT_TRUE(fs::exists(dir / "geo" / "PART.DGN"));
  EXPECT_EQ(dgn::file_op("W ", "STNDRD", fld::pad("STD1.DGN", 60), ui), 0);
  EXPECT_TRUE(fs::exists(dir / "STD1.DGN"));
}
}  // namespace

namespace {
TEST_F(FileOp, TestingFileNames) {
  std::array<char, 61> m{};
  const struct {
    char onu;
    const char* name;
    int16_t want;
    bool created;
  } cases[] = {
      {'X', "NEW1.DGN", 0, false},     {' ', "NEW2.DGN", 0, false},  // only the name is built
      {'O', "MISSING.DGN", -1, false}, {'N', "NEW3.DGN", 0, true},  {'U', "NEW4.DGN", 0, true},
  };
  for (const auto& c : cases) {
    std::string name = c.name;
    EXPECT_EQ(dgn::test_file(c.onu, "DRAW", name, m), c.want) << c.name;
    EXPECT_EQ(fs::exists(dir / c.name), c.created) << c.name;
  }
  std::ofstream(dir / "have.dgn") << "x";
  std::string name = "HAVE.DGN";
  EXPECT_EQ(dgn::test_file('O', "DRAW", name, m), 0);
  fs::create_directory(dir / "FOLDER");
  name = "FOLDER";
  EXPECT_EQ(dgn::test_file('O', "DRAW", name, m), -1);
  EXPECT_EQ(fld::rtrim(std::string_view(m.data(), 60)), "FILE :\"   FOLDER                   \" NOT FOUND !");
  name = "FOLDER";
  EXPECT_EQ(dgn::test_file('N', "DRAW", name, m), -1);
  fld::set_text(PATHDIR.GEOPATH, "GEO\\");
  PATHDIR.IGEOPATH = 1;
  name = "PART.DGN";
  dgn::test_file('X', "DRAW", name, m);
  EXPECT_EQ(name, "GEO\\PART.DGN");  // the built name comes back
}
}  // namespace
