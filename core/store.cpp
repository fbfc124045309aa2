// The rules of the entity store operations. The screen and the prompt line come in through
// store::Screen; ADDENT, REPLENT and DELLAST (store_ui.cpp) hand in the real ones.
#include "core/store.h"

#include <cmath>
#include <map>

#include "core/entfields.h"
#include "core/matrix.h"
#include "core/txtparm.h"
#include "platform/fields.h"

// Read by delete_last, which packs once the count reaches 25 at the main menu.
DelCountRec DELCOUNT;

namespace store {
namespace {
// The stage reported by warning_state: append sets 1 at the 50- and 40-room marks,
// arm_full_message sets 1, and the first full-table refusal in stage 1 moves it to 2.
int16_t warn = 0;
bool main_menu = false;
// Functions registered through on_pack, each at most once; PACKENT and forget_held_numbers call
// all of them.
std::vector<void (*)()> forgetters;

// Returns false as soon as any float of the record is NaN or infinite.
bool finite_record(const Eva& e) {
  for (float v : e)
    if (!std::isfinite(v)) return false;
  return true;
}

// The coordinate differences are taken in double before squaring.
double length3(const Eva& e) {
  const double dx = static_cast<double>(line_x2(e)) - line_x1(e);
  const double dy = static_cast<double>(line_y2(e)) - line_y1(e);
  const double dz = static_cast<double>(line_z2(e)) - line_z1(e);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Lines and arcs that cannot be drawn or cut. Arcs are judged on their angles as given (equal
// angles make no arc, while 0 to 2 pi is a full circle), then normalised.
bool valid(Eva& e, int16_t k, const Screen& scr) {
  if (!finite_record(e)) return false;
  // The limit is the single-precision constant, so that a line of 0.00001 as stored is kept.
  if (k == ENT_LINE) return length3(e) >= static_cast<double>(1.0E-5f);
  if (k == ENT_ARC) {
    // The negated test also refuses a NaN radius along with zero and negative radii.
    if (arc_start(e) == arc_end(e) || !(arc_radius(e) > 0.0f)) return false;
    // The angles are normalised only when the screen supplies an angle routine.
    if (scr.angles) scr.angles(2, arc_start(e), arc_end(e));
    // After normalising, the sweep must still be positive and both angles finite.
    return arc_end(e) > arc_start(e) && std::isfinite(arc_start(e)) && std::isfinite(arc_end(e));
  }
  // Other kinds need only finite numbers.
  return true;
}
}  // namespace

bool storable(Eva& eva) {
  // A screen without draw or message, so the check shows nothing and only normalises arc angles.
  const Screen angles_only{nullptr, nullptr, PCRTANG};
  return valid(eva, base_kind(eva), angles_only);
}

int16_t warning_state() { return warn; }
void arm_full_message() { warn = 1; }
void set_at_main_menu(bool m) { main_menu = m; }
bool at_main_menu() { return main_menu; }
// A function that is already registered is not added again, so each pack calls it once.
void on_pack(void (*forget)()) {
  for (auto f : forgetters)
    if (f == forget) return;
  forgetters.push_back(forget);
}

void forget_held_numbers() {
  for (auto f : forgetters) f();
}

bool append(Eva& eva, const Screen& scr) {
  int16_t k = type_whole(eva);
  bool nodraw = false;
  // A type above 20 means "do not draw" and is stored without the 20: 27 becomes 7; 31 is stored
  // as 11 and judged as kind 1.
  if (k > 20) {
    nodraw = true;
    k = static_cast<int16_t>(k - 20);
    set_type(eva, k);
    k = static_cast<int16_t>(k % 10);
  }
  // Validation runs on a copy, so a refused record keeps its fields apart from the type change
  // above.
  Eva e = eva;
  if (!valid(e, k, scr)) return false;
  // At the limit the count is held at MAXENT; the full message is shown only in stage 1, so each
  // arming gives one message.
  if (ENTDAT.NUMENT >= CONFIG.MAXENT) {
    ENTDAT.NUMENT = CONFIG.MAXENT;
    if (warn == 1) {
      if (scr.message) scr.message(MSG_FULL);
      warn = 2;
    }
    return false;
  }
  eva = e;
  ++ENTDAT.NUMENT;
  // Exact comparisons warn once each: with MAXENT 1000 the 950th and 960th stored records trigger
  // them.
  if (ENTDAT.NUMENT == CONFIG.MAXENT - 50) {
    if (scr.message) scr.message(MSG_ROOM50);
    warn = 1;
  } else if (ENTDAT.NUMENT == CONFIG.MAXENT - 40) {
    if (scr.message) scr.message(MSG_ROOM40);
    warn = 1;
  }
  colour_no(eva) = static_cast<float>(CURMODE.ICURCLR);
  layer_no(eva) = static_cast<float>(CURSTAT.ICURLAY);
  // Kinds below 4 and splines take the current font only when their style is 0; other kinds take
  // the text size and then the text angle or the dimension decimals.
  if (k < 4 || k == ENT_SPLINE) {
    if (line_style(eva) == 0.0f) line_style(eva) = static_cast<float>(CURSTAT.ICURFNT);
  } else {
    char_size(eva) = TXTPARM.TXTSIZE;
    if (k == ENT_TEXT)
      text_angle(eva) = TXTPARM.TXTANG;
    else
      dim_decimals(eva) = static_cast<float>(TXTPARM.NDECIM);
  }
  // The record is drawn before it is stored.
  if (!nodraw && scr.draw) scr.draw(eva, 1);
  SETENT(ENTDAT.NUMENT, eva);
  return true;
}

bool replace(int16_t i, Eva& eva, const Screen& scr) {
  // The index is checked against MAXENT, not the current count.
  if (i < 1 || i > CONFIG.MAXENT) return false;
  int16_t k = type_nearest(eva);
  bool draw = true;
  // Unlike append, only 20 is removed, so 11 to 20 are judged as kinds 1 to 10.
  if (k > 20) {
    draw = false;
    k = static_cast<int16_t>(k - 20);
    set_type(eva, k);
  }
  if (k > 10) k = static_cast<int16_t>(k - 10);
  Eva e = eva;
  if (!valid(e, k, scr)) return false;
  eva = e;
  Eva old;
  // The old record is read before the overwrite so that it can be erased.
  GETENT(i, old);
  SETENT(i, eva);
  if (draw && scr.draw) {
    scr.draw(old, 0);
    // The new record is drawn only when its type code is below 10.
    if (type_code(eva) < 10.0f) scr.draw(eva, 1);
  }
  return true;
}

void delete_last(const Screen& scr) {
  // The pack runs before this delete, and only at the main menu, where no command holds record
  // numbers.
  if (DELCOUNT.NDELLAST >= 25 && main_menu) PACKENT();
  if (ENTDAT.NUMENT <= 0) return;
  Eva e;
  GETENT(ENTDAT.NUMENT, e);
  const int16_t k = type_whole(e);
  // Only types 1 to 9 are deleted; a negated type or a flagged type stops here.
  if (k < 1 || k > 9) return;
  // Negating the type makes pack_image drop the record.
  set_type(e, -k);
  SETENT(ENTDAT.NUMENT, e);
  if (scr.draw) scr.draw(e, 0);
  --ENTDAT.NUMENT;
  ++DELCOUNT.NDELLAST;
}

void pack_image(std::vector<Eva>& records, std::vector<std::array<char, TXTLEN>>& texts) {
  records.clear();
  texts.clear();
  const int16_t n = ENTDAT.NUMENT;
  records.reserve(static_cast<std::size_t>(n > 0 ? n : 0));
  std::vector<int32_t> text_of;  // old string index of each surviving text, 0 for none
  for (int16_t i = 1; i <= n; ++i) {
    Eva e;
    GETENT(i, e);
    const int16_t k = type_whole(e);
    if (k <= 0) continue;
    // Whole types 7, 17 and 27 carry a string index.
    if (k == 7 || k == 17 || k == 27) {
      const int32_t idx = fld::trunc32(text_index(e));
      text_of.push_back(idx >= 1 && idx <= MAXTXT ? idx : 0);
    }
    records.push_back(e);
  }
  // Copies get slots of their own only while every distinct string still finds one.
  std::map<int32_t, int16_t> first;
  int distinct = 0;
  {
    std::map<int32_t, bool> seen;
    for (int32_t idx : text_of)
      if (idx && !seen[idx]) {
        seen[idx] = true;
        ++distinct;
      }
  }
  // spare is the number of extra slots available for repeated strings: with 200 strings and 150
  // distinct ones, 50 repeats get their own copy.
  int spare = MAXTXT - distinct;
  std::size_t t = 0;
  for (Eva& e : records) {
    const int16_t k = type_whole(e);
    if (k != 7 && k != 17 && k != 27) continue;
    // text_of was filled in the same record order, so t keeps step with it.
    const int32_t idx = text_of[t++];
    if (idx == 0) {
      text_index(e) = 0.0f;
      continue;
    }
    auto it = first.find(idx);
    // Example: three texts naming string 4 with spare 1 get slots 1, 2 and 1.
    if (it != first.end() && spare <= 0) {
      text_index(e) = static_cast<float>(it->second);
      continue;
    }
    if (it != first.end()) --spare;
    texts.push_back(TXTDAT.TXTSTR[static_cast<std::size_t>(idx - 1)]);
    const auto slot = static_cast<int16_t>(texts.size());
    if (it == first.end()) first[idx] = slot;
    text_index(e) = static_cast<float>(slot);
  }
}
}  // namespace store

void PACKENT() {
  std::vector<Eva> recs;
  std::vector<std::array<char, TXTLEN>> texts;
  store::pack_image(recs, texts);
  // Records refill slots from 1 and strings from the first TXTSTR entry; slots past the new counts
  // keep their old contents.
  for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
  for (std::size_t k = 0; k < texts.size(); ++k) TXTDAT.TXTSTR[k] = texts[k];
  ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
  TXTDAT.NUMTXT = static_cast<int16_t>(texts.size());
  ENTDAT.IDLTNUM = 0;
  for (auto f : store::forgetters) f();
}
