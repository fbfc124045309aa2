#include "dxfexport/dxfout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/le.h"
#include "platform/screen.h"
#include "print/print.h"
#include "print/writec.h"

// The prompt translation tables' loader of the configuration editor.
void LOADPROMPT(int16_t& IRETCOD);

namespace dxf {
std::string number(float v) {
  for (int d = 10; d >= 0; --d) {
    std::string s = fld::fmt_f(v, 20, d);
    if (s[0] != '*') return s;
  }
  char buf[40];
  std::snprintf(buf, sizeof buf, "%20.10E", static_cast<double>(v));
  return buf;
}

void record_lines(const Eva& e, float fact, std::vector<std::string>& out) {
  for (float v : e)
    if (!std::isfinite(v)) return;
  const int16_t t = fld::nint16(EV(e, 7));
  if (t < 1 || t > 3) return;
  auto put = [&](const char* code, float v) {
    out.emplace_back(code);
    out.push_back(number(v));
  };
  auto head = [&](const char* word) {
    out.emplace_back("0");
    out.emplace_back(word);
    out.emplace_back("8");
    out.emplace_back("0");
    put("10", EV(e, 1));
    put("20", EV(e, 2));
    if (EV(e, 3) != 0.0f) put("30", EV(e, 3));
  };
  if (t == ENT_POINT) {
    head("POINT");
  } else if (t == ENT_LINE) {
    head("LINE");
    put("11", EV(e, 4));
    put("21", EV(e, 5));
    if (EV(e, 6) != 0.0f) put("31", EV(e, 6));
  } else {
    const float sweep = std::fabs(EV(e, 6) - EV(e, 5));
    if (std::fabs(sweep - 6.2831855f) < 0.001f) {
      head("CIRCLE");
      put("40", EV(e, 4));
    } else {
      head("ARC");
      put("40", EV(e, 4));
      const float a1 = EV(e, 5) * fact, a2 = EV(e, 6) * fact;
      put("50", a1);
      put("51", a2);
    }
  }
}

Result convert(const uint8_t* data, std::size_t size, std::vector<std::string>& lines) {
  lines = {"0", "SECTION", "2", "HEADER", "0", "ENDSEC", "0", "SECTION", "2", "TABLES", "0", "ENDSEC",
           "0", "SECTION", "2", "BLOCKS", "0", "ENDSEC", "0", "SECTION", "2", "ENTITIES"};
  const float fact = 45.0f / std::atan(1.0f);
  auto close = [&] {
    lines.insert(lines.end(), {"0", "ENDSEC", "0", "EOF"});
  };
  le::Reader r(data, size);
  uint8_t header[34];
  if (!r.bytes(header, sizeof header)) {
    close();
    return Result::empty;
  }
  const int16_t ne = r.i16();
  const int16_t nt = r.i16();
  if (r.failed()) {
    close();
    return Result::empty;
  }
  if (ne < 0 || nt < 0) return Result::error;
  for (int16_t k = 0; k < nt; ++k) {
    uint8_t s[40];
    if (!r.bytes(s, sizeof s)) return Result::error;
  }
  for (int16_t i = 0; i < ne; ++i) {
    Eva e;
    if (!r.f32s(e.data(), e.size())) return Result::error;
    record_lines(e, fact, lines);
  }
  close();
  return Result::ok;
}
}  // namespace dxf

namespace {
bool has_dot(const std::string& s) { return s.find('.') != std::string::npos; }

// One name typed after its prompt; blank when nothing but blanks was typed.
std::string ask(const char* prompt) {
  WRITEC(fld::pad(prompt, 40));
  std::string typed;
  prnt::read_line(typed, 60);
  return std::string(fld::rtrim(typed));
}

bool same_file(const std::string& a, const std::string& b) {
  const std::string ha = dos::host_path(a), hb = dos::host_path(b);
  if (ha == hb) return true;
  char* ra = ::realpath(ha.c_str(), nullptr);
  char* rb = ::realpath(hb.c_str(), nullptr);
  const bool same = ra && rb && std::string(ra) == rb;
  std::free(ra);
  std::free(rb);
  return same;
}

int fail() {
  WRITEC(fld::pad(dxf::MSG_ERROR, 60));
  std::fprintf(stderr, "%s\n", dxf::MSG_ERROR);
  return 1;
}

int convert_files() {
  std::string dgn = ask(dxf::PROMPT_DGN);
  // Leading blanks are no part of a name.
  dgn.erase(0, dgn.find_first_not_of(' ') == std::string::npos ? dgn.size() : dgn.find_first_not_of(' '));
  if (dgn.empty()) return 0;
  if (!has_dot(dgn)) dgn += ".DGN";
  int16_t st = 0;
  GETFILEINI('X', "DRAW", dgn, -1, st);
  if (st != 0) return fail();
  std::string out = ask(dxf::PROMPT_DXF);
  out.erase(0, out.find_first_not_of(' ') == std::string::npos ? out.size() : out.find_first_not_of(' '));
  if (out.empty()) return 0;
  if (!has_dot(out)) out += ".DXF";
  GETFILEINI('X', "ACAD", out, -1, st);
  if (st != 0) return fail();
  // The drawing is read whole before anything is written, and the DXF file is written whole:
  // a failure leaves an existing DXF file as it was, never a half one, and never the drawing
  // overwritten by its own export.
  std::vector<uint8_t> bytes;
  if (!dos::read_file(dgn, bytes) || same_file(dgn, out)) return fail();
  std::vector<std::string> lines;
  if (dxf::convert(bytes.data(), bytes.size(), lines) == dxf::Result::error) return fail();
  if (!dos::write_lines(out, lines)) return fail();
  QCMOV(0, 20);
  WRITEC(fld::pad("FINISHED !", 40));
  return 0;
}
}  // namespace

int DXFOUT() {
  NCINIT();
  int16_t st = 0;
  LOADPROMPT(st);
  QSMODE(scr::MODE_TEXT);
  QCLEAR(0, 7);
  const int status = convert_files();
  QCLEAR(0, 7);
  NCEND();
  return status;
}
