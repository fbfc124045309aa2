#include "core/cadcfg.h"

#include <cmath>
#include <vector>

#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/le.h"

namespace cadcfg {
Slots builtin() {
  Slots v;
  v.fill(1.0f);
  auto set = [&](int k, float x) { v[static_cast<std::size_t>(k - 1)] = x; };
  set(GRAPHICS_CARD, 1.0f);
  set(ASPECT, 1.25f);
  set(SCREEN_COLOUR, 1.0f);  // colours are the palette number plus one
  set(MENU_COLOUR, 8.0f);
  set(HILITE_COLOUR, 12.0f);
  set(ENTITY_COLOUR, 8.0f);
  set(LINE_STYLE, 1.0f);
  set(INPUT_DEVICE, 2.0f);
  set(UNITS, 2.0f);
  set(AXIS, 2.0f);
  set(MOUSE_SPEED, 100.0f);
  set(AUTOSAVE, 20.0f);
  set(SCALE, 3.0f);
  set(X_CORNER, -12.0f);
  set(Y_CORNER, -10.0f);
  set(CHAIN_GAP, 1.0e-5f);
  return v;
}

float default_aspect(int card) {
  static constexpr float kAspect[5] = {1.25f, 2.5f, 2.0f, 1.0f, 1.0f};
  return card >= 1 && card <= 5 ? kAspect[card - 1] : 1.25f;
}

namespace {
// The option number v names (nearest, halves away from zero) lies in 1..n.
bool option_of(float v, int n) { return v >= 0.5f && v < static_cast<float>(n) + 0.5f; }

bool within(float v, double lo, double hi) { return v >= lo && v <= hi; }
}  // namespace

bool sound(int k, float v) {
  if (k > EXTRA23) return true;
  if (!std::isfinite(v)) return false;
  switch (k) {
    case GRAPHICS_CARD: {
      if (!option_of(v, 20)) return false;
      // The five cards, and the screen modes the main program has a screen for.
      const int16_t card = fld::nint16(v);
      return (card >= 1 && card <= 6) || card == 13 || card == 14 || card == 15 || card == 16 || card == 18 ||
             card == 20;
    }
    case SCREEN_COLOUR:
    case MENU_COLOUR:
    case HILITE_COLOUR:
    case ENTITY_COLOUR: return option_of(v, 16);
    case LINE_STYLE:
    case UNITS:
    case AXIS: return option_of(v, 2);
    case INPUT_DEVICE: return option_of(v, 6);
    // The plotter's settings are read by no program; files that never set them hold 0, which
    // the editor shows as the nearest option.
    case PLOT_PORT:
    case PLOT_PAPER:
    case PLOT_BAUD:
    // Number slots: the editor brings a value beyond its own limits to the limit, and the main
    // program has a rule for low mouse speeds and chain gaps; only what no rule can use is
    // damage: a whole number that does not fit its 16-bit field, a factor of the view that
    // would flatten or lose the drawing, a corner where a drawing unit is no longer a float's
    // step, a gap that joins across the whole drawing.
    case MOUSE_SPEED:
    case AUTOSAVE:
    case EXTRA20:
    case EXTRA21: return within(v, -32768.0, 32767.0);
    case ASPECT: return within(v, 0.1, 10.0);
    case SCALE: return within(v, 0.0001, 1000.0);
    case X_CORNER:
    case Y_CORNER: return within(v, -100000.0, 100000.0);
    case CHAIN_GAP: return within(v, -1000.0, 1000.0);
    default: return true;
  }
}

int mend(Slots& slots, int count) {
  const Slots fresh = builtin();
  int mended = 0;
  const int n = count < SLOTS ? count : SLOTS;
  for (int k = 1; k <= n; ++k) {
    float& v = slots[static_cast<std::size_t>(k - 1)];
    if (sound(k, v)) continue;
    // The aspect ratio is the one of the card (slot 1, sound by now), as the editor sets it
    // when the card changes.
    v = k == ASPECT ? default_aspect(fld::nint16(slots[GRAPHICS_CARD - 1])) : fresh[static_cast<std::size_t>(k - 1)];
    ++mended;
  }
  return mended;
}

int parse(const uint8_t* data, std::size_t size, Slots& slots) {
  le::Reader r(data, size);
  int n = 0;
  while (n < SLOTS && r.remaining() >= 4) slots[static_cast<std::size_t>(n++)] = r.f32();
  return n;
}

int read(std::string_view name, Slots& slots) {
  std::vector<uint8_t> bytes;
  if (!dos::read_file(name, bytes)) return 0;
  return parse(bytes.data(), bytes.size(), slots);
}

bool write(std::string_view name, const Slots& slots) {
  le::Writer w;
  for (float v : slots) w.f32(v);
  return dos::write_file(name, w.data());
}
}  // namespace cadcfg
