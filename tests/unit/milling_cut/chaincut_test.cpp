// Chain cutting from scripted picks: the blocks it writes, the pick list it leaves, the chain state.
#include "machining/chaincut.h"

#include "mill_fixture.h"

using namespace milltest;

namespace {
class ChainCut : public MillTest {};
}  // namespace

TEST_F(ChainCut, RectangleForwardProbe) {
  draw({line(0, 0, 20, 0), line(20, 0, 20, 10), line(20, 10, 0, 10), line(0, 10, 0, 0)});
  open_job("CAM-1.CFG");
  pick(10, 0);     // the bottom line
  pick(18, 0);     // direction: towards (20, 0)
  feed("key 93");  // ']' cut to the end
  int16_t ir = -5;
  CHAINCUT("auto", ir);
  EXPECT_EQ(ir, 0);
  for (auto& l : finish()) std::printf("%s\n", l.c_str());
}
