// The one reset of the global records: what it brings back and what it must not leave behind.
#include <gtest/gtest.h>

#include <vector>

#include "core/endindex.h"
#include "core/globals.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/picklist.h"
#include "core/records.h"
#include "platform/fields.h"

namespace {
Eva line(float x1, float y1, float x2, float y2) {
  Eva e{};
  EV(e, 1) = x1, EV(e, 2) = y1, EV(e, 4) = x2, EV(e, 5) = y2, EV(e, 7) = ENT_LINE, EV(e, 10) = 1.0f;
  return e;
}
}  // namespace

TEST(GlobalReset, DrawingMenuAndPickStateAsAtLoad) {
  globals::reset();
  SETENT(1, line(0, 0, 5, 0));
  ENTDAT.NUMENT = 1;
  TXTDAT.NUMTXT = 3;
  fld::set_text(PATHDIR.DRWNAME, "PART.DGN");
  fld::set_text(MENUPATH.MENUKEYS, "]Q37");
  MENUBAR = 6;
  PICKLIST(PL_ADDHIDDEN, 1, 0.0f, 0.0f);
  SLCTPTR.CLOSYN = 'Y';
  CONFIG.ISCRN = 18;
  globals::reset();
  EXPECT_EQ(ENTDAT.NUMENT, 0);
  EXPECT_EQ(TXTDAT.NUMTXT, 0);
  Eva e{};
  GETENT(1, e);
  EXPECT_EQ(e, Eva{});
  EXPECT_EQ(std::string(PATHDIR.DRWNAME.begin(), PATHDIR.DRWNAME.end()), std::string(60, ' '));
  EXPECT_EQ(std::string(MENUPATH.MENUKEYS, 10), std::string(10, ' '));
  EXPECT_EQ(MENUBAR, 1);
  EXPECT_EQ(PICKBLK.NUMPICK, 0);
  EXPECT_EQ(SLCTPTR.CLOSYN, 'N');
  EXPECT_EQ(CONFIG.ISCRN, 16);
  EXPECT_EQ(CONFIG.MAXENT, MEMENT);
}

TEST(GlobalReset, EndIndexForgetsTheRecordsThatWent) {
  // The chain routines ask the end index; records the reset cleared must not be found again.
  globals::reset();
  SETENT(1, line(0, 0, 5, 0));
  ENTDAT.NUMENT = 1;
  std::vector<int16_t> found;
  endindex::near(5.0f, 0.0f, 0.0f, 0.001f, ENTDAT.NUMENT, found);
  ASSERT_EQ(found, std::vector<int16_t>{1});
  globals::reset();
  ENTDAT.NUMENT = 1;
  endindex::near(5.0f, 0.0f, 0.0f, 0.001f, ENTDAT.NUMENT, found);
  EXPECT_TRUE(found.empty());
}
