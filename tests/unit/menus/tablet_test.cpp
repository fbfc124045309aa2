// Serial tablet packets as they come off the line, noise and silences included.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>

#include "core/mouse.h"
#include "core/records.h"

namespace {

// One feed of keyboard keys, received bytes and receive time-outs, taken in order.
struct Feed {
  enum Kind { KEY, BYTE, TIMEOUT };
  struct Item {
    Kind kind;
    int value;
  };
  static std::deque<Item> items;
  static constexpr int16_t END = -99;  // key reported once the feed is used up

  static bool key(int16_t& k) {
    if (items.empty()) {
      k = END;
      return true;
    }
    if (items.front().kind != KEY) return false;
    k = static_cast<int16_t>(items.front().value);
    items.pop_front();
    return true;
  }
  static bool byte(uint8_t& b) {
    if (items.empty() || items.front().kind == KEY) return false;
    Item it = items.front();
    items.pop_front();
    if (it.kind == TIMEOUT) return false;
    b = static_cast<uint8_t>(it.value);
    return true;
  }
};
std::deque<Feed::Item> Feed::items;

class Tablet : public ::testing::Test {
 protected:
  void SetUp() override {
    Feed::items.clear();
    DIGSRC = DigSource{Feed::key, Feed::byte};
    CONFIG.ITBLT = DEV_SUMMA12;
    CONFIG.IKURTA = 0;
    DIGPOS = DigPosRec{};
  }
  void TearDown() override {
    DIGSRC = DIGSRC_DEFAULT();
    CONFIG = ConfigRec{};
  }
  static void bytes(std::initializer_list<int> bs) {
    for (int b : bs) Feed::items.push_back({Feed::BYTE, b});
  }
  static void key(int k) { Feed::items.push_back({Feed::KEY, k}); }
  static void timeout() { Feed::items.push_back({Feed::TIMEOUT, 0}); }

  struct Event {
    int16_t but, x, y, iret;
  };
  static Event read(int16_t x0 = 11, int16_t y0 = 22) {
    Event e{0, x0, y0, 0};
    DIGREAD(e.but, e.x, e.y, e.iret);
    return e;
  }
};

TEST_F(Tablet, PositionWithoutButton) {
  bytes({0x98, 0x7F, 0x7F, 0x00, 0x00});
  Event e = read();
  EXPECT_EQ(e.but, 0);
  EXPECT_EQ(e.x, 16383);
  EXPECT_EQ(e.y, 0);
  EXPECT_EQ(e.iret, 0);
  EXPECT_EQ(DIGPOS.IDIGX, 16383);
  EXPECT_EQ(DIGPOS.IDIGY, 0);
}

TEST_F(Tablet, TurnedTablet) {
  CONFIG.ITBLT = DEV_SUMMA9;
  bytes({0x98, 0x7F, 0x7F, 0x00, 0x00});
  Event e = read();
  EXPECT_EQ(e.x, 0);
  EXPECT_EQ(e.y, (3048 - 16383) * 2);
  bytes({0x98, 0x00, 0x00, 0x0A, 0x00});  // X 0, Y 10
  e = read();
  EXPECT_EQ(e.x, 13);
  EXPECT_EQ(e.y, 6096);
}

TEST_F(Tablet, ButtonReportedAtReleasePosition) {
  bytes({0x9A, 0x10, 0x05, 0x20, 0x03});
  // held: nothing is reported yet, so the end of the feed comes first
  Event e = read();
  EXPECT_EQ(e.but, Feed::END);
  bytes({0x9A, 0x10, 0x05, 0x20, 0x03, 0x9A, 0x11, 0x05, 0x20, 0x03, 0x98, 0x01, 0x02, 0x03, 0x04});
  e = read();
  EXPECT_EQ(e.but, 2);
  EXPECT_EQ(e.x, 2 * 128 + 1);
  EXPECT_EQ(e.y, 4 * 128 + 3);
  EXPECT_EQ(e.iret, 0);
}

TEST_F(Tablet, ThirdAndFourthButtonsCarryStatuses) {
  const struct {
    int status, but, iret;
  } cases[] = {{0x99, 1, 0}, {0x9B, 3, 93}, {0x9C, 4, 13}, {0xD8, 0, 0}};
  for (const auto& c : cases) {
    bytes({c.status, 0, 0, 0, 0, 0x98, 5, 0, 6, 0});
    Event e = read();
    EXPECT_EQ(e.but, c.but) << c.status;
    EXPECT_EQ(e.iret, c.iret) << c.status;
    if (c.status == 0xD8) {
      EXPECT_EQ(e.x, 0);  // D8h is the plain no-button status: its own packet is reported
    } else {
      EXPECT_EQ(e.x, 5);
      EXPECT_EQ(e.y, 6);
    }
    Feed::items.clear();
  }
}

TEST_F(Tablet, NoiseNeverBecomesAKey) {
  // Statuses this tablet never sends would give button values 5 to 63 ('.', Ctrl-Q, Ctrl-S...).
  for (int status : {0x80, 0x97, 0x9D, 0xA6, 0xB1, 0xB3, 0xD7, 0xD9, 0xFF}) { bytes({status, 1, 1, 1, 1}); }
  bytes({0x03, 0x41, 0x7F});              // loose bytes between packets
  bytes({0x98, 0x81, 0x00, 0x00, 0x00});  // a data byte with bit 7 set
  bytes({0x98, 0x02, 0x00, 0x03, 0x00});
  Event e = read();
  EXPECT_EQ(e.but, 0);
  EXPECT_EQ(e.x, 2);
  EXPECT_EQ(e.y, 3);
}

TEST_F(Tablet, TimeoutInsideAPacketDropsIt) {
  bytes({0x98, 0x05});
  timeout();
  bytes({0x00, 0x00, 0x98, 0x07, 0x00, 0x08, 0x00});
  Event e = read();
  EXPECT_EQ(e.x, 7);
  EXPECT_EQ(e.y, 8);
}

TEST_F(Tablet, KeysComeAtOnce) {
  // silent tablet: the key is there without any packet
  key('A');
  Event e = read(100, 200);
  EXPECT_EQ(e.but, 'A');
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 200);
  EXPECT_EQ(e.iret, 0);
  // a button held down does not hold the keyboard back
  bytes({0x99, 0, 0, 0, 0});
  key(13);
  e = read();
  EXPECT_EQ(e.but, 13);
}

TEST_F(Tablet, LocatorPassesTheSerialEvent) {
  bytes({0x9B, 0, 0, 0, 0, 0x98, 0x10, 0x00, 0x20, 0x00});
  int16_t ie = 0, but = 0, iret = 0;
  float x = 1.0f, y = 2.0f;
  GETLOC(ie, but, x, y, iret);
  EXPECT_EQ(ie, 1);
  EXPECT_EQ(but, 3);
  EXPECT_EQ(iret, 93);
  EXPECT_EQ(x, 16.0f);
  EXPECT_EQ(y, 32.0f);
}

}  // namespace
