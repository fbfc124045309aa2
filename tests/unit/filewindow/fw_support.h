// Shared helpers of the file window tests: input fed through the scripted-run interface, the
// text page read back cell by cell, and a fresh working folder with mixed-case names.
#pragma once
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "tests/support/headless.h"

namespace fwtest {
namespace fs = std::filesystem;

using testsupport::beeps_logged;
using testsupport::event_log;

// Replays the given script lines as the program's input from here on.
inline void feed(const std::vector<std::string>& lines) {
  static int n = 0;
  const fs::path p = fs::temp_directory_path() /
                     ("fw_script_" + std::to_string(getpid()) + "_" + std::to_string(++n) + ".txt");
  {
    std::ofstream f(p);
    for (const auto& l : lines) f << l << "\n";
  }
  setenv("DRAFTMILL_SCRIPT", p.c_str(), 1);
  setenv("DRAFTMILL_VIDEO", "headless", 1);
  setenv("DRAFTMILL_LOG", event_log().c_str(), 1);
  plat::init("unit_filewindow");
  fs::remove(p);  // read in full by the start
  // A mouse is there, as when the configuration names one and start-up resets its driver.
  int16_t buttons = 0;
  mouse::reset(buttons);
}

// Characters of cells x to x + len - 1 of a row (rows upward from the bottom row 0).
inline std::string cells(int x, int row, int len) {
  std::string s;
  for (int i = 0; i < len; ++i) s += static_cast<char>(scr::cell_char(x + i, row));
  return s;
}

inline std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

inline std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The DOS form of a host directory: C:\TMP\..., upper case.
inline std::string dos_dir(const fs::path& p) {
  std::string s = upper(p.string());
  for (char& c : s)
    if (c == '/') c = '\\';
  if (s.empty() || s.back() != '\\') s += '\\';
  return "C:" + s;
}

inline void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// A working folder the test runs in, removed afterwards.
struct WorkDir : ::testing::Test {
  fs::path old, dir;
  void SetUp() override {
    old = fs::current_path();
    char tmpl[] = "/tmp/fwXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    fs::current_path(dir);
  }
  void TearDown() override {
    fs::current_path(old);
    fs::remove_all(dir);
  }
  std::string here() const { return dos_dir(dir); }
};
}  // namespace fwtest
