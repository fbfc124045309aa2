// Lathe roughing of generated turned profiles, drawn at any angle and anywhere with pieces
// stored either way round, cut with each kind of tool and judged on its own: no move sweeps the
// tool into the part, the stock the tool can reach is removed, and a refusal only where the
// tool reaches none of it. A failure names its seed and family; DRAFTMILL_SEED and
// DRAFTMILL_CASES rerun it alone or run many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "harness.h"
#include "tests/support/generated.h"

namespace {
using lathegen::generated_case;
using lathegen::Outcome;
using lathegen::Tool;

// `hollows`: profiles with hollows in the floor, each case cut with the tool its seed picks.
void run_family(Tool kind, std::uint64_t fixed_seed, bool hollows = false) {
  const int cases = testsupport::generated_cases(60, 3);
  const std::uint64_t seed0 = testsupport::generated_seed(fixed_seed);
  // Every case is judged, so that a long run counts its failures; the first few are told whole.
  // The seeds of the others are listed, so that each can be rerun alone.
  int failed = 0;
  std::string others;
  for (int k = 0; k < cases; ++k) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
    const Tool tool = hollows ? static_cast<Tool>(seed % 5) : kind;
    const Outcome o = generated_case(seed, tool, 0.015, hollows);
    if (o.findings.empty()) continue;
    if (++failed > 5) {
      others += " " + std::to_string(seed);
      continue;
    }
    std::string text;
    for (const std::string& f : o.findings) text += "\n  " + f;
    ADD_FAILURE() << "seed " << seed << " (" << o.family << ")" << text;
  }
  EXPECT_EQ(failed, 0) << "of " << cases << " cases from seed " << seed0
                       << (others.empty() ? "" : "; also failing:" + others);
}

TEST(LatheGenerated, Insert80) { run_family(Tool::insert80, 80000); }
TEST(LatheGenerated, Insert55) { run_family(Tool::insert55, 55000); }
TEST(LatheGenerated, Insert35) { run_family(Tool::insert35, 35000); }
TEST(LatheGenerated, Groover) { run_family(Tool::groover, 3000); }
TEST(LatheGenerated, RoundInsert) { run_family(Tool::round, 4000); }
TEST(LatheGenerated, Hollows) { run_family(Tool::insert80, 6000, true); }

}  // namespace
