// DGNFILE and GETFILE: the drawing file with its status line, progress title and messages.
#include <cstdio>
#include <cstdlib>

#include "core/cadmain.h"
#include "core/dgnfile.h"
#include "core/display.h"
#include "core/matrix.h"
#include "core/menu.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "core/store.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {
constexpr const char* MSG_FILE = "ERROR ENCOUNTERED READING/WRITING THIS FILE";
constexpr const char* MSG_TEXTS = "CANNOT HAVE MORE THAN 200 TEXT ENTITIES";

int16_t message(std::string_view text) {
  fld::set_text(MENUBLK.MENMSG, text);
  int16_t ret = 0;
  ERRMSG(MENUBLK.MENMSG, ret);
  return ret;
}

void status_line(const std::string& text) {
  std::array<char, 61> line{};
  fld::set_text(line.data(), 60, text);
  int16_t m = 40;
  PROMPGET(line.data(), m);
  QQSTR(0, 13, line.data(), 40, CURMODE.IMENCLR);
}

void progress_title() {
  fld::set_text(MENUBLK.MENTITL, "FILING !");
  int16_t ret = 0;
  MENUCALL(3, 0, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
}

bool same_file(const std::string& a, const std::string& b) {
  const std::string ha = dos::host_path(a), hb = dos::host_path(b);
  if (ha.empty() || hb.empty()) return false;
  if (ha == hb) return true;
  char* ra = ::realpath(ha.c_str(), nullptr);
  char* rb = ::realpath(hb.c_str(), nullptr);
  const bool same = ra && rb && std::string(ra) == rb;
  std::free(ra);
  std::free(rb);
  return same;
}

void pack_if_allowed() {
  if (store::at_main_menu()) PACKENT();
}

int16_t save(const std::string& file, bool ascii, bool title) {
  if (title) progress_title();
  pack_if_allowed();
  const dgn::Image img = dgn::image_of_tables();
  bool good;
  if (ascii) {
    // The text form never takes the place of the drawing it was made from.
    std::string drawing = dgn::full_name("DRAW", fld::get_text(PATHDIR.DRWNAME));
    std::vector<std::string> lines;
    good = !same_file(file, drawing) && dgn::write_ascii(img, lines) && dos::write_lines(file, lines);
  } else {
    good = dos::write_file(file, dgn::write_binary(img));
  }
  return good ? 0 : message(MSG_FILE);
}

int16_t load(const std::string& file, bool ascii) {
  const bool fresh = ENTDAT.NUMENT == 0;  // as the table stood when the load was asked for
  pack_if_allowed();
  dgn::Image img;
  dgn::Read r;
  if (ascii) {
    std::vector<std::string> lines;
    if (!dos::read_lines(file, lines)) return message(MSG_FILE);
    r = dgn::read_ascii(lines, fresh, img);
  } else {
    std::vector<uint8_t> bytes;
    if (!dos::read_file(file, bytes)) return message(MSG_FILE);
    r = dgn::read_binary(bytes.data(), bytes.size(), img);
  }
  if (r == dgn::Read::short_) {
    // Ended inside the header or the counts: nothing to take beyond what was complete.
    if (fresh) {
      dgn::load_image(img, true, ascii, PCRTANG);
      REDRAW(0);
    }
    return 0;
  }
  if (r == dgn::Read::error && fresh) return message(MSG_FILE);  // no half drawing
  const dgn::LoadReport rep = dgn::load_image(img, fresh, ascii, PCRTANG);
  if (fresh) {
    REDRAW(0);
  } else {
    for (int32_t i = rep.first_new; i <= ENTDAT.NUMENT; ++i) {
      Eva e;
      GETENT(static_cast<int16_t>(i), e);
      if (EV(e, 7) >= 1.0f && EV(e, 7) < 10.0f) DRAWENT(e, 1);
    }
  }
  int16_t ret = 0;
  if (r == dgn::Read::error) ret = message(MSG_FILE);
  else if (rep.dropped_damaged > 0) message(MSG_FILE);
  if (rep.dropped_texts > 0) message(MSG_TEXTS);
  if (rep.dropped_full > 0) message(store::MSG_FULL);
  return ret;
}
}  // namespace

void DGNFILE(std::string_view MODE, std::string_view FILTYP, std::string_view NAME, int16_t& IRETCOD) {
  IRETCOD = 0;
  std::string file = fld::pad(NAME, 60);
  int16_t ignore = 0;
  GETFILE(' ', FILTYP, file, -1, ignore);
  std::string mode = fld::pad(MODE, 2);
  bool title = true;
  if (mode == "S ") {
    mode = "W ";
    title = false;
  }
  const bool saving = mode == "W " || mode == "AW";
  status_line(std::string(saving ? "SAVING :" : "LOADING:") + "  " + fld::pad(NAME, 50));
  if (mode == "W " || mode == "AW") IRETCOD = save(file, mode == "AW", title || mode == "AW");
  else if (mode == "M " || mode == "AM") IRETCOD = load(file, mode == "AM");
  else pack_if_allowed();
  QQSTR(0, 13, std::string(40, ' ').c_str(), 40, CURMODE.IMENCLR);
}

void GETFILE(char ONU, std::string_view FILTYP, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD) {
  IRETCOD = 0;
  FILNAME = dgn::full_name(FILTYP, FILNAME);
  bool good = true;
  if (ONU == 'O') {
    good = !dos::is_directory(FILNAME) && dos::exists(FILNAME) && [&] {
      std::FILE* f = std::fopen(dos::host_path(FILNAME).c_str(), "rb");
      if (f) std::fclose(f);
      return f != nullptr;
    }();
  } else if (ONU == 'N' || ONU == 'U') {
    if (dos::is_directory(FILNAME)) good = false;
    else if (!dos::exists(FILNAME)) good = dos::write_file(FILNAME, {});
  } else {
    return;
  }
  if (good) return;
  IRETCOD = -1;
  std::string text = dgn::not_found_text(FILNAME);
  std::array<char, 61> line{};
  fld::set_text(line.data(), 60, text);
  int16_t m = 60;
  PROMPGET(line.data(), m);
  if ((ONU == 'N' || ONU == 'U') && fld::rtrim(FILTYP) == "PRINT") {
    std::fprintf(stdout, "%s\n", std::string(fld::rtrim(std::string_view(line.data(), 60))).c_str());
  } else if (IOPT != -1) {
    message(std::string_view(line.data(), 60));
  }
}
