// The block formatter: a prepared move becomes the raw text of one NC block (motion word and
// one word per value, in fixed-width number fields that the line output squeezes), and the
// tool's last position follows what the controller will do with the rounded values.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/menu.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace {
constexpr double kDeg = 57.29578;
std::array<char, 10> g_letters{};  // letters of the words of the last block
bool g_z_only = false;             // the next block writes its height word alone
int g_words = 0;                   // coordinate words of the last block

// The canned drilling cycles: a block of one carries the depth the cycle drills to.
bool canned_cycle(int code) { return code == 73 || (code >= 81 && code <= 88); }

// The index of the height word: Z, or on the lathe X (value 1 once the values have changed
// places).
std::size_t height_index() { return NCACTION.ILATHE == 1 ? 0 : 2; }
}  // namespace

namespace nc {
bool plain_gcode() {
  const NcActionRec& A = NCACTION;
  return NCMOD2.INOG <= 1 && A.IHEIDENH == 0 && A.IHANSVED == 0 && A.IAGIE == 0 && A.ICHARMIL == 0 &&
         A.IMORBID == 0;
}

double output_unit();
void z_word_only(bool on) { g_z_only = on; }
bool height_word_only() { return g_z_only; }
int block_words() { return g_words; }
char word_letter(int k) { return (k >= 1 && k <= 10) ? g_letters[static_cast<std::size_t>(k - 1)] : ' '; }
}  // namespace nc

namespace {
int decimals() {
  int r = NCMOD.IRLINT >= 10 ? NCMOD.IRLINT - 10 : NCMOD.IRLINT;
  if (r < 0) r = 0;
  if (r > 3) r = 3;
  return r + 2;
}

double unit_factor() {
  if (NCMOD2.INCHTOMM == 1) return 2.54;
  if (NCMOD2.INCHTOMM == 2) return 25.4;
  return 1.0;
}

// The number field of one word; empty when the value does not fit its field.
std::string number_field(float value, int32_t iv, int d) {
  if (NCMOD.IRLINT >= 10) {
    int w = NCMOD.ILEAD0 <= 0 ? 8 : 5 + std::min<int>(NCMOD.ILEAD0, 3);
    std::string s = fld::fmt_i(std::llabs(static_cast<long long>(iv)), w);
    if (s.find('*') != std::string::npos) return {};
    if (NCMOD.ILEAD0 <= 0) s += ' ';
    return s;
  }
  int w = 7 + NCMOD.IRLINT;
  double mag = std::fabs(static_cast<double>(value));
  std::string s = fld::fmt_f(mag, w, d);
  if (s.find('*') != std::string::npos) return {};
  const double written = fld::read_f(s, d);
  if (written <= 0.99999) {
    // The field is written without its own leading zero and a "0" goes in front of it, so
    // that leading-zero fill cannot put more zeros between the 0 and the point.
    std::size_t p = s.find('.');
    if (p != std::string::npos && p > 0 && s[p - 1] == '0') s[p - 1] = ' ';
    s.insert(s.begin(), '0');
  }
  return s;
}
// The word letters of a block's values (slot k = index k-1): address letter and sign place, as
// the output type, the motion code and the format's switches give them. A motion the format
// writes otherwise (two values moved into the slots of others, the G10 and G11 family written as
// G0 and G1) changes CODE, NUMVAL and the values WVAL and WIV to what is written.
std::array<std::string, 10> word_letters(int& code, int& numval, std::array<float, 10>& wval,
                                         std::array<int32_t, 10>& wiv) {
  const NcModRec& M = NCMOD;
  std::array<std::string, 10> slot = {"X", "Y", "I", "J", "U", "V", "K", "L", " ", " "};
  if (NCACTION.ILATHE == 1) {
    slot[1] = "Z";
    slot[3] = "K";
  }
  if (NCACTION.IMILLATH == 1) {
    slot[0] = "A";
    slot[1] = "X";
  }
  if (code == 32 || code == 33) slot[2] = "A";
  if (fld::get_text(NCACTION.NCTYP) == "ML25") {
    if ((code == 2 || code == 3) && NCMOD2.IDEPTH == 1) {
      slot[2] = "Z";
      slot[3] = "I";
      slot[4] = "J";
    }
    if (code == 0 || code == 1 || code >= 70) slot[2] = "Z";
  }
  if (code == 2 || code == 3) {
    if (M.ICIRCL == 1) {
      // With a helix the values are I, J, Z, R and the sweep.
      if (numval == 5)
        slot = {"I", "J", "Z", "R", "C", "V", "K", "L", " ", " "};
      else {
        slot[0] = "I";
        slot[1] = "J";
        slot[2] = "R";
        slot[3] = "C";
      }
    } else if (M.ICIRCL == 2 && numval >= 1) {
      slot[static_cast<std::size_t>(numval - 1)] = "R";
    } else if (M.ICIRCL == 3 && numval >= 3) {
      wval[static_cast<std::size_t>(numval - 3)] = wval[static_cast<std::size_t>(numval - 1)];
      wiv[static_cast<std::size_t>(numval - 3)] = wiv[static_cast<std::size_t>(numval - 1)];
      numval -= 2;
      slot[static_cast<std::size_t>(numval - 1)] = "R";
    }
  }
  if (g_z_only && height_index() == 2) slot[2] = "Z";
  if (SWAPAXIS.I2TOOLS == 1 && (code == 0 || code == 1) && numval == 4) slot[3] = "W";
  if (SWAPAXIS.ISWAPAXS == 1) {
    for (auto& s : slot) {
      for (std::size_t r = 0; r < 10; ++r) {
        char from = SWAPAXIS.SWAPUNIT[0][r];
        if (from != ' ' && from != '\0' && s.size() == 1 && s[0] == from) {
          s[0] = SWAPAXIS.SWAPUNIT[1][r];
          break;  // first match only: X and Y may trade letters
        }
      }
    }
  }
  if (code == 111) {
    slot[0] = "DX";
    slot[1] = "DY";
    slot[2] = "DZ";
  }
  if (code == 112 || code == 113) {
    slot[0] = "R";
    slot[1] = "F";
    slot[2] = "Q";
  }
  if (code == 114) {
    slot[0] = "R";
    slot[1] = "F";
    slot[2] = "P";
  }
  if (code == 10 || code == 11) {
    code -= 10;
    wval[2] = wval[4];
    wval[3] = wval[5];
    wiv[2] = wiv[4];
    wiv[3] = wiv[5];
    if (numval > 4) numval = 4;  // the moved values are written once
    if (NCACTION.IAGIE == 1) {
      slot[2] = "Q";
      slot[3] = "R";
    } else {
      slot[2] = slot[4];
      slot[3] = slot[5];
    }
  }
  return slot;
}

// The last position (and arc centre) after a block, from its rounded values RV (slot k = index
// k-1) and the position before it: where the controller will stand.
void follow_position(int code, double xold, double yold, const std::array<double, 10>& rv) {
  const NcModRec& M = NCMOD;
  MovDataRec& V = MOVDATA;
  auto RV = [&](int k) { return rv[static_cast<std::size_t>(k - 1)]; };
  if (M.ICIRAI == 1) {
    V.ILAST = static_cast<float>(RV(3) / M.XSCLFACT);
    V.JLAST = static_cast<float>(RV(4) / M.YSCLFACT);
  } else {
    V.ILAST = static_cast<float>(RV(3) / M.XSCLFACT + xold);
    V.JLAST = static_cast<float>(RV(4) / M.YSCLFACT + yold);
  }
  if (NCACTION.ILATHE == 1) {
    double i3 = NCMOD2.IXIDIAM == 3 ? RV(3) / 2.0 : RV(3);
    if (M.ICIRAI == 1) {
      V.ILAST = static_cast<float>(M.XABSOR - M.XTOOLDIS + RV(4));
      V.JLAST = static_cast<float>(M.YABSOR - M.YTOOLDIS + i3);
    } else {
      V.ILAST = static_cast<float>(xold + RV(4));
      V.JLAST = static_cast<float>(yold + i3);
    }
  }
  const double r1l = NCMOD2.IXIDIAM >= 2 ? RV(1) / 2.0 : RV(1);
  double xl, yl;
  if (NCACTION.IMILLATH == 1) {
    double a = std::atan2(yold, xold) + RV(1) / kDeg;
    xl = RV(2) * std::cos(a);
    yl = RV(2) * std::sin(a);
  } else if (M.IABINC == 1) {
    if (NCACTION.ILATHE == 1) {
      // Machine X (value 1) runs along drawing Y, machine Z (value 2) along drawing X.
      xl = M.XABSOR - M.XTOOLDIS + RV(2);
      yl = M.YABSOR - M.YTOOLDIS + r1l;
    } else {
      xl = RV(1) / M.XSCLFACT + M.XABSOR - M.XTOOLDIS;
      yl = RV(2) / M.YSCLFACT + M.YABSOR - M.YTOOLDIS;
    }
  } else if (NCACTION.ILATHE == 1) {
    xl = xold + RV(2);
    yl = yold + r1l;
  } else {
    xl = xold + RV(1) / M.XSCLFACT;
    yl = yold + RV(2) / M.YSCLFACT;
  }
  V.ZLAST = M.ZCURRENT;
  if (M.ICIRCL == 1 && (code == 2 || code == 3)) {
    double cx = xl, cy = yl;
    double b = std::atan2(yold - cy, xold - cx) + (code == 2 ? -RV(4) : RV(4)) / kDeg;
    xl = cx + RV(3) * std::cos(b);
    yl = cy + RV(3) * std::sin(b);
  }
  V.XLAST = static_cast<float>(xl);
  V.YLAST = static_cast<float>(yl);
}
}  // namespace

namespace nc {
bool g53_states_absolute() {
  return nc::plain_gcode() && NCMOD.IABINC == 0 && NCACTION.ILATHE == 0 && NCACTION.IMILLATH == 0 &&
         NCACTION.IDYNAMIT == 0 && !nc::agie15();
}

// One unit of the last written digit, in drawing units along X.
double output_unit() {
  const double sx = NCMOD.XSCLFACT < 0.01f ? 1.0 : NCMOD.XSCLFACT;
  // The plotter commands carry whole plotter units, whatever the number format says.
  if (NCACTION.IHPGL == 1) return 1.0 / sx;
  return 1.0 / (std::pow(10.0, decimals()) * unit_factor() * sx);
}

double shortest_arc() { return 4 * output_unit(); }

bool value_fits(double v) {
  if (!(std::fabs(v) <= 1000000.0)) return false;
  const int d = decimals();
  const double scaled = v * std::pow(10.0, d) * unit_factor();
  if (!(std::fabs(scaled) < 2147483647.0)) return false;
  return !number_field(static_cast<float>(v), fld::nint32(scaled), d).empty();
}

// Steps common to every output: values in output resolution, word letters, the last position.
// With text false no G-code text is made (the word-format writer and the controller that
// takes no text from here).
void format_block(bool text, int16_t& IRETCOD) {
  NcModRec& M = NCMOD;
  MovDataRec& V = MOVDATA;
  if (M.XSCLFACT < 0.01f) M.XSCLFACT = 1.0f;
  if (M.YSCLFACT < 0.01f) M.YSCLFACT = 1.0f;
  if (M.ZSCLFACT < 0.01f) M.ZSCLFACT = 1.0f;
  IRETCOD = ST_DONE;
  NCFILE.STRING.fill(' ');
  nc::set_line("");
  const double xold = V.XLAST, yold = V.YLAST;
  int code = V.ICODE;
  int numval = std::clamp<int>(V.NUMVAL, 0, 10);
  auto val = [&](int k) -> float& { return V.MOVVAL[static_cast<std::size_t>(k - 1)]; };

  if (SWAPAXIS.I2TOOLS == 1 && (code == 0 || code == 1) && numval == 3) {
    numval = 4;
    val(4) = M.IABINC == 0 ? val(3) : val(3) + M.ZHEAD2;
  }
  if (NCACTION.IAGIE == 1 && code == 0) code = 1;
  if (NCACTION.ILATHE == 1) {
    std::swap(val(1), val(2));
    if (NCMOD2.IXIDIAM >= 2) val(1) *= 2.0f;
    std::swap(val(3), val(4));
    if (NCMOD2.IXIDIAM == 3) val(3) *= 2.0f;
  }
  // A G-code controller takes machine coordinates in absolute words only: in an incremental
  // program the block states G90 and the words an absolute program writes (the caller states G91
  // again after it).
  const bool absolute_g53 = nc::g53_states_absolute() && code == 53;
  if (absolute_g53) {
    val(1) += static_cast<float>((xold - M.XABSOR + M.XTOOLDIS) * M.XSCLFACT);
    val(2) += static_cast<float>((yold - M.YABSOR + M.YTOOLDIS) * M.YSCLFACT);
  }

  const int d = decimals();
  const double scale = std::pow(10.0, d) * unit_factor();
  std::array<int32_t, 10> iv{};
  std::array<double, 10> rv{};
  for (int k = 1; k <= 10; ++k) {
    double v = val(k);
    if (!(std::fabs(v) <= 1000000.0)) {
      IRETCOD = ST_FAILED;
      return;
    }
    double scaled = v * scale;
    // An output integer beyond 32 bits cannot be written or tracked: the move is refused.
    if (std::fabs(scaled) >= 2147483647.0) {
      IRETCOD = ST_FAILED;
      return;
    }
    iv[static_cast<std::size_t>(k - 1)] = fld::nint32(scaled);
    rv[static_cast<std::size_t>(k - 1)] = iv[static_cast<std::size_t>(k - 1)] / scale;
  }

  std::array<float, 10> wval = V.MOVVAL;
  std::array<int32_t, 10> wiv = iv;
  const std::array<std::string, 10> slot = word_letters(code, numval, wval, wiv);
  const bool plus = nc::agie15() || M.ILEAD0 >= 1 || NCACTION.IHEIDENH == 1;

  std::string out;
  if (!text) {
  } else if (code == 111) {
    out = "H";
  } else {
    if (absolute_g53) out = "G90";
    bool omit = (NCMOD2.INOG >= 2 && code < 4) ||
                (NCMOD2.INOG == 1 && code == V.ICODLST && code != 0 && code != 53 && code != 92) ||
                (code >= 112 && code <= 114);
    if (!omit) {
      if (code >= 10 || NCACTION.IMORBID == 1) {
        std::string num = code < 100 ? fld::fmt_i(code, 2) : std::to_string(code);
        std::string w = "G" + num;
        if (!(NCACTION.IMORBID == 1 && code < 10)) w.erase(std::remove(w.begin(), w.end(), ' '), w.end());
        out += w;
        // A G-code controller moves in machine coordinates only with a rapid or feed in force,
        // and a cancelled cycle or a start line may have left none: the block names its rapid.
        if (code == 53 && nc::plain_gcode()) out += "G00";
      } else {
        out += "G0" + std::to_string(code);
      }
    }
  }
  // A block that starts a canned cycle states every word: the cycle takes its depth from this
  // block, whatever the tool's height was before.
  const bool cycle = canned_cycle(code);
  const bool changed_only = M.ICORCLN == 1 && (code == 0 || code == 1 || (cycle && code == V.ICODLST));
  const std::size_t height = height_index();
  // After a cycle the tool stands at the height the cycle returned to, not at the depth its block
  // named: a move that follows states its height.
  const bool after_cycle = canned_cycle(V.ICODLST);
  if (after_cycle && !cycle && text) V.IVALLST[height] = NC_NOVALUE;
  // An incremental cycle's depth counts from its R level, not from where the tool is: the
  // controller keeps the last one given, as it keeps an absolute word.
  auto unchanged = [&](std::size_t i) {
    const bool kept = M.IABINC != 0 || (cycle && i == height);
    return kept ? wiv[i] == V.IVALLST[i] : wiv[i] == 0;
  };
  // A hole drilled again where the last one was still names an axis: a controller refuses a cycle
  // block without one.
  bool all_unchanged = changed_only && cycle;
  for (std::size_t i = 0; all_unchanged && i < static_cast<std::size_t>(numval); ++i)
    all_unchanged = unchanged(i);
  // Whether a word leaves the axis where the controller already has it: an incremental step of
  // nothing, or in absolute words the value last written to the same axis.
  auto stays = [&](std::size_t i) {
    if (M.IABINC == 0) return wiv[i] == 0;
    return V.IVALLST[i] != NC_NOVALUE && wiv[i] == V.IVALLST[i] && !slot[i].empty() && g_letters[i] == slot[i][0];
  };
  g_words = 0;
  // In the separator types a word's axis is its place: a word left out before one written keeps
  // its place as an empty field, so that the next value is not read as this axis.
  const bool positional = NCMOD2.INOG == 3 || NCMOD2.INOG == 11;
  std::string places;  // the letters of words left out since the last one written
  // An arc of the plane has no Z word, but its place stays: the centre words are the fourth and
  // fifth places, as a line's are read.
  const bool arc_without_z =
      positional && (code == 2 || code == 3) && M.ICIRCL == 0 && numval >= 3 && slot[2] != "Z";
  for (int k = 1; text && k <= numval; ++k) {
    std::size_t i = static_cast<std::size_t>(k - 1);
    if (arc_without_z && i == 2) places += "Z";
    if ((g_z_only && i != height) || (changed_only && unchanged(i) && !(all_unchanged && i == height))) {
      if (positional) places += slot[i];
      continue;
    }
    // Only a word that moves its axis counts: a rapid or feed of none moves nothing.
    if (!stays(i)) ++g_words;
    out += places;
    places.clear();
    std::string num = number_field(wval[i], wiv[i], d);
    if (num.empty()) {
      IRETCOD = ST_FAILED;
      return;
    }
    if (NCMOD2.ISLASH == 1 && code == 0) out += '/';
    out += slot[i];
    char sign = wiv[i] < 0 ? '-' : (plus ? '+' : ' ');
    out += sign;
    out += num;
  }

  // The block will be written: the last position follows the rounded values.
  if (absolute_g53) M.IABINC = 1;
  follow_position(code, xold, yold, rv);
  if (absolute_g53) M.IABINC = 0;
  V.NUMVAL = static_cast<int16_t>(numval);
  V.ICODE = static_cast<int16_t>(code);
  V.MOVVAL = wval;
  for (std::size_t i = 0; i < 10; ++i) g_letters[i] = slot[i].empty() ? ' ' : slot[i][0];
  if (!text) return;
  V.ICODLST = static_cast<int16_t>(code);
  // A word the block did not write keeps what the controller was last told.
  for (std::size_t i = 0; i < static_cast<std::size_t>(numval); ++i)
    if (!g_z_only || i == height) V.IVALLST[i] = wiv[i];
  nc::set_line(out);
}
}  // namespace nc

void NCBLKTXT(int16_t& IRETCOD) { nc::format_block(!nc::agie15(), IRETCOD); }
