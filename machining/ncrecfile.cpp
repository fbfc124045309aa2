// The record file of an NC job: fixed 140-character records (each followed by CR LF) with
// direct access. Record 1 is the header; each further record is one NC line with the tool
// position and state at the time it was written.
#include <cstdio>
#include <string>
#include <vector>

#include "machining/nc.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {
constexpr long kRecLen = 140;
constexpr long kRecBytes = kRecLen + 2;
std::FILE* g_file = nullptr;

// F10.5, with fewer decimals when the value needs the room (the reader honours the point).
std::string real_field(double v) {
  for (int d = 5; d >= 0; --d) {
    std::string s = fld::fmt_f(v, 10, d);
    if (s.find('*') == std::string::npos) return s;
  }
  return {};
}

bool write_record(int32_t n, const std::string& body) {
  if (!g_file || n < 1 || body.size() != static_cast<std::size_t>(kRecLen)) return false;
  std::string rec = body + "\r\n";
  if (std::fseek(g_file, static_cast<long>(n - 1) * kRecBytes, SEEK_SET) != 0) return false;
  if (std::fwrite(rec.data(), 1, rec.size(), g_file) != rec.size()) return false;
  return std::fflush(g_file) == 0;
}

bool read_record(int32_t n, std::string& body) {
  if (!g_file || n < 1) return false;
  if (std::fseek(g_file, static_cast<long>(n - 1) * kRecBytes, SEEK_SET) != 0) return false;
  char buf[kRecBytes];
  if (std::fread(buf, 1, kRecBytes, g_file) != static_cast<std::size_t>(kRecBytes)) return false;
  if (buf[kRecLen] != '\r' || buf[kRecLen + 1] != '\n') return false;
  body.assign(buf, kRecLen);
  return true;
}

// One move record from its parts; empty when a number does not fit its field.
std::string move_record(double x, double y, double z, std::string_view tool, int src, double clr,
                        double cut, std::string_view text) {
  std::string fx = real_field(x), fy = real_field(y), fz = real_field(z);
  std::string fc = real_field(clr), fd = real_field(cut);
  std::string fs = fld::fmt_i(src, 6);
  if (fx.empty() || fy.empty() || fz.empty() || fc.empty() || fd.empty() ||
      fs.find('*') != std::string::npos)
    return {};
  std::string rec = fx + fy + fz + fld::fmt_a(tool, 2) + fs + fc + fd;
  rec += std::string(fld::rtrim(fld::fmt_a(text, 70)));
  return fld::fmt_a(rec, kRecLen);
}
}  // namespace

namespace nc {
const char* const kLastJobFile = "LSTNCTMP.REC";

bool recfile_is_open() { return g_file != nullptr; }

void recfile_close() {
  if (g_file) std::fclose(g_file);
  g_file = nullptr;
}

bool recfile_create(std::string_view name) {
  recfile_close();
  g_file = std::fopen(dos::host_path(name).c_str(), "w+b");
  if (!g_file) return false;
  if (!recfile_write_header()) { recfile_close(); return false; }
  return true;
}

bool recfile_open(std::string_view name) {
  recfile_close();
  g_file = std::fopen(dos::host_path(name).c_str(), "r+b");
  return g_file != nullptr;
}

bool recfile_write_header() {
  std::string f1 = fld::fmt_i(NCSTATE.NUMREC, 10), f2 = fld::fmt_i(NCFILE.ICURLN, 10);
  std::string rec = f1 + f2 + fld::fmt_i(NCMOD.ISPEED, 10) + fld::fmt_i(NCMOD.IABINC, 10) +
                    nc::full(NCFILE.CAMFILE);
  if (rec.find('*') != std::string::npos) return false;
  return write_record(1, fld::fmt_a(rec, kRecLen));
}

bool recfile_read_header(int32_t& numrec, int32_t& icurln, int16_t& ispeed, int16_t& iabinc) {
  std::string body;
  if (!read_record(1, body)) return false;
  bool ok[4] = {false, false, false, false};
  long long v[4];
  for (int i = 0; i < 4; ++i)
    v[i] = fld::read_i(fld::column(body, static_cast<std::size_t>(i) * 10, 10), &ok[i]);
  for (bool b : ok) if (!b) return false;
  if (v[0] < 0 || v[0] > 2147483647LL || v[1] < -2147483647LL || v[1] > 2147483647LL) return false;
  if (v[2] < -32768 || v[2] > 32767 || (v[3] != 0 && v[3] != 1)) return false;
  numrec = static_cast<int32_t>(v[0]);
  icurln = static_cast<int32_t>(v[1]);
  ispeed = static_cast<int16_t>(v[2]);
  iabinc = static_cast<int16_t>(v[3]);
  return true;
}

int32_t recfile_count() {
  if (!g_file) return 0;
  if (std::fseek(g_file, 0, SEEK_END) != 0) return 0;
  long size = std::ftell(g_file);
  if (size < 0) return 0;
  long n = size / kRecBytes;
  return n > 2147483647L ? 2147483647 : static_cast<int32_t>(n);
}

// The job's lines 2..kept from the record file; false when any record cannot be read (a
// program with a line missing or repeated is never written).
bool program_lines(int32_t kept, std::vector<std::string>& lines) {
  lines.clear();
  for (int32_t n = 2; n <= kept; ++n) {
    int16_t ir = 0;
    int32_t k = n;
    TPRECIO("R0", k, ir);
    if (ir != 0) return false;
    lines.push_back(nc::trimmed(RDWRTCMN.RWSTR));
  }
  return true;
}

// Reads the name of the last job; blank when it is missing or is not a record file name.
std::string last_job_name() {
  std::vector<uint8_t> data;
  if (!dos::read_file(nc::kLastJobFile, data)) return {};
  std::string s(data.begin(), data.end());
  if (s.size() > 70) s.resize(70);
  for (char c : s) if (static_cast<unsigned char>(c) < 32 && c != 0) return {};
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
  IRETCOD = 0;
  RdWrtCmnRec& B = RDWRTCMN;
  if (OP == "R0") {
    std::string body;
    if (N < 2 || !read_record(N, body)) { IRETCOD = -1; return; }
    bool ok[6];
    float v[5];
    v[0] = static_cast<float>(fld::read_f(fld::column(body, 0, 10), 5, &ok[0]));
    v[1] = static_cast<float>(fld::read_f(fld::column(body, 10, 10), 5, &ok[1]));
    v[2] = static_cast<float>(fld::read_f(fld::column(body, 20, 10), 5, &ok[2]));
    long long src = fld::read_i(fld::column(body, 32, 6), &ok[3]);
    v[3] = static_cast<float>(fld::read_f(fld::column(body, 38, 10), 5, &ok[4]));
    v[4] = static_cast<float>(fld::read_f(fld::column(body, 48, 10), 5, &ok[5]));
    std::string tool(fld::column(body, 30, 2));
    for (bool b : ok) if (!b) { IRETCOD = -1; return; }
    if ((tool != "UP" && tool != "DN") || src < -32768 || src > 32767) { IRETCOD = -1; return; }
    for (int i = 0; i < 5; ++i) B.RWVAL[static_cast<std::size_t>(i)] = v[i];
    fld::set_text(B.T2, tool);
    B.IRWPNTR = static_cast<int16_t>(src);
    fld::set_text(B.RWSTR, fld::column(body, 58, 70));
    B.IRWNCH = static_cast<int16_t>(nc::trimmed(B.RWSTR).size());
    return;
  }
  if (OP == "W0") {
    if (N < 2) { IRETCOD = -1; return; }
    std::string rec = move_record(B.RWVAL[0], B.RWVAL[1], B.RWVAL[2], nc::full(B.T2), B.IRWPNTR,
                                  B.RWVAL[3], B.RWVAL[4], nc::full(B.RWSTR));
    B.IRWNCH = static_cast<int16_t>(nc::trimmed(B.RWSTR).size());
    if (rec.empty() || !write_record(N, rec)) IRETCOD = -1;
    return;
  }
  if (OP == "W1") {
    N = NCSTATE.NUMREC;
    // Record 1 is the header: a move is never written over it.
    if (N < 2) { IRETCOD = -1; return; }
    std::string text = nc::full(NCFILE.STRING).substr(0, 70);
    std::string rec = move_record(DISPLAY.XLSTSHW, DISPLAY.YLSTSHW, DISPLAY.ZLSTSHW,
                                  nc::full(NCSTATE.TOOLUD), NCSTATE.ISRCENT, NCMOD.ZCLEAR,
                                  NCMOD.ZCUT, text);
    fld::set_text(B.RWSTR, text);
    B.IRWNCH = static_cast<int16_t>(nc::trimmed(B.RWSTR).size());
    // The header follows every new record, so that the file is whole after any stop.
    if (rec.empty() || !write_record(N, rec) || !nc::recfile_write_header()) IRETCOD = -1;
    return;
  }
}
