/*
 * Tests for the dos namespace, which turns DOS-style names (any case, backslashes, a drive letter,
 * blank or NUL padding) into host paths whose real spelling may differ, and reads, writes,
 * searches and changes folders through those names. The DosDir fixture builds a temporary folder
 * of mixed-case entries and makes it the working folder, so relative DOS names resolve inside it;
 * TearDown restores the old folder, deletes the temporary one and clears the two device variables.
 * The tests cover case-blind lookup, device names that resolve only once a variable names their
 * target, wildcard masks, line endings, and saves that replace whole files through temporaries.
 * Some tests fork or run a death test so a size limit, a killed save or a fixed drive root stays
 * inside one process.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace fs = std::filesystem;

namespace {
// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string slurp(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

// Binary mode keeps "\r\n" and "\x1a" exactly as given and truncates any existing file.
void put(const fs::path& p, const std::string& s) {
  std::ofstream f(p, std::ios::binary);
  f << s;
}

// A fresh working folder with mixed-case names; the test runs inside it.
struct DosDir : ::testing::Test {
  // old is the working folder to restore in TearDown; dir is the temporary folder the test runs
  // in.
  fs::path old, dir;
  void SetUp() override {
    old = fs::current_path();
    // mkdtemp rewrites the trailing XXXXXX in place, so the template has to be a writable array
    // rather than a literal.
    char tmpl[] = "/tmp/dmDosXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    // The entries differ in case from the upper-case names the tests type, so every lookup has to
    // match case-blind to find them.
    fs::create_directory(dir / "Parts");
    fs::create_directory(dir / "Parts" / "Sub");
    put(dir / "Parts" / "Drw1.dgn", "one");
    put(dir / "Parts" / "Sub" / "deep.Txt", "deep");
    put(dir / "readme", "r");
    put(dir / "a.b.TXT", "ab");
    put(dir / "NOEXT", "n");
    put(dir / ".hidden", "h");
    // The working folder changes last, after every entry exists, so relative names resolve against
    // the finished tree.
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
    // Clearing these keeps MOTOR and LPT1 unresolved at the start of the next test, which
    // DevicesNeedTheirVariable relies on.
    unsetenv("DRAFTMILL_MOTOR");
    unsetenv("DRAFTMILL_LPT1");
  }
};

// Gives the DOS spelling of a host path by upper-casing it, turning slashes into backslashes and
// adding "C:"; for example "/tmp/dmDosAb12/Parts" becomes "C:\TMP\DMDOSAB12\PARTS".
std::string upper_dos(const fs::path& p) {
  std::string s = p.string();
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::replace(s.begin(), s.end(), '/', '\\');
  return "C:" + s;
}

// Existing components come back with their on-disk spelling, while components that match nothing
// are kept as typed, as NEW.DGN and NODIR show; "..", trailing blanks and a bare trailing dot
// follow the rules given in the table.
TEST_F(DosDir, NamesResolveWhateverTheirCase) {
  const struct {
    std::string name, want;
  } cases[] = {
      {"PARTS\\DRW1.DGN", "Parts/Drw1.dgn"},
      {"parts\\drw1.dgn      ", "Parts/Drw1.dgn"},       // blank padding
      {"C:PARTS\\SUB\\DEEP.TXT", "Parts/Sub/deep.Txt"},  // drive letter, every component
      {"PARTS/SUB/DEEP.TXT", "Parts/Sub/deep.Txt"},
      {"PARTS\\NEW.DGN", "Parts/NEW.DGN"},  // new file in an existing folder
      {"NODIR\\X.DGN", "NODIR/X.DGN"},
      {"README.", "readme"},  // DOS: a bare dot means no extension
      {"PARTS\\..\\NOEXT", "Parts/../NOEXT"},
      {"", ""},
      {"     ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::host_path(c.name), c.want) << c.name;
  // An absolute DOS name is matched component by component from the root, each component
  // case-blind.
  EXPECT_EQ(dos::host_path(upper_dos(dir / "parts" / "drw1.dgn")), (dir / "Parts" / "Drw1.dgn").string());
  EXPECT_TRUE(dos::exists("PARTS\\DRW1.DGN"));
  EXPECT_FALSE(dos::exists("PARTS\\NONE.DGN"));
  EXPECT_TRUE(dos::is_directory("parts\\sub"));
  EXPECT_FALSE(dos::is_directory("NOEXT"));
}

// Each spelling of a device, with or without a colon or drive, resolves to an empty host path
// until its variable is set, and reading or writing it fails instead of creating a file.
TEST_F(DosDir, DevicesNeedTheirVariable) {
  const char* devices[] = {"MOTOR", "motor", "LPT1", "LPT1:", "C:\\LPT1"};
  for (const char* d : devices) {
    EXPECT_EQ(dos::host_path(d), "") << d;
    std::vector<uint8_t> out;
    EXPECT_FALSE(dos::read_file(d, out)) << d;
    EXPECT_FALSE(dos::write_lines(d, {"X"})) << d;
  }
  EXPECT_FALSE(fs::exists(dir / "MOTOR"));  // nothing made up in the working folder
  // With the variables set, MOTOR names the given file; write_lines ends each line with CR LF, as
  // the next check shows.
  setenv("DRAFTMILL_MOTOR", (dir / "motor.out").c_str(), 1);
  setenv("DRAFTMILL_LPT1", "/dev/null", 1);
  EXPECT_EQ(dos::host_path("MOTOR"), (dir / "motor.out").string());
  EXPECT_TRUE(dos::write_lines("MOTOR", {"X+"}));
  EXPECT_EQ(slurp(dir / "motor.out"), "X+\r\n");
  EXPECT_TRUE(dos::write_lines("LPT1", {"page"}));  // a character device is written in place
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(DosMask, Matching) {
  // Masks follow DOS rules: "*" or "*." alone match only names without an extension, "?" may match
  // one character or none (DRW?.* takes DRW.DGN but not DRW12.DGN), the extension is the part
  // after the last dot (a.b.txt matches *.TXT), and trailing blanks in a mask are ignored.
  const struct {
    const char* mask;
    const char* name;
    bool want;
  } cases[] = {
      {"*.*", "NOEXT", true},         {"*.*", "a.b.TXT", true},     {"*.*", "..", true},
      {"*.DGN", "drw1.dgn", true},    {"*.DGN", "NOEXT", false},    {"*.DGN", "X.DGNX", false},
      {"*", "NOEXT", true},           {"*", "X.DGN", false},        {"*.", "NOEXT", true},
      {"*.", "A.B", false},           {"DRW?.*", "DRW1.DGN", true}, {"DRW?.*", "DRW.DGN", true},
      {"DRW?.*", "DRW12.DGN", false}, {"*.D?N", "a.dgn", true},     {"?.DGN", "AB.DGN", false},
      {"A*B.TXT", "AXXB.TXT", true},  {"*.TXT", "a.b.txt", true},   {"*.DGN   ", "P.DGN", true},
  };
  for (const auto& c : cases) EXPECT_EQ(dos::dos_match(c.mask, c.name), c.want) << c.mask << " " << c.name;
}

TEST_F(DosDir, DirectorySearch) {
  // Names are sorted before comparing because find does not promise an order, and folders get a
  // "/" so they can be told from files.
  auto names = [](const std::vector<dos::DirEntry>& v) {
    std::vector<std::string> n;
    for (const auto& e : v) n.push_back(e.name + (e.directory ? "/" : ""));
    std::sort(n.begin(), n.end());
    return n;
  };
  // find reports names upper-cased; folders appear only when its third argument is true, which
  // brings in ".." and PARTS but not "."; .hidden is listed by neither call.
  EXPECT_EQ(names(dos::find("", "*.*", false)), (std::vector<std::string>{"A.B.TXT", "NOEXT", "README"}));
  EXPECT_EQ(names(dos::find("", "*.*", true)),
            (std::vector<std::string>{"../", "A.B.TXT", "NOEXT", "PARTS/", "README"}));
  EXPECT_EQ(names(dos::find("parts", "*.DGN", false)), (std::vector<std::string>{"DRW1.DGN"}));
  const auto sub = dos::find("C:PARTS\\SUB\\", "*.TXT", false);
  ASSERT_EQ(sub.size(), 1u);
  // host keeps the real spelling and size is the byte count, 4 for "deep".
  EXPECT_EQ(sub[0].host, "deep.Txt");
  EXPECT_EQ(sub[0].size, 4);
  EXPECT_TRUE(dos::find("NOWHERE", "*.*", true).empty());
  EXPECT_TRUE(dos::find("NOEXT", "*.*", true).empty());  // a file is no folder
}

TEST_F(DosDir, CurrentDirectoryRoundTrips) {
  // current_dir gives the working folder in upper_dos form, and host_path of that name leads back
  // to the same folder.
  const std::string cur = dos::current_dir();
  EXPECT_EQ(cur, upper_dos(fs::current_path()));
  EXPECT_EQ(fs::path(dos::host_path(cur)), fs::current_path());
  EXPECT_EQ(dos::current_drive(), 2);
  ASSERT_TRUE(dos::change_dir("PARTS\\SUB"));
  EXPECT_EQ(fs::current_path(), dir / "Parts" / "Sub");
  EXPECT_FALSE(dos::change_dir("NOWHERE"));
}

// A line ends at LF with or without a CR before it, a last line without one is still kept, a
// newline at the very end adds no empty line, a 0x1A byte ends the text, and blanks inside lines
// are kept.
TEST_F(DosDir, TextLinesAcceptCrLfAndLf) {
  const struct {
    std::string bytes;
    std::vector<std::string> want;
  } cases[] = {
      {"a\r\nb\nc", {"a", "b", "c"}}, {"a\n\n", {"a", ""}}, {"", {}},
      {"x\r\n\x1a", {"x"}},  // DOS end-of-file mark
      {"  pad  \r\n", {"  pad  "}},
  };
  for (const auto& c : cases) {
    put(dir / "lines.txt", c.bytes);
    std::vector<std::string> got;
    ASSERT_TRUE(dos::read_lines("LINES.TXT", got));
    EXPECT_EQ(got, c.want) << c.bytes;
  }
  // Every line, the last included, is written with a CR LF ending.
  ASSERT_TRUE(dos::write_lines("OUT.TXT", {"one", "", "three"}));
  EXPECT_EQ(slurp(dir / "OUT.TXT"), "one\r\n\r\nthree\r\n");
  std::vector<std::string> got;
  EXPECT_FALSE(dos::read_lines("MISSING.TXT", got));
  EXPECT_FALSE(dos::read_lines("PARTS", got));  // a folder is not a text
}

// write_file replaces Drw1.dgn under its existing spelling rather than adding DRW1.DGN, refuses a
// folder or a missing folder, and leaves no ".dmtmp" entry behind.
TEST_F(DosDir, WritesReplaceWholeFilesOnly) {
  ASSERT_TRUE(dos::write_file("parts\\drw1.dgn", {'n', 'e', 'w'}));
  EXPECT_EQ(slurp(dir / "Parts" / "Drw1.dgn"), "new");  // the existing name, not a new one
  EXPECT_FALSE(fs::exists(dir / "Parts" / "DRW1.DGN"));
  EXPECT_FALSE(dos::write_file("PARTS", {'x'}));         // a folder is never replaced
  EXPECT_FALSE(dos::write_file("NODIR\\X.DGN", {'x'}));  // no such folder
  EXPECT_TRUE(fs::is_directory(dir / "Parts"));
  for (const auto& e : fs::directory_iterator(dir / "Parts"))
    EXPECT_EQ(e.path().filename().string().rfind(".dmtmp", 0), std::string::npos) << e.path();
}

TEST_F(DosDir, FailedWriteLeavesTheOldFile) {
  // A file size limit makes the write fail part-way, even for a privileged user.
  put(dir / "KEEP.DGN", "old contents");
  // A 4-byte size limit makes the 1000-byte write fail; SIGXFSZ is ignored so the write returns an
  // error instead of killing the test process.
  struct rlimit old_lim;
  getrlimit(RLIMIT_FSIZE, &old_lim);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old_lim;
  lim.rlim_cur = 4;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
  const bool wrote = dos::write_file("KEEP.DGN", std::vector<uint8_t>(1000, 'x'));
  // Limit and handler are restored before any check, so the test's own output and slurp are not
  // cut short by the limit.
  setrlimit(RLIMIT_FSIZE, &old_lim);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(slurp(dir / "KEEP.DGN"), "old contents");
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().rfind(".dmtmp", 0), std::string::npos) << e.path();
}

TEST_F(DosDir, ReadOnlyFolderRefusesTheWrite) {
  // A privileged user can write into a folder with mode 0555, so the refusal could not be
  // observed.
  if (geteuid() == 0) GTEST_SKIP() << "a privileged user writes into read-only folders";
  put(dir / "Parts" / "Sub" / "KEEP.DGN", "old");
  chmod((dir / "Parts" / "Sub").c_str(), 0555);
  EXPECT_FALSE(dos::write_file("PARTS\\SUB\\KEEP.DGN", {'n'}));
  // Write permission comes back before the check so that TearDown's remove_all can delete the
  // folder's contents.
  chmod((dir / "Parts" / "Sub").c_str(), 0755);
  EXPECT_EQ(slurp(dir / "Parts" / "Sub" / "KEEP.DGN"), "old");
}

TEST_F(DosDir, RemoveAndRename) {
  // Both names resolve case-blind; the second remove fails because the file is already gone, and a
  // folder is never removed as a file.
  EXPECT_TRUE(dos::rename_file("noext", "PARTS\\MOVED"));
  EXPECT_TRUE(fs::exists(dir / "Parts" / "MOVED"));
  EXPECT_TRUE(dos::remove_file("parts\\moved"));
  EXPECT_FALSE(dos::remove_file("parts\\moved"));
  EXPECT_FALSE(dos::remove_file("PARTS"));
}
}  // namespace

namespace {
// Sorted names in d that begin with temp_prefix(), so comparisons do not depend on the order of
// directory entries.
std::vector<std::string> temporaries(const fs::path& d) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(d)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(dos::temp_prefix(), 0) == 0) out.push_back(n);
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(DosDir, WriteProtectedFilesAreNeverReplaced) {
  // The mode bits say what the user meant, also for a privileged user who could write anyway.
  const struct {
    mode_t mode;
    bool replaced;
  } cases[] = {{0444, false}, {0400, false}, {0555, false}, {0644, true}, {0200, true}};
  for (const auto& c : cases) {
    put(dir / "KEEP.DGN", "old");
    ASSERT_EQ(chmod((dir / "KEEP.DGN").c_str(), c.mode), 0);
    EXPECT_EQ(dos::write_file("KEEP.DGN", {'n', 'e', 'w'}), c.replaced) << std::oct << c.mode;
    // Mode 0644 is set again before reading, because 0200 leaves the file unreadable to its
    // unprivileged owner.
    chmod((dir / "KEEP.DGN").c_str(), 0644);
    EXPECT_EQ(slurp(dir / "KEEP.DGN"), c.replaced ? "new" : "old") << std::oct << c.mode;
    EXPECT_EQ(fs::status(dir / "KEEP.DGN").permissions(), fs::perms(0644)) << std::oct << c.mode;
    EXPECT_TRUE(temporaries(dir).empty());
  }
}

TEST_F(DosDir, KilledSavesAreTidiedByTheNextSaveAndAtStart) {
  put(dir / "BIG.DGN", "old");
  // A save killed part-way: the file size limit's signal ends the child in the middle of it.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of SIGXFSZ ends the child, so the save stops part-way and leaves its
    // temporary; _exit is reached only if the write was not killed, and it skips the test
    // framework's exit handlers.
    std::signal(SIGXFSZ, SIG_DFL);
    struct rlimit lim {
      4096, 4096
    };
    setrlimit(RLIMIT_FSIZE, &lim);
    dos::write_file("BIG.DGN", std::vector<uint8_t>(100000, 'x'));
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = temporaries(dir);
  ASSERT_EQ(left.size(), 1u);
  // A temporary's name begins with the prefix, the writing process's id and a dot, and ends with
  // "." plus the real name, which the last eight characters check.
  const std::string dead = dos::temp_prefix() + std::to_string(child) + ".";
  EXPECT_EQ(left[0].rfind(dead, 0), 0u) << left[0];
  EXPECT_EQ(left[0].substr(left[0].size() - 8), ".BIG.DGN") << left[0];
  EXPECT_EQ(slurp(dir / "BIG.DGN"), "old");

  // Beside it: one of the same dead save for another file, and one of a save still running.
  const std::string other = dead + "abcdef.OTHER.DGN";
  const std::string running = dos::temp_prefix() + std::to_string(getpid()) + ".abcdef.BIG.DGN";
  put(dir / other, "o");
  put(dir / running, "r");
  // The next save of BIG.DGN removes only the dead process's temporary for that same file; the one
  // for OTHER.DGN and the one under this process's live id stay.
  ASSERT_TRUE(dos::write_file("big.dgn", {'n'}));
  std::vector<std::string> kept{other, running};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(temporaries(dir), kept);
  // clear_stale_saves("") tidies the working folder and removes every temporary of an ended
  // process, keeping only the live one.
  dos::clear_stale_saves("");
  EXPECT_EQ(temporaries(dir), std::vector<std::string>{running});
  fs::remove(dir / running);
}

// With drive C: at dir and PARTS as the current folder: the names that do not end up where DOS
// would put them, printed; their count.
int names_outside_the_drive(const fs::path& dir) {
  // Drive C is rooted at dir and the working folder is Parts; results pass through
  // weakly_canonical(absolute()) so names that still contain ".." compare with the folders they
  // land on.
  setenv("DRAFTMILL_DRIVE_C", dir.c_str(), 1);
  fs::current_path(dir / "Parts");
  const struct {
    const char* name;
    fs::path want;
  } cases[] = {
      {"C:\\..\\..\\..\\X", dir / "X"},
      {"\\..\\X.DGN", dir / "X.DGN"},
      {"..\\..\\..\\README", dir / "readme"},
      {"SUB\\..\\..\\..\\NOEXT", dir / "NOEXT"},
      {"C:\\PARTS\\..\\..\\PARTS\\DRW1.DGN", dir / "Parts" / "Drw1.dgn"},
      {"..", dir},
  };
  int wrong = 0;
  for (const auto& c : cases) {
    const fs::path got = fs::weakly_canonical(fs::absolute(dos::host_path(c.name)));
    if (got != c.want) {
      // The faulty name goes to stderr so it appears in the death test's output.
      std::fprintf(stderr, "%s -> %s\n", c.name, got.c_str());
      ++wrong;
    }
  }
  // CD .. at the root stays there.
  if (!dos::change_dir("..") || fs::current_path() != dir) ++wrong;
  // The first CD .. leaves Parts for dir, which is the root; this second one has to stay there,
  // with current_dir reading "C:\".
  dos::change_dir("..");
  if (fs::current_path() != dir || dos::current_dir() != "C:\\") ++wrong;
  return wrong;
}

TEST_F(DosDir, TypedNamesNeverLeaveTheDrive) {
  // The drive root is fixed at the first name resolved: a fresh process gets its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const int wrong = names_outside_the_drive(dir);
        fs::current_path(old);
        fs::remove_all(dir);
        std::exit(wrong);
      },
      ::testing::ExitedWithCode(0), "");
}
}  // namespace

TEST_F(DosDir, StartTidiesEveryFolderSavesGoTo) {
  // The number of a process that has ended, for the temporaries of its killed saves.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) _exit(0);
  ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
  fs::create_directory(dir / "CAMCFG");
  fs::create_directory(dir / "Drawings");
  fs::create_directory(dir / "Dxf");
  fs::create_directory(dir / "Elsewhere");
  put(dir / "MENU.INI", "DRAW=C:" + upper_dos(dir / "Drawings").substr(2) + "\\\r\nACAD=DXF\\\r\n");
  const std::string dead = dos::temp_prefix() + std::to_string(gone) + ".abcdef.X";
  const std::string live = dos::temp_prefix() + std::to_string(getpid()) + ".abcdef.X";
  for (const char* sub : {"CAMCFG", "Drawings", "Dxf", "Elsewhere"}) {
    put(dir / sub / dead, "d");
    put(dir / sub / live, "l");
  }
  // The temporaries of the ended process are removed from CAMCFG and from both folders MENU.INI
  // names, while the live process's temporaries stay.
  dos::clear_stale_saves_at_start();
  for (const char* sub : {"CAMCFG", "Drawings", "Dxf"})
    EXPECT_EQ(temporaries(dir / sub), std::vector<std::string>{live}) << sub;
  // A folder no program saves into is not the programs' to tidy.
  EXPECT_EQ(temporaries(dir / "Elsewhere").size(), 2u);
  std::string value;
  // menu_ini_value returns the text after "=" as written, backslash included, and returns false
  // for a key that is not there.
  EXPECT_TRUE(dos::menu_ini_value("ACAD", value));
  EXPECT_EQ(value, "DXF\\");
  EXPECT_FALSE(dos::menu_ini_value("DGN", value));
}

// Pipes, devices and folders named as a file are refused at once, never waited on; a name with
// a NUL byte inside names no file.
TEST_F(DosDir, OnlyRegularFilesAreReadAndNamesHoldNoNul) {
  ASSERT_EQ(mkfifo((dir / "PIPE").c_str(), 0666), 0);
  for (const char* name : {"PIPE", "PARTS", "/dev/null", "/dev/zero"}) {
    // out starts non-empty so the test can see that a refused read_file leaves it empty.
    std::vector<uint8_t> out{1};
    EXPECT_FALSE(dos::read_file(name, out)) << name;
    EXPECT_TRUE(out.empty()) << name;
    EXPECT_FALSE(dos::readable_file(name)) << name;
    std::vector<std::string> lines;
    EXPECT_FALSE(dos::read_lines(name, lines)) << name;
  }
  EXPECT_TRUE(dos::readable_file("parts\\drw1.dgn"));
  // A pipe nobody reads takes no save.
  EXPECT_FALSE(dos::write_file("PIPE", {'x'}));
  // NUL bytes and blanks after a name are padding and are dropped; a NUL at the start or in the
  // middle makes the name name no file at all.
  const struct {
    std::string name;
    bool named;
  } names[] = {
      {std::string("README\0\0  ", 10), true},
      {std::string("README \0", 8), true},
      {std::string("READ\0ME", 7), false},
      {std::string("\0README", 7), false},
  };
  for (const auto& c : names) {
    EXPECT_EQ(dos::host_path(c.name), c.named ? "readme" : "") << c.name.size();
    EXPECT_EQ(dos::exists(c.name), c.named) << c.name.size();
  }
  // The name is refused whole, so no file is created under the part before the NUL.
  EXPECT_FALSE(dos::write_file(std::string("NEW\0.DGN", 8), {'x'}));
  EXPECT_FALSE(fs::exists(dir / "NEW"));
}
