// The key-script fuzzer's parts: a seeded generator of small drawings and of input scripts that
// wander through the menus with keys, cursor steps, mouse moves, clicks and typed values, and a
// runner that starts the whole program on one of them in a folder of its own, in a child process
// (the program ends by exiting when its script is used up), and collects what it left there.
#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace keyfuzz {

// A point on an entity of the drawing, where a script picks it.
struct Target {
  float x = 0.0f, y = 0.0f;
  bool closed = false;  // on a closed chain (a rectangle, a triangle, a circle)
  bool point = false;   // a point entity
};
// A drawing of a few entities around the view's centre: closed chains (a rectangle, a
// triangle, a circle) for the chain, hatch and pocket commands, open ones and loose points.
struct Drawing {
  std::vector<uint8_t> dgn;  // the drawing file
  std::vector<Target> targets;
};
Drawing drawing(std::uint64_t seed);

struct Script {
  std::string text;  // the script lines
  int events = 0;    // key, mouse and button events in it
};
// A script of about `tokens` steps on the drawing: random steps and, among them, commands
// carried through with picks of the drawing's targets and typed values, themselves with a
// random step now and then in place of one of theirs. Its first comment line names its seed.
Script script(std::uint64_t seed, int tokens, const Drawing& d);

// One run of the program: its exit, the files of its folder and what went wrong.
struct Run {
  int status = -1;      // exit status, or 128 + signal
  bool timed_out = false;
  std::map<std::string, std::string> files;  // path inside the folder -> bytes
  std::string stderr_text;
};
// Runs draftmill headless in `dir` (made afresh: the shipped data files, BASE.DGN from `dgn`,
// LSTDGN.REC naming it) on `script_text`, whose @WORK@ stands for the folder (dumps go there); the run is killed after `timeout_s` seconds.
Run run(const std::filesystem::path& dir, const std::vector<uint8_t>& dgn, const std::string& script_text,
        int timeout_s);

// What is wrong with a pair of runs of the same script: an exit other than the program's own
// (0, or 3 when the script ran out), a run killed for taking too long, or runs that differ in
// their exit, their dumps or their files. Empty when nothing is.
std::string judge(const Run& a, const Run& b);

}  // namespace keyfuzz
