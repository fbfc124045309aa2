// Drawing file formats and the move of a file image into the tables. Nothing here touches the
// screen; the file and message handling is in dgnfile_ui.cpp.
#include "core/dgnfile.h"

#include <array>
#include <cctype>
#include <cmath>
#include <new>
#include <limits>
#include <cstdlib>
#include <cstring>
#include <climits>

#include "core/entfields.h"
#include "core/pathdir.h"
#include "core/store.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/le.h"

namespace dgn {
namespace {
// True only when every value of the record is finite; load_image drops a record that fails this as
// damaged, which is how a field read back as NaN by get_f ends up discarded.
bool finite_record(const Eva& e) {
  for (float v : e)
    if (!std::isfinite(v)) return false;
  return true;
}

// The bound keeps nint16 from rounding a huge or non-finite type code; only codes that round to 7,
// 17 or 27 count as text records, so 16.6 counts but 10000 never does.
bool is_text_code(float t) {
  if (!(std::fabs(t) < 10000.0f)) return false;
  const int16_t k = fld::nint16(t);
  return k == 7 || k == 17 || k == 27;
}

// An F field that must hold the value: fewer decimals when it is too wide, failure when even
// none will do (a field of asterisks would not read back).
bool put_f(std::string& line, double v, int w, int d) {
  // Tries d decimals, then fewer, down to none. With w 9 and d 3, 123456.789 needs ten cells, so
  // it is written with two decimals as 123456.79.
  for (int k = d; k >= 0; --k) {
    std::string s = fld::fmt_f(v, w, k);
    if (s[0] != '*') {
      line += s;
      return true;
    }
  }
  return false;
}

// Integers have no decimals to give up: a value wider than w fails the whole line.
bool put_i(std::string& line, long long v, int w) {
  std::string s = fld::fmt_i(v, w);
  if (s[0] == '*') return false;
  line += s;
  return true;
}

// One F field of an ASCII line. A number too big for a float, or written as NaN or infinity,
// reads as NaN so that the record is dropped as damaged rather than the file refused.
bool get_f(std::string_view line, std::size_t col, std::size_t w, int d, float& out) {
  // A value that reads as a double but lies beyond the float range, such as 1E39, falls through to
  // the non-finite checks below.
  const std::string_view f = fld::column(line, col, w);
  bool ok = false;
  const double v = fld::read_f(f, d, &ok);
  if (ok && std::fabs(v) <= 3.4028234663852886e38) {
    out = static_cast<float>(v);
    return true;
  }
  std::string t;
  for (char c : f)
    if (c != ' ') t.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  // The sign is dropped so that -INF and +NAN match the same spellings.
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.erase(0, 1);
  // ok here means the field parsed but was too big for a float.
  bool nonfinite = ok || t == "NAN" || t == "INF" || t == "INFINITY";
  if (!nonfinite && !t.empty()) {
    // A well-formed number beyond the double range.
    char* end = nullptr;
    const double x = std::strtod(t.c_str(), &end);
    nonfinite = end && *end == '\0' && !std::isfinite(x);
  }
  // Text that is neither a number nor a non-finite spelling fails the line, and the file is
  // refused.
  if (!nonfinite) return false;
  out = std::numeric_limits<float>::quiet_NaN();
  return true;
}

bool get_i(std::string_view line, std::size_t col, std::size_t w, long long& out) {
  bool ok = false;
  out = fld::read_i(fld::column(line, col, w), &ok);
  return ok;
}

// A line of numbers in its fields; false when a value does not fit (see put_f).
bool put_line(const ascii::Line& fmt, const double* v, std::string& line) {
  line.clear();
  for (const ascii::Fields& run : fmt.runs)
    for (int k = 0; k < run.count; ++k, ++v) {
      const bool put = run.kind == 'I' ? put_i(line, static_cast<long long>(*v), run.width)
                                       : put_f(line, *v, run.width, run.decimals);
      if (!put) return false;
    }
  return true;
}

// The numbers of a line, field by field; false when a field cannot be read.
bool get_line(const ascii::Line& fmt, std::string_view line, double* v) {
  std::size_t col = 0;
  for (const ascii::Fields& run : fmt.runs)
    for (int k = 0; k < run.count; ++k, ++v, col += static_cast<std::size_t>(run.width)) {
      const auto w = static_cast<std::size_t>(run.width);
      if (run.kind == 'I') {
        long long i = 0;
        if (!get_i(line, col, w, i)) return false;
        *v = static_cast<double>(i);
      } else {
        float f = 0.0f;
        if (!get_f(line, col, w, run.decimals, f)) return false;
        *v = f;
      }
    }
  return true;
}

using Values = std::array<double, 8>;                    // room for the longest line
// Counts of values carried by each line format, used to split a record over two lines and the
// matrix over its rows.
constexpr int IN_A = ascii::values_in(ascii::RECORD_A);  // record fields on the first line
constexpr int IN_B = ascii::values_in(ascii::RECORD_B);
constexpr int PER_ROW = ascii::values_in(ascii::MATRIX);
static_assert(IN_A + IN_B == 15, "the two record lines carry the 15 fields");
static_assert(PER_ROW * ascii::MATRIX_LINES == 16, "the matrix lines carry the 16 values");
}  // namespace

std::vector<uint8_t> write_binary(const Image& img) {
  std::vector<uint8_t> out;
  write_binary(img, out);
  return out;
}

// The bytes out already holds go into the writer and come back by release, so its room serves the
// next save.
void write_binary(const Image& img, std::vector<uint8_t>& out) {
  le::Writer w(std::move(out));
  w.reserve(HEADBYTES + 4 + img.texts.size() * TXTLEN + img.records.size() * 60 + TRAILBYTES);
  // Header: layer, font, origin, scale and unit switch (18 bytes), then zero words that the reader
  // skips.
  w.i16(img.icurlay);
  w.i16(img.icurfnt);
  w.f32(img.xorig);
  w.f32(img.yorig);
  w.f32(img.scale);
  w.i16(img.imminch);
  w.i16(0);
  w.i16(0);
  w.f32(0.0f);
  w.f32(0.0f);
  w.f32(0.0f);
  // Counts first, then all texts and all records, then version, 3-D switch and matrix; read_binary
  // expects this order.
  w.i16(static_cast<int16_t>(img.records.size()));
  w.i16(static_cast<int16_t>(img.texts.size()));
  for (const auto& t : img.texts) w.bytes(t.data(), t.size());
  for (const auto& e : img.records) w.f32s(e.data(), e.size());
  w.i16(VERSION);
  w.i16(img.i3dsw);
  for (float v : img.mat3d) w.f32(v);
  out = w.release();
}

// The old lists are cleared but kept, so their capacity outlives the reset of img.
Read read_binary(const uint8_t* data, std::size_t size, Image& img) {
  // The lists keep their room for the next read.
  std::vector<Text40> texts = std::move(img.texts);
  std::vector<Eva> records = std::move(img.records);
  texts.clear();
  records.clear();
  img = Image{};
  le::Reader r(data, size);
  Image h;
  h.icurlay = r.i16();
  h.icurfnt = r.i16();
  h.xorig = r.f32();
  h.yorig = r.f32();
  h.scale = r.f32();
  h.imminch = r.i16();
  uint8_t skip[HEADBYTES - 18];
  r.bytes(skip, sizeof skip);
  // A header cut short leaves img empty apart from the kept lists, and nothing counts as read.
  if (r.failed()) {
    img.texts = std::move(texts);
    img.records = std::move(records);
    return Read::short_;
  }
  h.texts = std::move(texts);
  h.records = std::move(records);
  img = std::move(h);
  // From here on the header is taken, even if the counts or the body fail below.
  img.has_header = true;
  const int16_t ne = r.i16();
  const int16_t nt = r.i16();
  if (r.failed()) return Read::short_;
  // Any shortfall inside the texts or records is an error; what was read up to that point stays in
  // img.
  if (ne < 0 || nt < 0) return Read::error;
  img.texts.reserve(static_cast<std::size_t>(nt));
  for (int16_t k = 0; k < nt; ++k) {
    Text40 t;
    if (!r.bytes(t.data(), t.size())) return Read::error;
    img.texts.push_back(t);
  }
  img.records.reserve(static_cast<std::size_t>(ne));
  for (int16_t k = 0; k < ne; ++k) {
    Eva e;
    if (!r.f32s(e.data(), e.size())) return Read::error;
    img.records.push_back(e);
  }
  const int16_t ver = r.i16();
  // A file that ends after the records has no version word; record_version then treats it as
  // version 11.
  if (r.failed()) return Read::ok;  // no version word: a version-11 file
  img.has_version = true;
  img.version = ver;
  const int16_t sw = r.i16();
  Mat4 m;
  for (float& v : m) v = r.f32();
  // The switch and matrix are taken only when all of them are present.
  if (!r.failed()) {
    img.has_trailer = true;
    img.i3dsw = sw;
    img.mat3d = m;
  }
  return Read::ok;
}

// Line order: view, counts, one line per text, two per record, version, switch, then the matrix
// rows. The unit switch imminch is not written in this form.
bool write_ascii(const Image& img, std::vector<std::string>& lines) {
  lines.clear();
  std::string l;
  // Each value goes into its field through put_line; a value that cannot fit stops the writing.
  auto put = [&](const ascii::Line& fmt, const Values& v) {
    if (!put_line(fmt, v.data(), l)) return false;
    lines.push_back(l);
    return true;
  };
  bool good =
      put(ascii::VIEW, {static_cast<double>(img.icurlay), static_cast<double>(img.icurfnt), img.xorig,
                        img.yorig, img.scale}) &&
      put(ascii::COUNTS, {static_cast<double>(img.records.size()), static_cast<double>(img.texts.size())});
  if (good)
    for (const auto& t : img.texts)
      lines.push_back(fld::fmt_a(std::string_view(t.data(), t.size()), ascii::TEXT.runs[0].width));
  for (const auto& e : img.records) {
    if (!good) break;
    Values a{}, b{};
    for (int n = 1; n <= IN_A; ++n) a[static_cast<std::size_t>(n - 1)] = EV(e, n);
    for (int n = 1; n <= IN_B; ++n) b[static_cast<std::size_t>(n - 1)] = EV(e, IN_A + n);
    good = put(ascii::RECORD_A, a) && put(ascii::RECORD_B, b);
  }
  good = good && put(ascii::VERS, {static_cast<double>(VERSION)}) &&
         put(ascii::SWITCH, {static_cast<double>(img.i3dsw)});
  for (int row = 0; row < ascii::MATRIX_LINES && good; ++row) {
    Values m{};
    for (int k = 0; k < PER_ROW; ++k)
      m[static_cast<std::size_t>(k)] = img.mat3d[static_cast<std::size_t>(row * PER_ROW + k)];
    good = put(ascii::MATRIX, m);
  }
  // Any value that does not fit leaves no partial text behind.
  if (!good) lines.clear();
  return good;
}

Read read_ascii(const std::vector<std::string>& lines, bool fresh, Image& img) {
  img = Image{};
  std::size_t at = 0;
  const std::size_t n = lines.size();
  Values v{};
  // Each missing line before the counts is short_, so load can still take the header of a fresh
  // drawing.
  if (at >= n) return Read::short_;
  if (!get_line(ascii::VIEW, lines[at++], v.data())) return Read::error;
  img.icurlay = fld::trunc16(v[0]);
  img.icurfnt = fld::trunc16(v[1]);
  img.xorig = static_cast<float>(v[2]);
  img.yorig = static_cast<float>(v[3]);
  img.scale = static_cast<float>(v[4]);
  img.has_header = true;
  if (at >= n) return Read::short_;
  if (!get_line(ascii::COUNTS, lines[at], v.data())) return Read::error;
  ++at;
  const double ne = v[0], nt = v[1];
  // Counts above 32767 could not be held in the tables' 16-bit counters.
  if (ne < 0 || nt < 0 || ne > 32767 || nt > 32767) return Read::error;
  const auto text_width = static_cast<std::size_t>(ascii::TEXT.runs[0].width);
  for (long long k = 0; k < static_cast<long long>(nt); ++k) {
    if (at >= n) return Read::error;
    Text40 t;
    fld::set_text(t, fld::column(lines[at++], 0, text_width));
    img.texts.push_back(t);
  }
  for (long long k = 0; k < static_cast<long long>(ne); ++k) {
    // A record needs two more lines, at and at + 1.
    if (at + 1 >= n) return Read::error;
    Values a{}, b{};
    if (!get_line(ascii::RECORD_A, lines[at++], a.data()) ||
        !get_line(ascii::RECORD_B, lines[at++], b.data()))
      return Read::error;
    Eva e{};
    for (int f = 1; f <= IN_A; ++f) EV(e, f) = static_cast<float>(a[static_cast<std::size_t>(f - 1)]);
    for (int f = 1; f <= IN_B; ++f) EV(e, IN_A + f) = static_cast<float>(b[static_cast<std::size_t>(f - 1)]);
    img.records.push_back(e);
  }
  if (at >= n) return Read::ok;  // no version line: version 11
  // An unreadable version line is taken as no version; the file is still accepted.
  if (!get_line(ascii::VERS, lines[at], v.data())) return Read::ok;
  ++at;
  img.has_version = true;
  img.version = fld::trunc16(v[0]);
  // Only a fresh load of version 11 or 12 needs the switch and matrix; if they are missing, the
  // file is an error, whereas the body stays accepted for a drawing that already has entities.
  if (fresh && (img.version == 11 || img.version == 12)) {
    if (at >= n || !get_line(ascii::SWITCH, lines[at], v.data())) return Read::error;
    ++at;
    const int16_t sw = fld::trunc16(v[0]);
    Mat4 m{};
    for (int row = 0; row < ascii::MATRIX_LINES; ++row) {
      if (at >= n || !get_line(ascii::MATRIX, lines[at], v.data())) return Read::error;
      for (int k = 0; k < PER_ROW; ++k)
        m[static_cast<std::size_t>(row * PER_ROW + k)] = static_cast<float>(v[static_cast<std::size_t>(k)]);
      ++at;
    }
    img.has_trailer = true;
    img.i3dsw = sw;
    img.mat3d = m;
  }
  return Read::ok;
}

// Version the records are upgraded from: no version means 11; ASCII trusts the number as written;
// a binary version outside 11..12, or a fresh binary load without a trailer, is treated as 11.
int16_t record_version(const Image& img, bool fresh, bool ascii) {
  if (!img.has_version) return 11;
  if (ascii) return img.version;
  if (img.version < 11 || img.version > 12) return 11;
  if (fresh && !img.has_trailer) return 11;
  return img.version;
}

// Only version-11 records change; by type code, 1 or 11 clears field 3, 2 or 12 clears fields 3
// and 6, and 3 or 13 clears fields 3, 11 and 12.
void upgrade_record(Eva& e, int16_t version) {
  if (version != 11) return;
  if (!(std::fabs(EV(e, 7)) < 10000.0f)) return;
  const int16_t k = fld::nint16(EV(e, 7));
  switch (k) {
    case 1:
    case 11: EV(e, 3) = 0.0f; break;
    case 2:
    case 12:
      EV(e, 3) = 0.0f;
      EV(e, 6) = 0.0f;
      break;
    case 3:
    case 13:
      EV(e, 3) = 0.0f;
      EV(e, 11) = 0.0f;
      EV(e, 12) = 0.0f;
      break;
    default: break;
  }
}

Image image_of_tables() {
  Image img;
  image_of_tables(img);
  return img;
}

void image_of_tables(Image& img) {
  // A fresh image of this kind, passed to load_image, would not take its view.
  img.has_header = false;  // as a fresh image; the writers do not look at it
  img.icurlay = CURSTAT.ICURLAY;
  img.icurfnt = CURSTAT.ICURFNT;
  img.xorig = CURSTAT.XORIG;
  img.yorig = CURSTAT.YORIG;
  img.scale = CURSTAT.SCALE;
  img.imminch = CONFIG.IMMINCH;
  store::pack_image(img.records, img.texts);
  img.has_version = true;
  img.version = VERSION;
  img.has_trailer = true;
  img.i3dsw = CURSTAT.I3DSW;
  img.mat3d = CURSTAT.MAT3D;
}

// Appends the image to the tables; the view, the 3-D switch and the matrix are taken only when
// fresh and a header is present. The report counts what was dropped and where the new records
// start.
LoadReport load_image(Image& img, bool fresh, bool ascii, void (*angles)(int16_t, float&, float&)) {
  LoadReport rep;
  if (!img.has_header) fresh = false;  // nothing of the view to take
  // The text count is clamped to 0..MAXTXT before new texts go after it.
  const int16_t oldtxt = TXTDAT.NUMTXT < 0 ? 0 : (TXTDAT.NUMTXT > MAXTXT ? MAXTXT : TXTDAT.NUMTXT);
  rep.first_new = static_cast<int16_t>(ENTDAT.NUMENT + 1);
  if (fresh) {
    CURSTAT.ICURLAY = img.icurlay;
    CURSTAT.ICURFNT = img.icurfnt;
    // A view that would divide by zero or lose the drawing is not taken.
    if (std::isfinite(img.xorig) && std::isfinite(img.yorig) && std::isfinite(img.scale) &&
        img.scale >= 0.0001f && img.scale <= 1000.0f) {
      CURSTAT.XORIG = img.xorig;
      CURSTAT.YORIG = img.yorig;
      CURSTAT.SCALE = img.scale;
      // The upper-right corner is derived only when the pixel density is known.
      if (CURSTAT.PIXPMM > 0.0f) {
        CURSTAT.XUR = static_cast<float>(
            CONFIG.IHORRES * static_cast<double>(CURSTAT.SCALE) / CURSTAT.PIXPMM + CURSTAT.XORIG);
        CURSTAT.YUR = static_cast<float>(CONFIG.IVERRES * static_cast<double>(CURSTAT.SCALE) /
                                             CURSTAT.PIXPMM * CURSTAT.ASPRAT +
                                         CURSTAT.YORIG);
      }
    }
  }
  const std::size_t nt = img.texts.size();
  std::size_t stored = 0;
  for (std::size_t k = 0; k < nt; ++k) {
    // Texts take the slots after the existing ones: with 5 texts already there, the first new text
    // goes to slot 6. Texts past MAXTXT are not stored.
    const std::size_t slot = static_cast<std::size_t>(oldtxt) + k + 1;
    if (slot > static_cast<std::size_t>(MAXTXT)) break;
    TXTDAT.TXTSTR[slot - 1] = img.texts[k];
    ++stored;
  }
  const int16_t vers = record_version(img, fresh, ascii);
  for (Eva e : img.records) {
    if (!finite_record(e)) {
      ++rep.dropped_damaged;
      continue;
    }
    if (ascii && type_nearest(e) == ENT_ARC) {
      // An ASCII arc with no positive radius or with equal end angles is skipped without being
      // counted.
      if (!(arc_radius(e) > 0.0f) || arc_start(e) == arc_end(e)) continue;
      // The angles hook, given 2, may rewrite the arc's start and end in place.
      if (angles) angles(2, arc_start(e), arc_end(e));
    }
    if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
      ++rep.dropped_full;
      continue;
    }
    if (ascii) {
      if (fld::nint16(colour_no(e)) == 0) colour_no(e) = 1.0f;
    } else {
      // A binary colour that is huge or rounds to 0 becomes colour 1, and the pick mark is
      // cleared.
      if (std::fabs(colour_no(e)) > 10000.0f || fld::nint16(colour_no(e)) == 0) colour_no(e) = 1.0f;
      pick_mark(e) = 0.0f;
    }
    if (is_text_code(type_code(e))) {
      const int32_t idx = fld::trunc32(text_index(e));
      // The text index must point into this file's own texts, 1 to nt.
      if (idx < 1 || static_cast<std::size_t>(idx) > nt) {
        ++rep.dropped_damaged;
        continue;
      }
      if (oldtxt + idx > MAXTXT) {
        ++rep.dropped_texts;
        continue;
      }
      // The index is shifted past the old texts: with 5 old texts, index 2 becomes 7.
      text_index(e) = text_index(e) + static_cast<float>(oldtxt);
    }
    upgrade_record(e, vers);
    ++ENTDAT.NUMENT;
    SETENT(ENTDAT.NUMENT, e);
  }
  TXTDAT.NUMTXT = static_cast<int16_t>(oldtxt + static_cast<int16_t>(stored));
  // The matrix is taken only if record_version kept the file's own version, so a version demoted
  // to 11 brings none.
  if (fresh && img.has_trailer && vers == img.version && (vers == 11 || vers == 12)) {
    bool finite = true;
    for (float v : img.mat3d) finite = finite && std::isfinite(v);
    if (finite) {
      // A switch other than 0 or 1 is taken as 0.
      CURSTAT.I3DSW = (img.i3dsw == 0 || img.i3dsw == 1) ? img.i3dsw : 0;
      CURSTAT.MAT3D = img.mat3d;
    } else {
      ++rep.dropped_damaged;
    }
  }
  return rep;
}

bool same_file(const std::string& a, const std::string& b) {
  const std::string ha = dos::host_path(a), hb = dos::host_path(b);
  // An empty host path never matches.
  if (ha.empty() || hb.empty()) return false;
  if (ha == hb) return true;
  // realpath follows links and returns null for a path that does not exist, so a text file not yet
  // written never matches the drawing.
  char* ra = ::realpath(ha.c_str(), nullptr);
  char* rb = ::realpath(hb.c_str(), nullptr);
  const bool same = ra && rb && std::string(ra) == rb;
  std::free(ra);
  std::free(rb);
  return same;
}

namespace {
// The table is packed only when the program stands at the main menu.
void pack_if_allowed() {
  if (store::at_main_menu()) PACKENT();
}

int16_t save(const std::string& file, bool ascii, bool title, const FileUi& ui) {
  if (title) ui.title();
  pack_if_allowed();
  // Kept from save to save: the program saves from one thread, and a full table is large.
  static Image img;
  static std::vector<uint8_t> bytes;
  image_of_tables(img);
  bool good;
  if (ascii) {
    // The text form never takes the place of the drawing it was made from.
    std::string drawing = full_name("DRAW", fld::get_text(PATHDIR.DRWNAME));
    std::vector<std::string> lines;
    good = !same_file(file, drawing) && write_ascii(img, lines) && dos::write_lines(file, lines);
  } else {
    write_binary(img, bytes);
    good = dos::write_file(file, bytes);
  }
  // Returns 0 on success, else whatever the file message returns.
  return good ? 0 : ui.message(MSG_FILE);
}

int16_t load(const std::string& file, bool ascii, const FileUi& ui) {
  // Read before packing, so the fresh decision reflects the table as the operator left it.
  const bool fresh = ENTDAT.NUMENT == 0;  // as the table stood when the load was asked for
  pack_if_allowed();
  static Image img;  // kept from load to load, as the save keeps its own
  static std::vector<uint8_t> bytes;
  Read r;
  // The file is read whole into memory before the tables change: when memory runs out on the
  // way, the drawing stays as it was and the file counts as one that cannot be read.
  try {
    if (ascii) {
      std::vector<std::string> lines;
      if (!dos::read_lines(file, lines)) return ui.message(MSG_FILE);
      r = read_ascii(lines, fresh, img);
    } else {
      if (!dos::read_file(file, bytes)) return ui.message(MSG_FILE);
      r = read_binary(bytes.data(), bytes.size(), img);
    }
  } catch (const std::bad_alloc&) {
    // The swap frees the byte buffer rather than keeping its room.
    std::vector<uint8_t>().swap(bytes);
    img = Image{};
    return ui.message(MSG_FILE);
  }
  // A cut-short file is taken only into an empty drawing; otherwise nothing is loaded and no
  // message is given.
  if (r == Read::short_) {
    // Ended inside the header or the counts: nothing to take beyond what was complete.
    if (fresh) {
      load_image(img, true, ascii, ui.angles);
      ui.redraw();
    }
    return 0;
  }
  const LoadReport rep = load_image(img, fresh, ascii, ui.angles);
  if (fresh) {
    ui.redraw();
  } else {
    // Into an existing drawing only the new records are drawn, those with type codes from 1 up to
    // but not including 10.
    for (int32_t i = rep.first_new; i <= ENTDAT.NUMENT; ++i) {
      Eva e;
      GETENT(static_cast<int16_t>(i), e);
      if (type_code(e) >= 1.0f && type_code(e) < 10.0f) ui.draw(e);
    }
  }
  int16_t ret = 0;
  // A refused file returns the message's result; damaged records only warn, and the load still
  // returns 0.
  if (r == Read::error)
    ret = ui.message(MSG_FILE);
  else if (rep.dropped_damaged > 0)
    ui.message(MSG_FILE);
  if (rep.dropped_texts > 0) ui.message(MSG_TEXTS);
  if (rep.dropped_full > 0) ui.message(store::MSG_FULL);
  return ret;
}
}  // namespace

int16_t file_op(std::string_view mode_in, std::string_view filtyp, std::string_view name, const FileUi& ui) {
  const std::string file = full_name(filtyp, fld::pad(name, 60));
  std::string mode = fld::pad(mode_in, 2);
  bool title = true;
  // "S " saves in binary like "W " but without the title.
  if (mode == "S ") {
    mode = "W ";
    title = false;
  }
  // "AW" is the ASCII save with a title, and "M " and "AM" are the binary and ASCII loads; any
  // other mode only packs the table.
  const bool saving = mode == "W " || mode == "AW";
  ui.status(fld::pad(std::string(saving ? "SAVING :" : "LOADING:") + "  " + fld::pad(name, 50), 40));
  int16_t ret = 0;
  if (saving)
    ret = save(file, mode == "AW", title || mode == "AW", ui);
  else if (mode == "M " || mode == "AM")
    ret = load(file, mode == "AM", ui);
  else
    pack_if_allowed();
  // The status line is blanked whether or not the operation succeeded.
  ui.status(std::string(40, ' '));
  return ret;
}

std::string ascii_name(std::string_view drwname) { return dos::replace_extension(drwname, ".ASC"); }
}  // namespace dgn

// Upgrades the stored records I1 to I2 in place, and only from version 11; the 32-bit counter lets
// I2 be 32767 without the loop wrapping.
void UPVER(int16_t IVER, int16_t I1, int16_t I2) {
  if (IVER != 11) return;
  for (int32_t i = I1; i <= I2; ++i) {
    Eva e;
    GETENT(static_cast<int16_t>(i), e);
    dgn::upgrade_record(e, IVER);
    SETENT(static_cast<int16_t>(i), e);
  }
}
