// A working folder of its own for a fuzz target that reads files by name: made under the system's
// temporary folder, entered, and removed when the run ends.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzwork {
inline std::filesystem::path enter(const std::string& prefix) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / (prefix + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::current_path(dir);
  static struct Remove {
    fs::path d;
    ~Remove() {
      std::error_code ec;
      if (d.empty()) return;
      fs::current_path(fs::temp_directory_path(), ec);
      fs::remove_all(d, ec);
    }
  } remove;
  remove.d = dir;
  return dir;
}
}  // namespace fuzzwork
