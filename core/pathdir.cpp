#include "core/pathdir.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "core/menu.h"
#include "platform/dos.h"
#include "platform/fields.h"

PathDirRec PATHDIR_START() {
  PathDirRec p;
  p.DRWNAME.fill(' ');
  p.GEOPATH.fill(' ');
  p.DIRECTRY.fill(' ');
  return p;
}
PathDirRec PATHDIR = PATHDIR_START();

namespace dgn {
std::string full_name(std::string_view filtyp, std::string_view filname) {
  std::string name(filname);
  const std::string_view kind = fld::rtrim(filtyp);
  const std::string geo = fld::get_text(PATHDIR.GEOPATH);
  if ((kind == "DRAW" || kind == "PRINT") && PATHDIR.IGEOPATH == 1 && !geo.empty() &&
      name.find('\\') == std::string::npos)
    name = geo + name;
  return name;
}

std::string not_found_text(std::string_view filname) {
  std::string t = "FILE :\"" + std::string(28, ' ') + "\" NOT FOUND !";
  const std::string_view n = filname.substr(0, 25);
  t.replace(10, n.size(), n);
  return fld::pad(t, 60);
}

int16_t test_file(char onu, std::string_view filtyp, std::string& filname, std::array<char, 61>& message) {
  filname = full_name(filtyp, filname);
  bool good = true;
  if (onu == 'O') {
    good = dos::readable_file(filname);
  } else if (onu == 'N' || onu == 'U') {
    if (dos::is_directory(filname))
      good = false;
    else if (!dos::exists(filname))
      good = dos::write_file(filname, {});
  }
  if (good) return 0;
  message.fill('\0');
  fld::set_text(message.data(), 60, not_found_text(filname));
  return -1;
}

bool write_last_drawing(const std::array<char, 60>& drwname) {
  // Only a drawing that can be opened again is the last drawing: a name never saved, a blank
  // one or a folder would send the next "continue last drawing" nowhere.
  std::string name = fld::get_text(drwname);
  std::array<char, 61> message{};
  if (name.find('\0') != std::string::npos || fld::rtrim(name).empty() ||
      test_file('O', "DRAW", name, message) != 0)
    return false;
  std::vector<uint8_t> b(drwname.begin(), drwname.end());
  return dos::write_file("LSTDGN.REC", b);
}

bool read_last_drawing(std::array<char, 60>& name) {
  std::vector<uint8_t> b;
  // The record is the whole 60-byte name field: a shorter file is not one.
  if (!dos::read_file("LSTDGN.REC", b) || b.size() < name.size()) return false;
  const auto first_nul = std::find(b.begin(), b.begin() + 60, uint8_t{0});
  // NUL bytes may pad the field's end; one inside the name would cut it short on the host.
  if (std::any_of(first_nul, b.begin() + 60, [](uint8_t c) { return c != 0 && c != ' '; })) return false;
  std::array<char, 60> read{};
  for (std::size_t i = 0; i < 60; ++i) {
    const uint8_t c = b[i];
    read[i] = c < 32 ? ' ' : static_cast<char>(c);
  }
  // A blank record names no drawing: it is as damaged as a short one.
  if (fld::rtrim(std::string_view(read.data(), read.size())).empty()) return false;
  name = read;
  return true;
}
}  // namespace dgn

void PATHGEO(std::array<char, 60>& FULNAME, int16_t& IRETCOD) {
  const std::string r = fld::get_text(PATHDIR.GEOPATH) + fld::get_text(FULNAME);
  if (r.size() > FULNAME.size()) {
    IRETCOD = ST_FAILED;
    return;
  }
  fld::set_text(FULNAME, r);
  IRETCOD = ST_DONE;
}
