// Input scripts: the line forms, and replay through the keyboard, mouse and COM1 services.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/video.h"

namespace {
using script::Kind;

void load_text(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream err;
  auto ev = script::parse(in, err);
  script::queue().assign(ev.begin(), ev.end());
}

// Names that a death-test child, which runs the test again in a new process, shares.
std::string temp_path(const std::string& name) {
  if (!std::getenv("DM_SCRIPT_TEST_ID")) setenv("DM_SCRIPT_TEST_ID", std::to_string(::getpid()).c_str(), 1);
  return (std::filesystem::temp_directory_path() /
          ("dm_script_" + std::string(std::getenv("DM_SCRIPT_TEST_ID")) + "_" + name))
      .string();
}

std::string read_text(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}
}  // namespace

TEST(ScriptParse, EachLineKind) {
  struct Case {
    const char* line;
    Kind kind;
    int a, b, c;
    std::string text;
  } cases[] = {
      {"key 65", Kind::Key, 65, 0, 0, ""},
      {"key enter", Kind::Key, 13, 0, 0, ""},
      {"key ESC", Kind::Key, 27, 0, 0, ""},
      {"key bs", Kind::Key, 8, 0, 0, ""},
      {"key tab", Kind::Key, 9, 0, 0, ""},
      {"key space", Kind::Key, 32, 0, 0, ""},
      {"key ctrl-a", Kind::Key, 1, 0, 0, ""},
      {"key ctrl-z", Kind::Key, 26, 0, 0, ""},
      {"ext 59", Kind::Ext, 59, 0, 0, ""},
      {"ext f1", Kind::Ext, 59, 0, 0, ""},
      {"ext f10", Kind::Ext, 68, 0, 0, ""},
      {"ext home", Kind::Ext, 71, 0, 0, ""},
      {"ext up", Kind::Ext, 72, 0, 0, ""},
      {"ext pgup", Kind::Ext, 73, 0, 0, ""},
      {"ext left", Kind::Ext, 75, 0, 0, ""},
      {"ext right", Kind::Ext, 77, 0, 0, ""},
      {"ext end", Kind::Ext, 79, 0, 0, ""},
      {"ext down", Kind::Ext, 80, 0, 0, ""},
      {"ext pgdn", Kind::Ext, 81, 0, 0, ""},
      {"ext ins", Kind::Ext, 82, 0, 0, ""},
      {"ext del", Kind::Ext, 83, 0, 0, ""},
      {"ext alt-a", Kind::Ext, 30, 0, 0, ""},
      {"ext alt-q", Kind::Ext, 16, 0, 0, ""},
      {"ext alt-m", Kind::Ext, 50, 0, 0, ""},
      {"ext alt-z", Kind::Ext, 44, 0, 0, ""},
      {"mouse 50 -30", Kind::Mouse, 50, -30, 0, ""},
      {"press 1", Kind::Press, 1, 0, 0, ""},
      {"release 3", Kind::Release, 3, 0, 0, ""},
      {"tablet 16383 0 2", Kind::Tablet, 16383, 0, 2, ""},
      {"clock 23:59", Kind::Clock, 23 * 3600 + 59 * 60, 0, 0, ""},
      {"clock 07:05:09", Kind::Clock, 7 * 3600 + 5 * 60 + 9, 0, 0, ""},
      {"screen out/first.png", Kind::Screen, 0, 0, 0, "out/first.png"},
      {"cells  my cells.txt \r", Kind::Cells, 0, 0, 0, "my cells.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<script::Event> out;
    std::string err;
    ASSERT_TRUE(script::parse_line(c.line, 7, out, err)) << err;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].kind, c.kind);
    EXPECT_EQ(out[0].line, 7);
    EXPECT_EQ(out[0].a, c.a);
    EXPECT_EQ(out[0].b, c.b);
    EXPECT_EQ(out[0].c, c.c);
    if (!c.text.empty()) { EXPECT_EQ(out[0].text, c.text); }
  }
}

TEST(ScriptParse, TypeGivesOneKeyPerCharacter) {
  std::vector<script::Event> out;
  std::string err;
  ASSERT_TRUE(script::parse_line("type  a B\u00e9", 1, out, err)) << err;  // blanks after the first count
  std::vector<int> want = {' ', 'a', ' ', 'B', 0x82};
  ASSERT_EQ(out.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(out[i].kind, Kind::Key);
    EXPECT_EQ(out[i].a, want[i]);
  }
}

TEST(ScriptParse, BlankCommentAndMalformedLines) {
  const char* skipped[] = {"", "   ", "# a comment", "  # indented comment"};
  for (const char* l : skipped) {
    std::vector<script::Event> out;
    std::string err;
    EXPECT_TRUE(script::parse_line(l, 1, out, err)) << l;
    EXPECT_TRUE(out.empty()) << l;
  }
  const char* bad[] = {"key",
                       "key 0",
                       "key 256",
                       "key ctrl-1",
                       "key enter esc",
                       "ext f11",
                       "ext alt-1",
                       "ext sideways",
                       "mouse 5",
                       "mouse a b",
                       "mouse 40000 0",
                       "press 0",
                       "press 4",
                       "release",
                       "tablet 1 2",
                       "tablet -1 0 0",
                       "tablet 0 16384 0",
                       "tablet 0 0 5",
                       "clock 24:00",
                       "clock 12:60",
                       "clock 1:30",
                       "clock 12:30:61",
                       "clock 12:30:00:00",
                       "screen",
                       "cells   ",
                       "type",
                       "type ",
                       "type \u20ac",
                       "jump 3",
                       "Key65"};
  for (const char* l : bad) {
    std::vector<script::Event> out;
    std::string err;
    EXPECT_FALSE(script::parse_line(l, 1, out, err)) << l;
    EXPECT_FALSE(err.empty()) << l;
  }
  // A whole script: malformed lines are reported with their numbers and the rest stays.
  std::istringstream in("key 65\nkey nonsense\n\n# note\nmouse 1\next f2\n");
  std::ostringstream err;
  auto ev = script::parse(in, err);
  ASSERT_EQ(ev.size(), 2u);
  EXPECT_EQ(ev[0].line, 1);
  EXPECT_EQ(ev[1].line, 6);
  EXPECT_NE(err.str().find("script line 2: "), std::string::npos) << err.str();
  EXPECT_NE(err.str().find("script line 5: "), std::string::npos) << err.str();
}

TEST(ScriptParse, TabletPacket) {
  struct Case {
    int x, y, s;
    uint8_t bytes[5];
  } cases[] = {
      {16383, 0, 0, {0x98, 0x7F, 0x7F, 0x00, 0x00}},
      {0x290, 0x1A0, 2, {0x9A, 0x10, 0x05, 0x20, 0x03}},
      {1, 16383, 4, {0x9C, 0x01, 0x00, 0x7F, 0x7F}},
  };
  for (const auto& c : cases) {
    script::Event e{Kind::Tablet, 1, c.x, c.y, c.s, {}};
    uint8_t p[5];
    script::tablet_packet(e, p);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p[i], c.bytes[i]) << c.x << " byte " << i;
  }
}

// One script with every kind of event, read the way the programs read: the keyboard poll takes
// keys and hands mouse and tablet lines to their devices in order; dumps happen when reached.
TEST(ScriptReplay, MixedEventsKeepTheirOrder) {
  int16_t buttons;
  mouse::reset(buttons);
  serial::init(0xEB);
  std::string png = temp_path("mid.png"), cells = temp_path("mid.txt");
  QSMODE(16);
  load_text(
      "key 65\n"
      "mouse 50 30\n"
      "press 1\n"
      "ext f1\n"
      "tablet 656 416 2\n"
      "clock 10:20:30\n"
      "screen " +
      png +
      "\n"
      "cells " +
      cells +
      "\n"
      "release 1\n"
      "type hi\n");
  int16_t ch, scan;
  ASSERT_TRUE(dos::read_key_nowait(ch, scan));
  EXPECT_EQ(ch, 65);
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));  // the motion goes to the mouse driver
  int16_t dx, dy;
  mouse::motion(dx, dy);
  EXPECT_EQ(dx, 50);
  EXPECT_EQ(dy, 30);
  mouse::motion(dx, dy);  // counters clear on read
  EXPECT_EQ(dx, 0);
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));
  EXPECT_EQ(mouse::buttons(), 1);
  EXPECT_EQ(mouse::press_count(0), 1);
  EXPECT_EQ(mouse::press_count(0), 0);
  uint8_t b;
  EXPECT_FALSE(serial::receive(b));  // the packet comes after the F1 key
  ASSERT_TRUE(dos::read_key_nowait(ch, scan));
  EXPECT_EQ(ch, 0);
  EXPECT_EQ(scan, 59);
  QCMOV(0, 24);
  QTYPE('Z', 7);                                 // drawn before the dump is reached
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));  // the packet goes into the COM1 buffer
  EXPECT_FALSE(std::filesystem::exists(png));
  const uint8_t packet[5] = {0x9A, 0x10, 0x05, 0x20, 0x03};
  for (uint8_t want : packet) {
    ASSERT_TRUE(serial::receive(b));  // the packet's own bytes: no dump in the middle of it
    EXPECT_EQ(b, want);
  }
  EXPECT_FALSE(std::filesystem::exists(png));
  EXPECT_FALSE(serial::receive(b));  // the next request after the whole packet: dumps act here
  EXPECT_TRUE(std::filesystem::exists(png));
  EXPECT_EQ(read_text(cells).substr(0, 1), "Z");
  EXPECT_EQ(mouse::buttons(), 1);
  EXPECT_FALSE(dos::read_key_nowait(ch, scan));  // the release
  int16_t h, m, s, hs;
  QTIME(h, m, s, hs);
  EXPECT_EQ(h * 10000 + m * 100 + s, 102030);
  EXPECT_EQ(mouse::buttons(), 0);
  int16_t flag, key;
  QINKEY(flag, key);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(key, 'h');
  ASSERT_TRUE(dos::read_key_nowait(ch, scan));
  EXPECT_EQ(ch, 'i');
  EXPECT_TRUE(script::queue().empty());
  std::filesystem::remove(png);
  std::filesystem::remove(cells);
}

// A dump after tablet packets shows what the program made of the last one: it acts at the next
// input request after the whole packet, never between the packet's bytes.
TEST(ScriptReplay, DumpAfterATabletPacketWaitsForTheWholePacket) {
  int16_t buttons;
  mouse::reset(buttons);
  serial::init(0xEB);
  const std::string cells = temp_path("packet.txt");
  const struct {
    const char* packets;
    int count;
  } cases[] = {
      {"tablet 100 200 0\n", 1},
      {"tablet 100 200 1\ntablet 100 200 0\n", 2},
      {"tablet 0 0 2\ntablet 5 5 2\ntablet 5 5 0\n", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.packets);
    QSMODE(16);
    std::filesystem::remove(cells);
    load_text(std::string(c.packets) + "cells " + cells + "\nkey 65\n");
    // Read as the tablet reader does: a key first, then a packet's start and its four bytes.
    for (int n = 0; n < c.count; ++n) {
      int16_t ch = 0, scan = 0;
      ASSERT_FALSE(dos::read_key_nowait(ch, scan));
      uint8_t b = 0;
      ASSERT_TRUE(serial::receive(b));
      EXPECT_GE(b, 0x98);
      for (int i = 1; i < 5; ++i) {
        ASSERT_TRUE(serial::receive(b));
        EXPECT_LT(b, 0x80);
      }
      EXPECT_FALSE(std::filesystem::exists(cells)) << "packet " << n;
    }
    QCMOV(0, 24);
    QTYPE('P', 7);  // what the program made of the packets
    int16_t ch = 0, scan = 0;
    ASSERT_TRUE(dos::read_key_nowait(ch, scan));
    EXPECT_EQ(ch, 65);
    ASSERT_TRUE(std::filesystem::exists(cells));
    EXPECT_EQ(read_text(cells).substr(0, 1), "P");
  }
  std::filesystem::remove(cells);
}

// Dump lines name host paths: an absolute one as it stands, a relative one from the folder the
// program started in, wherever the program has gone since.
TEST(ScriptReplay, DumpLinesTakeHostPaths) {
  namespace fs = std::filesystem;
  const std::string rel = "dm_rel_" + std::to_string(::getpid()) + ".txt";
  const std::string rel_host = plat::host_file(rel);
  ASSERT_EQ(rel_host.front(), '/');
  EXPECT_EQ(plat::host_file("/var/x/Shot.PNG"), "/var/x/Shot.PNG");
  const fs::path start = fs::current_path();
  const fs::path dir = temp_path("hostdir");
  fs::create_directories(dir / "elsewhere");
  fs::current_path(dir / "elsewhere");
  EXPECT_EQ(plat::host_file(rel), rel_host);
  QSMODE(16);
  QCMOV(0, 24);
  QTYPE('Q', 7);
  const std::string abs = (dir / "Absolute Dump.txt").string();
  load_text("cells " + abs + "\ncells " + rel + "\nscreen " + (dir / "shot.png").string() + "\nkey 13\n");
  int16_t ch, scan;
  ASSERT_TRUE(dos::read_key_nowait(ch, scan));
  fs::current_path(start);
  EXPECT_EQ(read_text(abs).substr(0, 1), "Q");
  EXPECT_EQ(read_text(rel_host).substr(0, 1), "Q");
  EXPECT_TRUE(fs::exists(dir / "shot.png"));
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / rel));
  fs::remove(rel_host);
  fs::remove_all(dir);
}

TEST(ScriptReplay, QinkeySkipsWhatIsNotAKey) {
  int16_t buttons;
  mouse::reset(buttons);
  load_text("mouse 3 3\nkey 27\ntablet 1 1 0\next down\n");
  testing::internal::CaptureStderr();
  int16_t flag, key;
  QINKEY(flag, key);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(key, 27);
  QINKEY(flag, key);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(key, 80);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("script line 1: mouse 3 3 skipped: "), std::string::npos) << err;
  EXPECT_NE(err.find("script line 3: tablet 1 1 0 skipped: "), std::string::npos) << err;
  int16_t dx, dy;
  mouse::motion(dx, dy);
  EXPECT_EQ(dx, 0);  // skipped, not applied
}

// Window buttons as the program's polls see them: a press is read as held at least once, however
// soon it was let go, and the release is read after it, so no click is lost and none sticks.
TEST(LiveMouse, EveryPressIsSeenHeldThenReleased) {
  struct Step {
    char what;  // 'd' press, 'u' release, 'r' read the state (want: the bits then)
    int arg;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"click within one poll", {{'d', 1}, {'u', 1}, {'r', 1}, {'r', 0}}},
      {"right click within one poll", {{'d', 2}, {'u', 2}, {'r', 2}, {'r', 0}}},
      {"held across polls", {{'d', 1}, {'r', 1}, {'r', 1}, {'u', 1}, {'r', 0}}},
      {"both buttons clicked at once", {{'d', 1}, {'d', 2}, {'u', 1}, {'u', 2}, {'r', 3}, {'r', 0}}},
      {"one held, the other clicked",
       {{'d', 1}, {'r', 1}, {'d', 2}, {'u', 2}, {'r', 3}, {'r', 1}, {'u', 1}, {'r', 0}}},
      {"pressed again before the first click was read",
       {{'d', 1}, {'u', 1}, {'d', 1}, {'r', 1}, {'r', 1}, {'u', 1}, {'r', 0}}},
  };
  script::queue().clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int16_t n;
    mouse::reset(n);
    int presses = 0;
    for (const auto& s : c.steps) {
      if (s.what == 'r') {
        EXPECT_EQ(mouse::buttons(), s.arg);
      } else {
        video::on_mouse_button(s.arg, s.what == 'd');
        presses += s.what == 'd';
      }
    }
    EXPECT_EQ(mouse::press_count(0) + mouse::press_count(1), presses);
  }
}

// Devices the program has not set up cannot take their events: a fresh process shows it.
TEST(ScriptReplayDeathTest, EventsWithoutTheirDeviceAreSkipped) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto run = [] {
    load_text("press 1\ntablet 5 5 1\nkey 66\n");
    int16_t ch, scan;
    bool got = dos::read_key_nowait(ch, scan);
    std::exit(got && ch == 66 && mouse::buttons() == 0 ? 0 : 1);
  };
  EXPECT_EXIT(run(), testing::ExitedWithCode(0),
              "script line 1: press 1 skipped: the mouse driver is not reset\n"
              "script line 2: tablet 5 5 1 skipped: the serial port is not set up");
}

TEST(ScriptReplayDeathTest, HeadlessRunEndsWithStatus3WhenTheScriptIsUsedUp) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  std::string log = temp_path("events.log"), path = temp_path("script.txt");
  std::filesystem::remove(log);
  {
    std::ofstream f(path);
    f << "key 13\n";
  }
  auto run = [&](bool blocking) {
    setenv("DRAFTMILL_VIDEO", "headless", 1);
    setenv("DRAFTMILL_LOG", log.c_str(), 1);
    setenv("DRAFTMILL_SCRIPT", path.c_str(), 1);
    plat::init("test");
    QSMODE(18);
    QBEEP();
    int16_t flag, key, ch, scan;
    QINKEY(flag, key);
    if (blocking)
      QINKEY(flag, key);
    else
      dos::read_key_nowait(ch, scan);
    std::exit(0);
  };
  EXPECT_EXIT(run(true), testing::ExitedWithCode(3), "input script ended");
  EXPECT_EQ(read_text(log), "mode 18\nbeep\nexit 3\n");
  std::filesystem::remove(log);
  EXPECT_EXIT(run(false), testing::ExitedWithCode(3), "input script ended");
  EXPECT_EQ(read_text(log), "mode 18\nbeep\nexit 3\n");
  std::filesystem::remove(log);
  std::filesystem::remove(path);
}

TEST(Serial, NoDeviceNeverBlocks) {
  unsetenv("DRAFTMILL_COM1");
  serial::init(0xEB);
  script::queue().clear();
  uint8_t b;
  EXPECT_FALSE(serial::receive(b));
  EXPECT_FALSE(serial::send(0x63));
}

// A pseudo-terminal stands in for the tablet's serial line: bytes written at the far end are
// received, and a silent line times out.
TEST(Serial, DeviceLineSettingsAndTimeout) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  setenv("DRAFTMILL_COM1", ptsname(master), 1);
  script::queue().clear();
  serial::init(0xEB);
  unsetenv("DRAFTMILL_COM1");
  const uint8_t packet[5] = {0x98, 0x7F, 0x7F, 0x00, 0x00};
  ASSERT_EQ(write(master, packet, 5), 5);
  uint8_t b;
  for (uint8_t want : packet) {
    ASSERT_TRUE(serial::receive(b));
    EXPECT_EQ(b, want);
  }
  EXPECT_FALSE(serial::receive(b));
  EXPECT_TRUE(serial::send(0x51));
  uint8_t got = 0;
  ASSERT_EQ(read(master, &got, 1), 1);
  EXPECT_EQ(got, 0x51);
  serial::init(0xEB);  // without DRAFTMILL_COM1 the port closes again
  close(master);
}
