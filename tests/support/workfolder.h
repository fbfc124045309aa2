// A fresh folder that is the current one while a test runs, so that files a test writes by bare
// name (drawings, NC jobs, dumps) never meet another test's or a developer's.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {
class WorkFolder {
 public:
  WorkFolder() = default;
  WorkFolder(const WorkFolder&) = delete;
  WorkFolder& operator=(const WorkFolder&) = delete;
  ~WorkFolder() { leave(); }

  // Makes an empty folder named after the prefix, the process and a count (short enough for the
  // programs' 60-character name fields) and goes into it.
  const std::filesystem::path& enter(const std::string& prefix) {
    namespace fs = std::filesystem;
    leave();
    static int count = 0;
    dir_ = fs::temp_directory_path() / (prefix + std::to_string(::getpid()) + "_" + std::to_string(++count));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
    return dir_;
  }

  // Back to the folder that was current before; the work folder goes with all it holds.
  void leave() {
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
    std::filesystem::remove_all(dir_, ec);
    dir_.clear();
  }

  const std::filesystem::path& path() const { return dir_; }

 private:
  std::filesystem::path dir_, old_;
};
}  // namespace testsupport
