/*
 * Joins a bare file name to the directory that MENU.INI gives a key, then tests the file in the
 * way ONU asks and reports a failure. A name with no backslash gets the directory put in front of
 * it; if the joined name is longer than 60 characters, the call fails at once with no message. The
 * not-found text is built before the test and passed through PROMPGET as a 60-character line. A
 * failure sets IRETCOD to -1: with key PRINT in modes 'N' and 'U' the text goes out through
 * WRITEC, otherwise through ERRMSG unless IOPT is -1.
 */
#include <array>
#include <cstring>
#include <vector>

#include "core/cadmain.h"
#include "core/pathdir.h"
#include "core/prompt.h"
#include "dxfexport/dxfout.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "print/writec.h"

namespace {
constexpr std::size_t LINELEN = 70, DIRLEN = 50, NAMELEN = 60;

// The directory MENU.INI gives a key: the rest of the first line that starts with the key and
// "=", cut to 50 characters; blank without the file or the line.
std::string ini_directory(std::string_view key) {
  std::vector<std::string> lines;
  if (!dos::read_lines("MENU.INI", lines)) return "";
  std::string k(fld::rtrim(key));
  if (k.empty()) k = " ";
  for (const std::string& l : lines) {
    const std::string line = fld::pad(l, LINELEN);
    // Padding to 70 lets short lines be compared. For example, key "PRINT" matches "PRINT=C:\OUT\"
    // and gives "C:\OUT\". A blank key becomes " ", so it matches only a line that starts with "
    // =".
    if (line.compare(0, k.size(), k) != 0 || line[k.size()] != '=') continue;
    return std::string(fld::rtrim(line.substr(k.size() + 1, DIRLEN)));
  }
  return "";
}
}  // namespace

void GETFILEINI(char ONU, std::string_view KEY, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD) {
  IRETCOD = 0;
  const std::string dir = ini_directory(KEY);
  // The directory goes in front exactly as read, with no separator added, so it must end with its
  // own backslash.
  if (FILNAME.find('\\') == std::string::npos && !dir.empty()) {
    const std::string full = dir + std::string(fld::rtrim(FILNAME));
    // A cut name would be another file.
    if (full.size() > NAMELEN) {
      IRETCOD = -1;
      return;
    }
    FILNAME = full;
  }
  std::string msg = dgn::not_found_text(FILNAME);
  {
    std::array<char, 61> line{};
    // The text goes into a zero-terminated 61-byte buffer for PROMPGET, and 60 characters are
    // taken back.
    std::memcpy(line.data(), msg.data(), 60);
    int16_t m = 60;
    PROMPGET(line.data(), m);
    msg.assign(line.data(), 60);
  }
  bool good = true;
  if (ONU == 'O') {
    std::vector<uint8_t> b;
    good = dos::exists(FILNAME) && !dos::is_directory(FILNAME) && dos::read_file(FILNAME, b);
  } else if (ONU == 'N' || ONU == 'U') {
    if (dos::is_directory(FILNAME)) good = false;
    else if (!dos::exists(FILNAME)) good = dos::write_file(FILNAME, {});
  } else {
    // Any other ONU returns at once: IRETCOD stays 0 and nothing is tested.
    return;
  }
  if (good) return;
  IRETCOD = -1;
  if ((ONU == 'N' || ONU == 'U') && fld::rtrim(KEY) == "PRINT") {
    WRITEC(" " + msg);
  } else if (IOPT != -1) {
    int16_t st = 0;
    ERRMSG(msg, st);
  }
}
