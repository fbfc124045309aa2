/*
 * Converts the NC output format file between its text lines and a FormatFile. parse checks the 100
 * number lines strictly and copies text lines until the lines run out; format produces all 160
 * lines in the same field widths. read and write add the file access. Before anything is written,
 * write checks every number field and refuses the whole file if one overflowed.
 */
#include "ncout/ncformat.h"

#include "platform/dos.h"
#include "platform/fields.h"

namespace ncfmt {

// An item missing from the list gives 0, which parse takes as having no upper limit.
int option_count(int item) {
  switch (item) {
    case ITEM_COORDS: return 2;
    case ITEM_NUMFMT: return 8;
    case ITEM_LEAD0: return 4;
    case ITEM_ENDMARK: return 6;
    case ITEM_BLKNUM: return 3;
    case ITEM_LATHE: return 4;
    case ITEM_UNIT: return 3;
    case ITEM_ARCWORDS: return 4;
    case ITEM_ARCCENTRE: return 2;
    case ITEM_ARCLIMIT: return 3;
    case ITEM_ARCSIGNS: return 3;
    case ITEM_SPACING: return 2;
    case ITEM_CHANGED: return 2;
    case ITEM_TYPE: return 16;
    case ITEM_SLASH: return 2;
    default: return 0;
  }
}

// Each text group starts blank at the width that format writes it in: 40 columns for first, last,
// endcode and macro, 80 for custom and toolchg.
FormatFile::FormatFile() {
  items.fill(1);
  params.fill(0.0f);
  for (auto* g : {&first, &last, &endcode, &macro})
    for (auto& s : *g) s = std::string(40, ' ');
  for (auto* g : {&custom, &toolchg})
    for (auto& s : *g) s = std::string(80, ' ');
}

void FormatFile::clear_numbers() {
  items.fill(0);
  params.fill(0.0f);
}

ReadResult parse(const std::vector<std::string>& lines, FormatFile& f, Options options) {
  for (int i = 0; i < NITEMS; ++i) {
    if (static_cast<std::size_t>(i) >= lines.size()) return ReadResult::bad_numbers;
    bool ok = false;
    long long v = fld::read_i(fld::column(lines[i], 0, ITEM_WIDTH), &ok);
    // An option beyond the item's list would select a switch value no routine knows.
    const int n = options == Options::listed ? option_count(i + 1) : 0;
    // For example, item 4 with value 7 fails under Options::listed because option_count(4) is 6,
    // but passes under Options::any. The 32767 bound keeps the value within int16_t.
    if (!ok || v < 0 || (n > 0 && v > n) || v > 32767) return ReadResult::bad_numbers;
    f.items[i] = static_cast<int16_t>(v);
  }
  for (int i = 0; i < NPARAMS; ++i) {
    std::size_t ln = static_cast<std::size_t>(NITEMS + i);
    if (ln >= lines.size()) return ReadResult::bad_numbers;
    bool ok = false;
    double v = fld::read_f(fld::column(lines[ln], 0, PARAM_WIDTH), PARAM_DECIMALS, &ok);
    // v == v is false only for NaN, and the ±3.0e38 bounds keep the value inside float range for
    // the cast.
    if (!ok || !(v == v) || v > 3.0e38 || v < -3.0e38) return ReadResult::bad_numbers;
    f.params[i] = static_cast<float>(v);
  }
  struct Group {
    std::array<std::string, 10>* g;
    int width;
  };
  const Group groups[] = {{&f.first, FIRSTLAST_WIDTH}, {&f.last, FIRSTLAST_WIDTH},  {&f.custom, BLOCK_WIDTH},
                          {&f.toolchg, BLOCK_WIDTH},   {&f.endcode, ENDCODE_WIDTH}, {&f.macro, MACRO_WIDTH}};
  std::size_t ln = NITEMS + NPARAMS;
  for (const Group& gr : groups) {
    for (auto& s : *gr.g) {
      // When the lines run out here, parse still returns ok, and the remaining texts keep what f
      // already held.
      if (ln >= lines.size()) return ReadResult::ok;
      s = fld::fmt_a(lines[ln], gr.width);
      ++ln;
    }
  }
  return ReadResult::ok;
}

ReadResult read(std::string_view name, FormatFile& f, Options options) {
  std::vector<std::string> lines;
  if (!dos::read_lines(name, lines)) return ReadResult::no_file;
  return parse(lines, f, options);
}

// A parameter too large for 10 decimals is written with fewer (the reader honours the point).
static std::string param_field(float v) {
  // Drops decimals one at a time until the value fits in 20 columns.
  for (int d = PARAM_DECIMALS; d >= 0; --d) {
    std::string s = fld::fmt_f(v, PARAM_WIDTH, d);
    if (s.find('*') == std::string::npos) return s;
  }
  // If even 0 decimals overflows, the field keeps its asterisks, and write rejects the file
  // because of them.
  return fld::fmt_f(v, PARAM_WIDTH, 0);
}

std::vector<std::string> format(const FormatFile& f) {
  std::vector<std::string> out;
  out.reserve(NLINES);
  for (int16_t v : f.items) out.push_back(fld::fmt_i(v, ITEM_WIDTH));
  for (float v : f.params) out.push_back(param_field(v));
  for (const auto& s : f.first) out.push_back(fld::fmt_a(s, FIRSTLAST_WIDTH));
  for (const auto& s : f.last) out.push_back(fld::fmt_a(s, FIRSTLAST_WIDTH));
  for (const auto& s : f.custom) out.push_back(fld::fmt_a(s, BLOCK_WIDTH));
  for (const auto& s : f.toolchg) out.push_back(fld::fmt_a(s, BLOCK_WIDTH));
  for (const auto& s : f.endcode) out.push_back(fld::fmt_a(s, ENDCODE_WIDTH));
  for (const auto& s : f.macro) out.push_back(fld::fmt_a(s, MACRO_WIDTH));
  return out;
}

bool write(std::string_view name, const FormatFile& f) {
  std::vector<std::string> lines = format(f);
  // Only number lines are checked, because a text such as the "*" end mark may hold an asterisk on
  // purpose.
  for (int i = 0; i < NITEMS + NPARAMS; ++i)
    if (lines[static_cast<std::size_t>(i)].find('*') != std::string::npos) return false;
  return dos::write_lines(name, lines);
}
}  // namespace ncfmt
