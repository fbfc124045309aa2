// The record file of an NC job: fixed 140-character records (each followed by CR LF) with
// direct access. Record 1 is the header; each further record is one NC line with the tool
// position and state at the time it was written.
//
// New records collect in memory and go to the file in one write when the operator is next
// asked for input (the end of every step the operator sees), when the job is finished and when
// the collection grows large; the header follows them. A stop at any moment so leaves a file
// whose header counts only whole records written before it: every finished step. Disk space for collected records
// is reserved before they are accepted, so that a full disk refuses the move that needs the
// room, never one the operator has already been shown.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cerrno>
#include <string>
#include <vector>

#include "core/entfields.h"
#include "core/menu.h"
#include "ncout/nc.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/input.h"

namespace {
constexpr int64_t kRecLen = 140;
constexpr int64_t kRecBytes = kRecLen + 2;
// Collected records are written once they fill this much.
constexpr std::size_t kFlushBytes = std::size_t{1} << 18;
// Room reserved ahead of the records at a time.
constexpr int64_t kReserveStep = int64_t{1} << 20;

struct RecFile {
  int fd = -1;
  int64_t size = 0;         // bytes in the file as written
  int64_t writable = 0;     // bytes the file may grow to without asking the disk again
  bool can_reserve = true;  // false where the file system keeps no reservations
  int32_t first = 0;        // first collected record (0: none)
  std::string pending;      // collected records, whole, in order from first
  std::string header;       // header record not yet written; empty when the file has it
  bool header_due = false;  // the header is to be rewritten from the job state at the next sync
};
RecFile g;

int64_t offset_of(int32_t n) { return static_cast<int64_t>(n - 1) * kRecBytes; }
int32_t pending_end() { return g.first + static_cast<int32_t>(g.pending.size() / kRecBytes); }

bool pwrite_all(const char* p, std::size_t n, int64_t at) {
  while (n > 0) {
    const ssize_t k = ::pwrite(g.fd, p, n, static_cast<off_t>(at));
    if (k < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += k;
    n -= static_cast<std::size_t>(k);
    at += k;
  }
  return true;
}

// The header record from the job state; empty when a number does not fit its field.
std::string header_body() {
  std::string rec = fld::fmt_i(NCSTATE.NUMREC, 10) + fld::fmt_i(NCFILE.ICURLN, 10) +
                    fld::fmt_i(NCMOD.ISPEED, 10) + fld::fmt_i(NCMOD.IABINC, 10) + nc::full(NCFILE.CAMFILE);
  if (rec.find('*') != std::string::npos) return {};
  return fld::fmt_a(rec, kRecLen);
}

// Writes the collected records in one go.
bool flush_records() {
  if (g.fd < 0) return false;
  if (g.pending.empty()) return true;
  const int64_t at = offset_of(g.first);
  if (!pwrite_all(g.pending.data(), g.pending.size(), at)) return false;
  g.size = std::max<int64_t>(g.size, at + static_cast<int64_t>(g.pending.size()));
  g.pending.clear();
  g.first = 0;
  return true;
}

// The collected records, then the header that counts them.
bool flush() {
  if (!flush_records()) return false;
  if (g.header_due) {
    const std::string body = header_body();
    if (!body.empty()) g.header = body + "\r\n";
    g.header_due = false;
  }
  if (!g.header.empty()) {
    if (!pwrite_all(g.header.data(), g.header.size(), 0)) return false;
    g.size = std::max<int64_t>(g.size, kRecBytes);
    g.header.clear();
  }
  return true;
}

void sync_at_input() { flush(); }

// The process's file size limit, or -1 for none.
int64_t size_limit() {
  struct rlimit lim {};
  if (::getrlimit(RLIMIT_FSIZE, &lim) != 0 || lim.rlim_cur == RLIM_INFINITY) return -1;
  return static_cast<int64_t>(lim.rlim_cur);
}

// Makes sure the file may grow to end bytes: within the process's file size limit and with the
// disk space set aside. False when it may not.
bool room_for(int64_t end) {
  if (end <= g.writable) return true;
  const int64_t limit = size_limit();
  if (limit >= 0 && end > limit) return false;
  if (!g.can_reserve) return false;
  int64_t want = end + kReserveStep;
  if (limit >= 0 && want > limit) want = limit;
  for (int64_t target : {want, end}) {
    const int r = ::fallocate(g.fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(g.writable),
                              static_cast<off_t>(target - g.writable));
    if (r == 0) {
      g.writable = target;
      return true;
    }
    if (errno == EOPNOTSUPP || errno == ENOSYS) {
      g.can_reserve = false;
      return false;
    }
  }
  return false;
}

// Places record n: its 140 characters, then CR LF.
bool put_record(int32_t n, std::string_view body) {
  const int64_t at = offset_of(n), end = at + kRecBytes;
  if (g.first != 0 && n >= g.first && n < pending_end()) {
    g.pending.replace(static_cast<std::size_t>(offset_of(n) - offset_of(g.first)), kRecLen, body);
    return true;
  }
  const bool follows = g.first != 0 && n == pending_end();
  if (!follows && !flush_records()) return false;
  if (!follows) {
    // A new run of records (once a step at most): a file size limit set since the room was
    // reserved counts too.
    const int64_t limit = size_limit();
    if (limit >= 0 && g.writable > limit) g.writable = std::max(g.size, limit);
  }
  if (end > g.size && !room_for(end)) {
    // Without a reservation the record is written at once, so that the answer is the disk's.
    if (g.can_reserve || !flush_records()) return false;
    const std::string rec = std::string(body) + "\r\n";
    if (!pwrite_all(rec.data(), rec.size(), at)) return false;
    g.size = std::max(g.size, end);
    return true;
  }
  if (g.first == 0) g.first = n;
  g.pending.append(body).append("\r\n");
  if (g.pending.size() >= kFlushBytes) return flush();
  return true;
}

bool write_record(int32_t n, const std::string& body) {
  if (g.fd < 0 || n < 1 || body.size() != static_cast<std::size_t>(kRecLen)) return false;
  if (n == 1) {
    g.header = body + "\r\n";
    return true;
  }
  return put_record(n, body);
}

bool valid_record(const char* buf) { return buf[kRecLen] == '\r' && buf[kRecLen + 1] == '\n'; }

bool read_record(int32_t n, std::string& body) {
  if (g.fd < 0 || n < 1) return false;
  if (n == 1 && g.header_due) {
    body = header_body();
    if (!body.empty()) return true;
  }
  if (n == 1 && !g.header.empty()) {
    body = g.header.substr(0, kRecLen);
    return true;
  }
  if (g.first != 0 && n >= g.first && n < pending_end()) {
    body = g.pending.substr(static_cast<std::size_t>(offset_of(n) - offset_of(g.first)), kRecLen);
    return true;
  }
  char buf[kRecBytes];
  const ssize_t k = ::pread(g.fd, buf, kRecBytes, static_cast<off_t>(offset_of(n)));
  if (k != kRecBytes || !valid_record(buf)) return false;
  body.assign(buf, kRecLen);
  return true;
}

// The parts of a move record; false when a field cannot be read.
struct MoveFields {
  float val[5];
  std::string tool;
  int16_t src;
};
bool parse_move(std::string_view body, MoveFields& m) {
  bool ok[6];
  m.val[0] = static_cast<float>(fld::read_f(fld::column(body, 0, 10), 5, &ok[0]));
  m.val[1] = static_cast<float>(fld::read_f(fld::column(body, 10, 10), 5, &ok[1]));
  m.val[2] = static_cast<float>(fld::read_f(fld::column(body, 20, 10), 5, &ok[2]));
  const long long src = fld::read_i(fld::column(body, 32, 6), &ok[3]);
  m.val[3] = static_cast<float>(fld::read_f(fld::column(body, 38, 10), 5, &ok[4]));
  m.val[4] = static_cast<float>(fld::read_f(fld::column(body, 48, 10), 5, &ok[5]));
  m.tool = std::string(fld::column(body, 30, 2));
  for (bool b : ok)
    if (!b) return false;
  if ((m.tool != "UP" && m.tool != "DN") || src < -32768 || src > 32767) return false;
  m.src = static_cast<int16_t>(src);
  return true;
}

// F10.5, with fewer decimals when the value needs the room (the reader honours the point).
std::string real_field(double v) {
  for (int d = 5; d >= 0; --d) {
    std::string s = fld::fmt_f(v, 10, d);
    if (s.find('*') == std::string::npos) return s;
  }
  return {};
}

// One move record from its parts; empty when a number does not fit its field.
std::string move_record(double x, double y, double z, std::string_view tool, int src, double clr, double cut,
                        std::string_view text) {
  std::string rec;
  rec.reserve(kRecBytes);
  auto real = [&rec](double v) {
    const std::string f = real_field(v);
    rec += f;
    return !f.empty();
  };
  if (!real(x) || !real(y) || !real(z)) return {};
  rec += fld::fmt_a(tool, 2);
  const std::string fs = fld::fmt_i(src, 6);
  if (fs.find('*') != std::string::npos) return {};
  rec += fs;
  if (!real(clr) || !real(cut)) return {};
  rec += fld::rtrim(text.substr(0, std::min<std::size_t>(text.size(), 70)));
  rec.resize(kRecLen, ' ');
  return rec;
}
}  // namespace

namespace nc {
const char* const kLastJobFile = "LSTNCTMP.REC";

bool recfile_is_open() { return g.fd >= 0; }

bool recfile_sync() { return g.fd >= 0 && flush(); }

void recfile_close() {
  if (g.fd < 0) return;
  flush();
  // The room set aside beyond the records goes back to the disk.
  if (g.writable > g.size) (void)::ftruncate(g.fd, static_cast<off_t>(g.size));
  ::fdatasync(g.fd);
  ::close(g.fd);
  g = RecFile{};
}

namespace {
// Opens an existing record file and holds the job's lock on it.
bool open_fd(std::string_view name) {
  recfile_close();
  const std::string path = dos::host_path(name);
  if (path.empty()) return false;
  // A record file made read-only is kept as it is, also from a privileged user.
  struct stat before {};
  if (::stat(path.c_str(), &before) == 0 && (before.st_mode & 0222) == 0) return false;
  // A pipe or device named as a record file must not hold the program up at its open.
  g.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (g.fd < 0) return false;
  struct stat st {};
  // The job's files belong to one program at a time: a job another program has open is not
  // opened a second time, nor started again over it.
  if (::fstat(g.fd, &st) != 0 || !S_ISREG(st.st_mode) || !dos::lock_open_file(g.fd)) {
    ::close(g.fd);
    g = RecFile{};
    return false;
  }
  g.size = g.writable = static_cast<int64_t>(st.st_size);
  dos::on_input_wait(sync_at_input);
  return true;
}
}  // namespace

bool recfile_create(std::string_view name) {
  recfile_close();
  std::string path = dos::host_path(name);
  if (path.empty()) return false;
  // A record file that exists is replaced whole by the new job's one, and only once that has
  // its header: a job that cannot start (a full disk) leaves the old file as it was, and no
  // file where there was none. The old file's lock is held until the new one is in its place,
  // so that a job another program has open is never replaced, and no other opener meets either
  // file unlocked.
  int old_fd = -1;
  mode_t mode = 0;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (!open_fd(name)) return false;
    old_fd = g.fd;
    mode = st.st_mode & 07777;
    g = RecFile{};
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      path = real;
      std::free(real);
    }
  } else {
    const mode_t um = ::umask(0);
    ::umask(um);
    mode = 0666 & ~um;
  }
  std::string tmp;
  g.fd = dos::open_temp_beside(path, tmp);
  bool good = g.fd >= 0 && dos::lock_open_file(g.fd) && ::fchmod(g.fd, mode) == 0;
  if (good) {
    dos::on_input_wait(sync_at_input);
    good = recfile_write_header() && ::rename(tmp.c_str(), path.c_str()) == 0;
  }
  if (old_fd >= 0) ::close(old_fd);
  if (!good) {
    if (g.fd >= 0) {
      ::close(g.fd);
      ::unlink(tmp.c_str());
    }
    g = RecFile{};
    return false;
  }
  return true;
}

bool recfile_open(std::string_view name) { return open_fd(name); }

bool recfile_write_header() {
  const std::string body = header_body();
  if (body.empty()) return false;
  // Written through at once: the callers change the count the file must show (a step back,
  // the end of a job), or start a file that must have its header.
  g.header_due = false;
  return write_record(1, body) && flush();
}

bool recfile_read_header(int32_t& numrec, int32_t& icurln, int16_t& ispeed, int16_t& iabinc) {
  std::string body;
  if (!read_record(1, body)) return false;
  bool ok[4] = {false, false, false, false};
  long long v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = fld::read_i(fld::column(body, static_cast<std::size_t>(i) * 10, 10), &ok[i]);
  for (bool b : ok)
    if (!b) return false;
  if (v[0] < 0 || v[0] > 2147483647LL || v[1] < -2147483647LL || v[1] > 2147483647LL) return false;
  if (v[2] < -32768 || v[2] > 32767 || (v[3] != 0 && v[3] != 1)) return false;
  numrec = static_cast<int32_t>(v[0]);
  icurln = static_cast<int32_t>(v[1]);
  ispeed = static_cast<int16_t>(v[2]);
  iabinc = static_cast<int16_t>(v[3]);
  return true;
}

int32_t recfile_count() {
  if (g.fd < 0) return 0;
  int64_t n = g.size / kRecBytes;
  if (g.first != 0) n = std::max<int64_t>(n, pending_end() - 1);
  if (!g.header.empty() || g.header_due) n = std::max<int64_t>(n, 1);
  return n > 2147483647 ? 2147483647 : static_cast<int32_t>(n);
}

namespace {
// Hands the NC text of records 2..kept, without trailing blanks, to take in record order, read
// in large pieces; false when any record cannot be read.
template <class Take>
bool each_program_line(int32_t kept, Take take) {
  if (kept < 2) return true;
  if (g.fd < 0 || !flush()) return false;
  constexpr int32_t kChunk = 4096;
  std::vector<char> buf(static_cast<std::size_t>(kChunk * kRecBytes));
  MoveFields m;
  for (int32_t n = 2; n <= kept; n += kChunk) {
    const int32_t count = std::min<int32_t>(kChunk, kept - n + 1);
    const std::size_t want = static_cast<std::size_t>(count) * kRecBytes;
    std::size_t got = 0;
    while (got < want) {
      const ssize_t k = ::pread(g.fd, buf.data() + got, want - got,
                                static_cast<off_t>(offset_of(n) + static_cast<int64_t>(got)));
      if (k < 0 && errno == EINTR) continue;
      if (k <= 0) return false;
      got += static_cast<std::size_t>(k);
    }
    for (int32_t i = 0; i < count; ++i) {
      const char* rec = buf.data() + static_cast<std::size_t>(i) * kRecBytes;
      const std::string_view body(rec, kRecLen);
      if (!valid_record(rec) || !parse_move(body, m)) return false;
      std::string_view text = fld::column(body, 58, 70);
      while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
      take(text);
    }
  }
  return true;
}
}  // namespace

// The job's lines 2..kept from the record file; false when any record cannot be read (a
// program with a line missing or repeated is never written).
bool program_lines(int32_t kept, std::vector<std::string>& lines) {
  lines.clear();
  if (kept >= 2) lines.reserve(static_cast<std::size_t>(kept - 1));
  return each_program_line(kept, [&](std::string_view t) { lines.emplace_back(t); });
}

bool program_text(int32_t kept, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (kept >= 2) bytes.reserve(static_cast<std::size_t>(kept - 1) * 32);
  return each_program_line(kept, [&](std::string_view t) {
    bytes.insert(bytes.end(), t.begin(), t.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  });
}

// Reads the name of the last job; blank when it is missing or is not a record file name.
std::string last_job_name() {
  std::vector<uint8_t> data;
  if (!dos::read_file(nc::kLastJobFile, data)) return {};
  std::string s(data.begin(), data.end());
  if (s.size() > 70) s.resize(70);
  // NUL bytes only pad the record's end: one inside the name would cut it short on the host,
  // where it would name another file.
  const std::size_t nul = s.find('\0');
  if (nul != std::string::npos) {
    if (s.find_first_not_of(std::string_view("\0 ", 2), nul) != std::string::npos) return {};
    s.resize(nul);
  }
  for (char c : s)
    if (static_cast<unsigned char>(c) < 32) return {};
  std::string t(fld::rtrim(s));
  if (nc::program_name_of(t).empty()) return {};
  return t;
}

// A source entity from a record file names a drawing entity only when it is a live point, line
// or arc of this drawing (the file may come from another one).
bool source_entity_usable(int n) {
  if (n < 1 || n > ENTDAT.NUMENT || n > CONFIG.MAXENT) return false;
  Eva e{};
  GETENT(static_cast<int16_t>(n), e);
  int t = ENTTYP(e);
  return t >= 1 && t <= 3;
}

namespace {
constexpr double kTwoPi = 6.283185307179586;

// The end angle of arc e counted on from its start angle (above it, by up to a turn).
double sweep_end(const Eva& e) {
  const double a0 = arc_start(e);
  double a1 = arc_end(e);
  while (a1 <= a0) a1 += kTwoPi;
  return a1;
}

bool whole_circle(const Eva& e) { return sweep_end(e) - arc_start(e) >= kTwoPi - 1e-4; }

// Whether (x, y) lies on the line or arc e, within tol.
bool on_entity(const Eva& e, double x, double y, double tol) {
  if (ENTTYP(e) == 2) {
    const double x0 = line_x1(e), y0 = line_y1(e), dx = line_x2(e) - x0, dy = line_y2(e) - y0;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(x - (x0 + t * dx), y - (y0 + t * dy)) <= tol;
  }
  const double r = std::fabs(static_cast<double>(arc_radius(e)));
  const double d = std::hypot(x - arc_cx(e), y - arc_cy(e));
  if (std::fabs(d - r) > tol) return false;
  if (whole_circle(e)) return true;
  const double a0 = arc_start(e), a1 = sweep_end(e);
  double a = std::atan2(y - arc_cy(e), x - arc_cx(e));
  while (a < a0) a += kTwoPi;
  while (a >= a0 + kTwoPi) a -= kTwoPi;
  // Within the sweep, or within tol of one of its ends along the arc.
  const double slack = r > 0 ? tol / r : 0.0;
  return a <= a1 + slack || a >= a0 + kTwoPi - slack;
}
}  // namespace

int cut_source(int32_t rec) {
  if (rec < 3) return 0;
  int32_t n = rec;
  int16_t ir = 0;
  TPRECIO("R0", n, ir);
  if (ir != 0) return 0;
  const int e = RDWRTCMN.IRWPNTR;
  const std::string ud(RDWRTCMN.T2.begin(), RDWRTCMN.T2.end());
  const double x1 = RDWRTCMN.RWVAL[0], y1 = RDWRTCMN.RWVAL[1];
  if (!source_entity_usable(e)) return 0;
  // The lathe has no tool up: a solid entity is cut wherever the tool is.
  const bool lathe = NCACTION.ILATHE == 1 || CURMODE.ILATHXZ == 1;
  if (!lathe && ud != "DN") return 0;
  Eva ent{};
  GETENT(static_cast<int16_t>(e), ent);
  const int t = ENTTYP(ent);
  if ((t != 2 && t != 3) || line_style(ent) == 2.0f) return 0;
  n = rec - 1;
  TPRECIO("R0", n, ir);
  if (ir != 0) return 0;
  const double x0 = RDWRTCMN.RWVAL[0], y0 = RDWRTCMN.RWVAL[1];
  // Read again, so that the buffer holds the record asked about.
  n = rec;
  TPRECIO("R0", n, ir);
  const double tol = std::max(0.002, 3 * output_unit());
  if (!on_entity(ent, x0, y0, tol) || !on_entity(ent, x1, y1, tol)) return 0;
  // A move along it, or a whole circle cut round from where it starts.
  if (std::hypot(x1 - x0, y1 - y0) > tol) return e;
  return t == 3 && whole_circle(ent) ? e : 0;
}

std::string program_name_of(std::string_view tmpname) {
  std::string s(fld::rtrim(tmpname));
  if (s.size() < 4) return {};
  std::string ext = s.substr(s.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (ext != ".TMP") return {};
  return s.substr(0, s.size() - 4) + (s[s.size() - 3] == 't' ? ".tap" : ".TAP");
}
}  // namespace nc

void TPRECIO(std::string_view OP, int32_t& N, int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  RdWrtCmnRec& B = RDWRTCMN;
  if (OP == "R0") {
    std::string body;
    MoveFields m;
    if (N < 2 || !read_record(N, body) || !parse_move(body, m)) {
      IRETCOD = ST_FAILED;
      return;
    }
    for (int i = 0; i < 5; ++i) B.RWVAL[static_cast<std::size_t>(i)] = m.val[i];
    fld::set_text(B.T2, m.tool);
    B.IRWPNTR = m.src;
    fld::set_text(B.RWSTR, fld::column(body, 58, 70));
    B.IRWNCH = static_cast<int16_t>(nc::trimmed(B.RWSTR).size());
    return;
  }
  if (OP == "W0") {
    if (N < 2) {
      IRETCOD = ST_FAILED;
      return;
    }
    std::string rec = move_record(B.RWVAL[0], B.RWVAL[1], B.RWVAL[2], nc::full(B.T2), B.IRWPNTR, B.RWVAL[3],
                                  B.RWVAL[4], nc::full(B.RWSTR));
    B.IRWNCH = static_cast<int16_t>(nc::trimmed(B.RWSTR).size());
    if (rec.empty() || !write_record(N, rec)) IRETCOD = ST_FAILED;
    return;
  }
  if (OP == "W1") {
    N = NCSTATE.NUMREC;
    // Record 1 is the header: a move is never written over it.
    if (N < 2) {
      IRETCOD = ST_FAILED;
      return;
    }
    const std::string_view text = nc::view(NCFILE.STRING).substr(0, 70);
    std::string rec = move_record(DISPLAY.XLSTSHW, DISPLAY.YLSTSHW, DISPLAY.ZLSTSHW, nc::full(NCSTATE.TOOLUD),
                                  NCSTATE.ISRCENT, NCMOD.ZCLEAR, NCMOD.ZCUT, text);
    fld::set_text(B.RWSTR, text);
    B.IRWNCH = static_cast<int16_t>(fld::rtrim(nc::view(B.RWSTR)).size());
    if (rec.empty() || !write_record(N, rec)) {
      IRETCOD = ST_FAILED;
      return;
    }
    // The header follows at the next sync: until then the file counts only finished steps.
    g.header_due = true;
    return;
  }
}
