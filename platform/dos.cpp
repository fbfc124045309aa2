#include "platform/dos.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/fields.h"

namespace dos {
namespace {
std::string real(const std::string& p) {
  std::string r;
  if (char* q = ::realpath(p.c_str(), nullptr)) {
    r = q;
    std::free(q);
  }
  return r;
}

// Drive C: is the folder named by DRAFTMILL_DRIVE_C, or else the folder the program started
// in, so that full names stay short and the same wherever the working folder lies.
const std::string& drive_root() {
  static const std::string root = [] {
    const char* v = std::getenv("DRAFTMILL_DRIVE_C");
    std::string r = real(v && *v ? v : ".");
    return r.empty() ? std::string("/") : r;
  }();
  return root;
}

// The current directory below the drive root ("" for the root itself, "A/B" below it), or
// false when the process has left the root's tree; the host root then stands for the drive.
bool below_root(std::string& rel) {
  const std::string cwd = real(".");
  const std::string& root = drive_root();
  if (root == "/") {
    rel = cwd.size() > 1 ? cwd.substr(1) : "";
    return true;
  }
  if (cwd == root) {
    rel.clear();
    return true;
  }
  if (cwd.size() > root.size() && cwd.compare(0, root.size(), root) == 0 && cwd[root.size()] == '/') {
    rel = cwd.substr(root.size() + 1);
    return true;
  }
  return false;
}

std::string upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

bool iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::vector<std::string> list_dir(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return names;
  while (dirent* e = readdir(d)) names.emplace_back(e->d_name);
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
}

// The device a name stands for, or an empty view.
const char* device_var(std::string_view comp) {
  std::string u = upper(comp);
  if (!u.empty() && u.back() == ':') u.pop_back();
  if (u == "MOTOR") return "DRAFTMILL_MOTOR";
  if (u == "LPT1") return "DRAFTMILL_LPT1";
  return nullptr;
}

bool stat_path(const std::string& p, struct stat& st) { return !p.empty() && ::stat(p.c_str(), &st) == 0; }

std::string dir_of(const std::string& p) {
  std::size_t s = p.rfind('/');
  if (s == std::string::npos) return ".";
  if (s == 0) return "/";
  return p.substr(0, s);
}

bool write_all(int fd, const uint8_t* p, std::size_t n) {
  while (n > 0) {
    ssize_t k = ::write(fd, p, n);
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
  }
  return true;
}
}  // namespace

std::string host_path(std::string_view name) {
  std::string s(fld::rtrim(name));
  if (s.size() >= 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]))) s.erase(0, 2);
  std::replace(s.begin(), s.end(), '\\', '/');
  if (s.empty()) return {};

  std::vector<std::string> comps;
  std::size_t start = 0;
  while (start <= s.size()) {
    std::size_t e = s.find('/', start);
    if (e == std::string::npos) e = s.size();
    if (e > start) comps.push_back(s.substr(start, e - start));
    start = e + 1;
  }
  std::string rel;
  const bool anchored = s[0] == '/' && drive_root() != "/" && below_root(rel);
  if (comps.empty()) return s[0] != '/' ? std::string() : anchored ? drive_root() : std::string("/");
  if (const char* var = device_var(comps.back())) {
    const char* dev = std::getenv(var);
    return dev && *dev ? std::string(dev) : std::string();
  }

  std::string path = s[0] == '/' ? "/" : "";
  if (anchored) path = drive_root();
  bool resolving = true;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    std::string c = comps[i];
    // "NAME." is DOS for the name without an extension.
    if (c != "." && c != ".." && c.size() > 1 && c.back() == '.') c.pop_back();
    if (resolving && c != "." && c != "..") {
      const std::string dir = path.empty() ? "." : path;
      struct stat st;
      const std::string exact = (path.empty() ? "" : (path == "/" ? "/" : path + "/")) + c;
      if (::lstat(exact.c_str(), &st) != 0) {
        std::string found;
        for (const auto& n : list_dir(dir))
          if (iequal(n, c)) {
            found = n;
            break;
          }
        if (found.empty()) resolving = false;
        else c = found;
      }
    }
    if (!path.empty() && path != "/") path += "/";
    path += c;
  }
  return path;
}

bool exists(std::string_view name) {
  struct stat st;
  return stat_path(host_path(name), st);
}

bool is_directory(std::string_view name) {
  struct stat st;
  return stat_path(host_path(name), st) && S_ISDIR(st.st_mode);
}

bool read_file(std::string_view name, std::vector<uint8_t>& out) {
  out.clear();
  const std::string p = host_path(name);
  struct stat st;
  if (!stat_path(p, st) || S_ISDIR(st.st_mode)) return false;
  int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (S_ISREG(st.st_mode)) out.reserve(static_cast<std::size_t>(st.st_size));
  uint8_t buf[65536];
  bool good = true;
  for (;;) {
    ssize_t k = ::read(fd, buf, sizeof buf);
    if (k < 0) {
      if (errno == EINTR) continue;
      good = false;
      break;
    }
    if (k == 0) break;
    out.insert(out.end(), buf, buf + k);
  }
  ::close(fd);
  if (!good) out.clear();
  return good;
}

bool write_file(std::string_view name, const std::vector<uint8_t>& data) {
  return write_host_file(host_path(name), data);
}

bool write_host_file(std::string p, const std::vector<uint8_t>& data) {
  if (p.empty()) return false;
  struct stat st;
  if (stat_path(p, st)) {
    if (S_ISDIR(st.st_mode)) return false;
    if (!S_ISREG(st.st_mode)) {
      // A device or pipe (the jog device, the printer) takes the bytes as they come.
      int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      bool good = write_all(fd, data.data(), data.size());
      return ::close(fd) == 0 && good;
    }
    // Replace the file a link points to, not the link.
    if (char* real = ::realpath(p.c_str(), nullptr)) {
      p = real;
      std::free(real);
    }
  }
  const std::string dir = dir_of(p);
  std::string tmpl = (dir == "/" ? "" : dir) + "/.dmtmp.XXXXXX";
  std::vector<char> t(tmpl.begin(), tmpl.end());
  t.push_back('\0');
  int fd = ::mkstemp(t.data());
  if (fd < 0) return false;
  const std::string tmp(t.data());
  bool good = write_all(fd, data.data(), data.size());
  // Keep the old file's permissions; a new file gets the usual ones.
  mode_t mode = 0666;
  if (stat_path(p, st)) mode = st.st_mode & 07777;
  else {
    mode_t um = ::umask(0);
    ::umask(um);
    mode = 0666 & ~um;
  }
  good = good && ::fchmod(fd, mode) == 0;
  good = good && ::fsync(fd) == 0;
  good = (::close(fd) == 0) && good;
  if (good && ::rename(tmp.c_str(), p.c_str()) != 0) good = false;
  if (!good) {
    ::unlink(tmp.c_str());
    return false;
  }
  int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return true;
}

void split_lines(const uint8_t* data, std::size_t n, std::vector<std::string>& lines) {
  lines.clear();
  // A DOS end-of-file mark after the text is not part of it.
  if (n > 0 && data[n - 1] == 0x1A) --n;
  std::size_t start = 0;
  while (start < n) {
    std::size_t e = start;
    while (e < n && data[e] != '\n') ++e;
    std::size_t stop = e;
    if (stop > start && data[stop - 1] == '\r') --stop;
    lines.emplace_back(reinterpret_cast<const char*>(data) + start, stop - start);
    start = e + 1;
  }
}

bool read_lines(std::string_view name, std::vector<std::string>& lines) {
  lines.clear();
  std::vector<uint8_t> data;
  if (!read_file(name, data)) return false;
  split_lines(data.data(), data.size(), lines);
  return true;
}

bool write_lines(std::string_view name, const std::vector<std::string>& lines) {
  std::vector<uint8_t> data;
  for (const auto& l : lines) {
    data.insert(data.end(), l.begin(), l.end());
    data.push_back('\r');
    data.push_back('\n');
  }
  return write_file(name, data);
}

bool remove_file(std::string_view name) {
  const std::string p = host_path(name);
  struct stat st;
  if (!stat_path(p, st) || S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

bool rename_file(std::string_view from, std::string_view to) {
  const std::string a = host_path(from), b = host_path(to);
  if (a.empty() || b.empty()) return false;
  return std::rename(a.c_str(), b.c_str()) == 0;
}

namespace {
// One part of a DOS name against one part of a mask: '?' takes one character or, at the end
// of the name part, none; '*' takes any run.
bool match_part(std::string_view m, std::string_view n) {
  if (m.empty()) return n.empty();
  const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(m[0])));
  if (c == '*') {
    for (std::size_t k = 0; k <= n.size(); ++k)
      if (match_part(m.substr(1), n.substr(k))) return true;
    return false;
  }
  if (c == '?') {
    if (n.empty()) return match_part(m.substr(1), n);
    return match_part(m.substr(1), n.substr(1)) || match_part(m.substr(1), n);
  }
  if (n.empty() || std::toupper(static_cast<unsigned char>(n[0])) != static_cast<unsigned char>(c)) return false;
  return match_part(m.substr(1), n.substr(1));
}

void split_ext(std::string_view s, std::string_view& base, std::string_view& ext) {
  std::size_t d = s.rfind('.');
  if (d == std::string_view::npos || d == 0) {
    base = s;
    ext = {};
  } else {
    base = s.substr(0, d);
    ext = s.substr(d + 1);
  }
}
}  // namespace

bool dos_match(std::string_view mask, std::string_view name) {
  mask = fld::rtrim(mask);
  if (name == "..") return mask == "*.*" || mask == "*" || mask == "..";
  std::string_view mb, me, nb, ne;
  split_ext(mask, mb, me);
  split_ext(name, nb, ne);
  return match_part(mb, nb) && match_part(me, ne);
}

std::vector<DirEntry> find(std::string_view directory, std::string_view mask, bool with_dirs) {
  std::vector<DirEntry> out;
  const std::string dir = fld::rtrim(directory).empty() ? std::string(".") : host_path(directory);
  if (dir.empty()) return out;
  struct stat st;
  if (!stat_path(dir, st) || !S_ISDIR(st.st_mode)) return out;
  bool root = false;
  if (char* r = ::realpath(dir.c_str(), nullptr)) {
    std::string rel;
    root = std::strcmp(r, "/") == 0 || (below_root(rel) && drive_root() == r);
    std::free(r);
  }
  for (const auto& n : list_dir(dir)) {
    if (n == ".") continue;
    if (n == ".." && (root || !with_dirs)) continue;
    if (n != ".." && n[0] == '.') continue;  // hidden host files and our temporary files
    const std::string full = (dir == "/" ? "" : dir) + "/" + n;
    if (!stat_path(full, st)) continue;
    const bool isdir = S_ISDIR(st.st_mode);
    if (isdir && !with_dirs) continue;
    if (!dos_match(mask, n)) continue;
    DirEntry e;
    e.name = upper(n);
    e.host = n;
    e.directory = isdir;
    e.size = isdir ? 0 : static_cast<int64_t>(st.st_size);
    out.push_back(std::move(e));
  }
  return out;
}

std::string current_dir() {
  std::string rel;
  if (!below_root(rel)) rel = real(".").substr(1);
  std::string s = upper(rel);
  std::replace(s.begin(), s.end(), '/', '\\');
  return "C:\\" + s;
}

bool change_dir(std::string_view dir) {
  const std::string p = host_path(dir);
  if (p.empty()) return false;
  std::string rel;
  const bool inside = below_root(rel);
  const std::string old = real(".");
  if (::chdir(p.c_str()) != 0) return false;
  // Like the root of a drive, the drive root has nothing above it.
  if (inside && !below_root(rel)) {
    if (::chdir(old.c_str()) != 0) return false;
    return false;
  }
  return true;
}

int16_t current_drive() { return 2; }
}  // namespace dos
