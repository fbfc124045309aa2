#include "platform/dos.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/file.h>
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
  // NUL bytes may pad a name's field like blanks; one inside a name would cut it short on the
  // host, where it would name another file: such a name names none.
  while (!name.empty() && (name.back() == '\0' || name.back() == ' ')) name.remove_suffix(1);
  if (name.find('\0') != std::string_view::npos) return {};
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
  // How many folders lie between the drive's root and the place reached: as on DOS, ".." at
  // the root stays there, so that no name leads out of the drive's folder tree.
  std::size_t depth = 0;
  if (s[0] != '/') {
    std::string here;
    if (!below_root(here)) here = real(".");
    for (std::size_t k = 0; k < here.size(); ++k)
      if (here[k] != '/' && (k == 0 || here[k - 1] == '/')) ++depth;
  }
  bool resolving = true;
  for (std::size_t i = 0; i < comps.size(); ++i) {
    std::string c = comps[i];
    if (c == "..") {
      if (depth == 0) continue;
      --depth;
    } else if (c != ".") {
      ++depth;
    }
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
        if (found.empty())
          resolving = false;
        else
          c = found;
      }
    }
    if (!path.empty() && path != "/") path += "/";
    path += c;
  }
  return path.empty() ? std::string(".") : path;
}

namespace {
// Where the last part of a name starts: after its last '\', '/' or drive colon.
std::size_t last_part(std::string_view name) {
  const std::size_t sep = name.find_last_of("\\/:");
  return sep == std::string_view::npos ? 0 : sep + 1;
}

// The full stop that starts the extension of the last part, or npos.
std::size_t extension_stop(std::string_view name) {
  const std::size_t from = last_part(name);
  const std::size_t stop = name.rfind('.');
  if (stop == std::string_view::npos || stop < from) return std::string_view::npos;
  return stop;
}
}  // namespace

bool has_extension(std::string_view name) {
  return extension_stop(fld::rtrim(name)) != std::string_view::npos;
}

std::string with_extension(std::string_view name, std::string_view ext) {
  std::string n(fld::rtrim(name));
  if (!has_extension(n)) n += ext;
  return n;
}

std::string replace_extension(std::string_view name, std::string_view ext) {
  std::string n(fld::rtrim(name));
  const std::size_t stop = extension_stop(n);
  if (stop != std::string::npos) n.resize(stop);
  return n + std::string(ext);
}

bool exists(std::string_view name) {
  struct stat st;
  return stat_path(host_path(name), st);
}

bool is_directory(std::string_view name) {
  struct stat st;
  return stat_path(host_path(name), st) && S_ISDIR(st.st_mode);
}

namespace {
// Opens a regular file for reading; -1 for anything else (a pipe, a device, a folder), found
// without waiting: a pipe with no writer would hold the program up at its open.
int open_regular(const std::string& p, struct stat& st) {
  if (p.empty()) return -1;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}
}  // namespace

bool readable_file(std::string_view name) {
  struct stat st;
  const int fd = open_regular(host_path(name), st);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

bool read_file(std::string_view name, std::vector<uint8_t>& out) {
  out.clear();
  struct stat st;
  int fd = open_regular(host_path(name), st);
  if (fd < 0) return false;
  out.reserve(static_cast<std::size_t>(st.st_size));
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

namespace {
// Temporary files of saves: ".dmtmp.<pid>.<six characters>.<target name>" beside the target,
// hidden from the file window. The process number tells whether the save that made one may
// still be running; the target name which later save may take over a stale one.
constexpr std::string_view kTempPrefix = ".dmtmp.";
constexpr std::size_t kNameMax = 255;

// The process and target of a temporary file's name; false for any other name.
bool parse_temp(std::string_view n, long& pid, std::string_view& target) {
  if (n.substr(0, kTempPrefix.size()) != kTempPrefix) return false;
  n.remove_prefix(kTempPrefix.size());
  std::size_t digits = 0;
  while (digits < n.size() && digits < 10 && std::isdigit(static_cast<unsigned char>(n[digits]))) ++digits;
  if (digits == 0 || digits >= n.size() || n[digits] != '.') return false;
  pid = std::strtol(std::string(n.substr(0, digits)).c_str(), nullptr, 10);
  n.remove_prefix(digits + 1);
  if (n.size() < 6) return false;
  n.remove_prefix(6);
  if (!n.empty() && n[0] != '.') return false;
  target = n.empty() ? n : n.substr(1);
  return pid > 0;
}

bool process_gone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Removes the temporary files in host folder dir left by saves whose process has ended; only
// those of target when target is not empty.
void remove_stale(const std::string& dir, std::string_view target) {
  for (const auto& n : list_dir(dir)) {
    long pid = 0;
    std::string_view t;
    if (!parse_temp(n, pid, t) || (!target.empty() && t != target) || !process_gone(pid)) continue;
    const std::string full = (dir == "/" ? "" : dir) + "/" + n;
    struct stat st;
    if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(full.c_str());
  }
}

// A file the user may not change: no write permission for this process, or none for anyone
// (a privileged user may write anything, but a file made read-only says the user wants it
// kept).
bool write_protected(const std::string& p, const struct stat& st) {
  return (st.st_mode & 0222) == 0 || ::access(p.c_str(), W_OK) != 0;
}
}  // namespace

void clear_stale_saves(std::string_view directory) {
  const std::string dir = fld::rtrim(directory).empty() ? std::string(".") : host_path(directory);
  if (!dir.empty()) remove_stale(dir, {});
}

std::string temp_prefix() { return std::string(kTempPrefix); }

bool menu_ini_value(std::string_view key, std::string& value) {
  key = fld::rtrim(key);
  std::vector<std::string> lines;
  if (key.empty() || !read_lines("MENU.INI", lines)) return false;
  for (const std::string& line : lines) {
    if (line.size() <= key.size() || line.compare(0, key.size(), key) != 0 || line[key.size()] != '=')
      continue;
    value = std::string(fld::rtrim(std::string_view(line).substr(key.size() + 1)));
    return true;
  }
  return false;
}

void clear_stale_saves_beside(std::string_view name) {
  if (fld::rtrim(name).empty()) return;
  const std::string host = host_path(name);
  if (host.empty()) return;
  const std::string dir = dir_of(host);
  struct stat st;
  if (stat_path(dir, st) && S_ISDIR(st.st_mode)) remove_stale(dir, {});
}

void clear_stale_saves_at_start() {
  clear_stale_saves("");
  for (const char* sub : {"CAMCFG", "FONTS"})
    if (is_directory(sub)) clear_stale_saves(sub);
  for (const char* key : {"DRAW", "ACAD"}) {
    std::string dir;
    if (menu_ini_value(key, dir) && !fld::rtrim(dir).empty() && is_directory(dir)) clear_stale_saves(dir);
  }
  std::string drawing;
  if (menu_ini_value("DGN", drawing)) clear_stale_saves_beside(drawing);
}

int open_temp_beside(const std::string& p, std::string& tmp) {
  const std::string dir = dir_of(p);
  const std::string base = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
  remove_stale(dir, base);
  std::string leaf = std::string(kTempPrefix) + std::to_string(::getpid()) + ".XXXXXX";
  int suffix = 0;
  if (leaf.size() + 1 + base.size() <= kNameMax) {
    leaf += "." + base;
    suffix = static_cast<int>(base.size() + 1);
  }
  std::string tmpl = (dir == "/" ? "" : dir) + "/" + leaf;
  std::vector<char> t(tmpl.begin(), tmpl.end());
  t.push_back('\0');
  int fd = ::mkstemps(t.data(), suffix);
  if (fd >= 0) tmp = t.data();
  return fd;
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
      // A device or pipe (the jog device, the printer) takes the bytes as they come; a pipe
      // that nobody reads is refused at once instead of holding the program up.
      int fd = ::open(p.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (fd < 0) return false;
      const int fl = ::fcntl(fd, F_GETFL);
      if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
      bool good = write_all(fd, data.data(), data.size());
      return ::close(fd) == 0 && good;
    }
    if (write_protected(p, st)) return false;
    // Replace the file a link points to, not the link.
    if (char* real = ::realpath(p.c_str(), nullptr)) {
      p = real;
      std::free(real);
    }
  }
  const std::string dir = dir_of(p);
  std::string tmp;
  int fd = open_temp_beside(p, tmp);
  if (fd < 0) return false;
  bool good = write_all(fd, data.data(), data.size());
  // Keep the old file's permissions; a new file gets the usual ones.
  mode_t mode = 0666;
  if (stat_path(p, st))
    mode = st.st_mode & 07777;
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
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  data.reserve(total);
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

bool lock_open_file(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EINTR) return false;
  }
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
  if (n.empty() || std::toupper(static_cast<unsigned char>(n[0])) != static_cast<unsigned char>(c))
    return false;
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
