/*
 * Fills the shared menu block with a title, labels and values, runs MENUCALL and hands back its
 * status and the edited values. Also fills prompts and the help subject, takes queued menu keys,
 * appends records with style reset, and checks typed counts and distances.
 */
#include "core/cmdmenu.h"

#include <cmath>

#include "core/entfields.h"
#include "core/menu.h"
#include "core/store.h"
#include "platform/fields.h"

namespace cmdmenu {

int16_t choose(int16_t kind, std::string_view title, const char* const* items, int16_t n) {
  fld::set_text(MENUBLK.MENTITL, title);
  // At most 10 labels are copied, though MENUCALL still receives n.
  for (int16_t i = 0; i < n && i < 10; ++i)
    fld::set_text(MENUBLK.MENITEM[static_cast<std::size_t>(i)], items[i]);
  int16_t ret = 0;
  MENUCALL(kind, n, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
  return ret;
}

int16_t ask_values(int16_t kind, std::string_view title, const char* const* labels, int16_t n, float* vals) {
  fld::set_text(MENUBLK.MENTITL, title);
  for (int16_t i = 0; i < n && i < 10; ++i) {
    fld::set_text(MENUBLK.MENITEM[static_cast<std::size_t>(i)], labels[i]);
    MENUBLK.MENVAL[static_cast<std::size_t>(i)] = vals[i];
  }
  int16_t ret = 0;
  MENUCALL(kind, n, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
  for (int16_t i = 0; i < n && i < 10; ++i) vals[i] = MENUBLK.MENVAL[static_cast<std::size_t>(i)];
  return ret;
}

std::array<char, 40> prompt40(std::string_view text) {
  std::array<char, 40> p{};
  fld::set_text(p, text);
  return p;
}

void set_help(std::string_view subject) { fld::set_text(HELPBLOK.CURSUB, subject); }

int16_t take_pending(int index) {
  char& c = MENUPATH.MENUKEYS[static_cast<std::size_t>(index)];
  if (c == ' ') return -1;
  // '3' gives 3; blanking makes a second call at the same level return -1.
  const int16_t k = static_cast<int16_t>(static_cast<unsigned char>(c) - 48);
  c = ' ';
  return k;
}

bool append_fresh(Eva& eva) {
  line_style(eva) = 0.0f;
  pick_mark(eva) = 0.0f;
  return ADDENT(eva);
}

bool whole16(float typed, int16_t& out) {
  // Truncates toward zero: -2.7 gives -2, 32767.9 gives 32767, 32768.0 is refused.
  const double whole = std::trunc(static_cast<double>(typed));
  if (!(whole >= -32768.0 && whole <= 32767.0)) return false;  // NaN fails too
  out = static_cast<int16_t>(whole);
  return true;
}

// Infinity and NaN fail; exactly MIN_DISTANCE is taken.
bool distance_ok(float typed) { return std::isfinite(typed) && typed >= MIN_DISTANCE; }

}  // namespace cmdmenu
