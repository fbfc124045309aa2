// Lathe roughing of generated turned profiles, drawn at any angle and anywhere with pieces
// stored either way round, cut with each kind of tool and judged on its own: no move sweeps the
// tool into the part, the stock the tool can reach is removed, and a refusal only where the
// tool reaches none of it. A failure names its seed and family; DRAFTMILL_SEED and
// DRAFTMILL_CASES rerun it alone or run many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "harness.h"
#include "tests/support/generated.h"

namespace {
using lathegen::Tool;

struct Outcome {
  std::string family;
  lathejudge::Findings findings;
};

Outcome one(std::uint64_t seed, Tool kind) {
  lathegen::Gen g(seed);
  const lathegen::Profile prof = lathegen::profile(g);
  const std::vector<lathejudge::Piece> tool = lathegen::tool(kind, g);
  // A round insert cuts no deeper than its radius; the others take any depth of cut.
  const double distance = g.uniform(0.3, kind == Tool::round ? std::min(2.5, tool[0].r) : 2.5);
  lathegen::Placement at;
  at.angle = g.uniform(-lathegen::kPi, lathegen::kPi);
  at.dx = g.uniform(-50.0, 50.0);
  at.dy = g.uniform(-50.0, 50.0);
  const lathegen::Run run = lathegen::rough(prof, tool, distance, at, g);
  std::ostringstream family;
  family << lathegen::tool_name(kind) << ", cuts " << distance << " apart, turned " << at.angle << ": "
         << prof.family;
  // Coverage is judged to a roughing allowance: where a pointed insert meets a cove near the
  // top, or the last level sits above a round bottom, the levels leave thin remnants that the
  // finishing cut takes.
  constexpr double kAllowance = 0.5;
  Outcome out{family.str(), lathejudge::judge(prof.pieces, tool, run.path, 0.015, kAllowance)};
  if (run.rough.refusal != lathe::Refusal::none && run.rough.refusal != lathe::Refusal::contour)
    out.findings.push_back("refused for another reason than the contour");
  return out;
}

// A round insert's outline has many more corners for the judge to sweep: fewer of its cases.
void run_family(Tool kind, std::uint64_t fixed_seed) {
  const int cases = testsupport::generated_cases(kind == Tool::round ? 25 : 60, 3);
  const std::uint64_t seed0 = testsupport::generated_seed(fixed_seed);
  // Every case is judged, so that a long run counts its failures; the first few are told whole.
  int failed = 0;
  for (int k = 0; k < cases; ++k) {
    const std::uint64_t seed = seed0 + static_cast<std::uint64_t>(k);
    const Outcome o = one(seed, kind);
    if (o.findings.empty()) continue;
    if (++failed > 5) continue;
    std::string text;
    for (const std::string& f : o.findings) text += "\n  " + f;
    ADD_FAILURE() << "seed " << seed << " (" << o.family << ")" << text;
  }
  EXPECT_EQ(failed, 0) << "of " << cases << " cases from seed " << seed0;
}

TEST(LatheGenerated, Insert80) { run_family(Tool::insert80, 80000); }
TEST(LatheGenerated, Insert55) { run_family(Tool::insert55, 55000); }
TEST(LatheGenerated, Insert35) { run_family(Tool::insert35, 35000); }
TEST(LatheGenerated, Groover) { run_family(Tool::groover, 3000); }
TEST(LatheGenerated, RoundInsert) { run_family(Tool::round, 4000); }

}  // namespace
