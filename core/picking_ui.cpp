// Picking with a prompt, the selection-mode question and the selection modes.
#include <algorithm>
#include <array>
#include <string>

#include "core/chain.h"
#include "core/cmdmenu.h"
#include "core/menu.h"
#include "core/picking.h"
#include "core/picklist.h"
#include "core/pointin.h"
#include "platform/fields.h"
#include "platform/screen.h"

namespace {
std::array<char, 40> prompt40(std::string_view s) {
  std::array<char, 40> p{};
  fld::set_text(p, s);
  return p;
}
// A letter outside S C R L A gets an empty word, so its item reads only as, for example, "3.".
const char* mode_word(char letter) {
  switch (letter) {
    case 'S': return "SINGLE";
    case 'C': return "CHAIN";
    case 'R': return "REGION";
    case 'L': return "LAYER";
    case 'A': return "ALL";
    default: return "";
  }
}
}  // namespace

void PICKENT(std::string_view PROMPT, float& X, float& Y, std::string_view FILTER, int16_t& N, Eva& EVA,
             int16_t& KEY, int16_t MODE) {
  // The filter is padded to its 7 characters before any narrowing.
  std::string filter = fld::pad(FILTER, 7);
  KEY = 0;
  auto prompt = prompt40(PROMPT);
  PICKPNT(prompt, X, Y, KEY);
  // The list is cleared right after the point is asked, so mode 5 clears it even when a key then
  // ends the input.
  if (MODE == 5) {
    PICKLIST(PL_CLEAR, 0, 0.0f, 0.0f);
    MODE = 1;
  }
  // These keys end the input: KEY holds the key, and N and EVA are untouched.
  switch (KEY) {
    case ']':
    case '[':
    case KEY_ENTER:
    case 8:
    case KEY_F1:
    case KEY_F2:
    case 'R':
    case 'r': return;
    default: break;
  }
  // Narrows only when the filter already holds that type: "123" with L becomes "2", but "13" with
  // L stays as it is.
  auto narrow = [&](char digit) {
    if (filter.find(digit) != std::string::npos) filter = fld::pad(std::string(1, digit), 7);
  };
  if (KEY == 'P')
    narrow('1');
  else if (KEY == 'L')
    narrow('2');
  else if (KEY == 'A')
    narrow('3');
  else if (KEY == 'D')
    narrow('7');
  // A narrowing key, like any other key not listed above, still picks at X, Y.
  KEY = 0;
  int16_t code = 0;
  FINDENT(X, Y, filter, N, EVA, code, MODE);
  // When no entity qualified, KEY becomes ST_FAILED.
  if (code != 0) KEY = ST_FAILED;
}

void SELMODE(std::string_view TITLE, int16_t COUNT, std::string_view LETTERS, char& CHOICE, int16_t& CODE) {
  CODE = 0;
  // The menu shows at most 10 items and no more than LETTERS holds; a count of 0 leaves CHOICE
  // unchanged with CODE 0.
  const int16_t count = static_cast<int16_t>(
      std::min<std::size_t>({static_cast<std::size_t>(std::max<int16_t>(COUNT, 0)), LETTERS.size(), 10}));
  if (count == 0) return;
  for (;;) {
    fld::set_text(MENUBLK.MENTITL, TITLE);
    for (std::size_t k = 0; k < 8; ++k) fld::set_text(MENUBLK.MENITEM[k], "");
    for (int16_t k = 1; k <= count; ++k) {
      const std::string label = std::to_string(k) + "." + mode_word(LETTERS[static_cast<std::size_t>(k - 1)]);
      fld::set_text(MENUBLK.MENITEM[static_cast<std::size_t>(k - 1)], label);
    }
    int16_t ret = 0;
    MENUCALL(MK_QUESTION, count, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
    // A return above 10 is a key code handed back in CODE, not an item.
    if (ret > 10) {
      CODE = ret;
      return;
    }
    // Only a listed item chooses; anything else asks again.
    if (ret >= 1 && ret <= count) {
      CHOICE = LETTERS[static_cast<std::size_t>(ret - 1)];
      return;
    }
  }
}

void SLCTSET(std::array<char, 40>& PROMPT, char MODE, std::string_view FILTER, int16_t& TYPEBASE,
             int16_t& CODE, int16_t PICKMODE) {
  // Both persist between calls: xlast and ylast are read and written by PICKENT as X and Y, so
  // they carry over from one single pick to the next, and the last layer range is offered again.
  static float xlast = 0.0f, ylast = 0.0f;  // the last single pick
  static float layers[10] = {};             // the layer range asked last
  CODE = 0;
  switch (MODE) {
    case 'S': {
      fld::set_text(PROMPT, "PICK AN ENTITY");
      int16_t n = 0, key = 0;
      Eva eva{};
      PICKENT(fld::get_text(PROMPT), xlast, ylast, FILTER, n, eva, key, PICKMODE);
      if (key != 0) {
        CODE = key;
        return;
      }
      pick::append_ptr(n);
      return;
    }
    case 'C': {
      fld::set_text(PROMPT, "PICK THE START OF THE CHAIN");
      int16_t iside = 0;
      CHAINSEL("DIREC ", fld::get_text(PROMPT), 1, iside, CODE);
      return;
    }
    case 'R': {
      float x1 = 0.0f, y1 = 0.0f, x2 = 0.0f, y2 = 0.0f;
      // ST_BACK at the second corner goes back to asking for the first; any other key ends with
      // CODE set.
      for (bool again = true; again;) {
        again = false;
        fld::set_text(PROMPT, "REGION: INDICATE FIRST CORNER");
        int16_t key = 0;
        PICKPNT(PROMPT, x1, y1, key);
        if (key != 0) {
          CODE = key;
          return;
        }
        fld::set_text(PROMPT, "REGION: INDICATE OPPOSITE CORNER");
        // IBOX is set only while the opposite corner is asked, and it is cleared whatever key ends
        // that input.
        CURMODE.IBOX = 1;
        PICKPNT(PROMPT, x2, y2, key);
        CURMODE.IBOX = 0;
        if (key == ST_BACK)
          again = true;
        else if (key != 0) {
          CODE = key;
          return;
        }
      }
      const float xmin = std::min(x1, x2), xmax = std::max(x1, x2);
      const float ymin = std::min(y1, y2), ymax = std::max(y1, y2);
      // A box with no width or no height, such as corners (1,1) and (1,5), only beeps; CODE stays
      // 0.
      if (!(xmax - xmin > 0.0f) || !(ymax - ymin > 0.0f)) {
        QBEEP();
        return;
      }
      pick::select_region(xmin, ymin, xmax, ymax, TYPEBASE, FILTER, PICKMODE);
      return;
    }
    case 'L':
    case 'l':
    case 's': {
      int16_t from = 0, to = 0;
      if (MODE == 's') {
        // For 's', TYPEBASE carries the layer in; once it is set to 0, the range takes types 0-9.
        from = to = TYPEBASE;
        TYPEBASE = 0;
      } else {
        // The prompt buffer is the value menu's title; the values typed last are offered again.
        const std::string title = fld::get_text(PROMPT);
        fld::set_text(PROMPT, "");
        // 'L' asks for both layers, 'l' only for the first.
        const int16_t nval = MODE == 'L' ? 2 : 1;
        for (;;) {
          fld::set_text(MENUBLK.MENTITL, title);
          for (std::size_t k = 0; k < 8; ++k) fld::set_text(MENUBLK.MENITEM[k], "");
          fld::set_text(MENUBLK.MENITEM[0], "LAYER    :");
          fld::set_text(MENUBLK.MENITEM[1], "TO LAYER :");
          for (int16_t k = 0; k < nval; ++k) MENUBLK.MENVAL[static_cast<std::size_t>(k)] = layers[k];
          int16_t ret = 0;
          MENUCALL(MK_VALUES, nval, MENUBLK.MENTITL, MENUBLK.MENITEM, MENUBLK.MENVAL, ret);
          // The values are kept before the return is checked, so even a cancelled entry is offered
          // next time.
          for (int16_t k = 0; k < nval; ++k) layers[k] = MENUBLK.MENVAL[static_cast<std::size_t>(k)];
          if (ret != 0) {
            CODE = ret;
            return;
          }
          // A layer no 16-bit number names is asked for again, not taken as another layer.
          if (cmdmenu::whole16(layers[0], from) && (MODE != 'L' || cmdmenu::whole16(layers[1], to))) break;
          QBEEP();
        }
        // A single layer is the range from..from.
        if (MODE != 'L') to = from;
      }
      pick::select_layers(from, to, TYPEBASE);
      return;
    }
    case 'A': pick::select_all(TYPEBASE, FILTER); return;
    default: return;
  }
}
