// Small drawings built in memory for the store and drawing-file tests.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/dgnfile.h"
#include "core/entfields.h"
#include "core/globals.h"
#include "core/records.h"
#include "core/store.h"
#include "platform/fields.h"

// Builds a record with the given type code and colour 3, then writes each (field number, value)
// pair through EV in order. Fields that are not named stay zero because the Eva is
// value-initialised.
inline Eva rec(float type, std::initializer_list<std::pair<int, float>> fields) {
  Eva e{};
  type_code(e) = type;
  colour_no(e) = 3.0f;
  for (auto [n, v] : fields) EV(e, n) = v;
  return e;
}
inline Eva point(float x, float y, float z) { return rec(1, {{1, x}, {2, y}, {3, z}, {9, 1}}); }
inline Eva line(float x1, float y1, float z1, float x2, float y2, float z2) {
  return rec(2, {{1, x1}, {2, y1}, {3, z1}, {4, x2}, {5, y2}, {6, z2}, {9, 1}});
}
inline Eva arc(float r, float a1, float a2) {
  return rec(3, {{1, 1}, {2, 2}, {3, 5}, {4, r}, {5, a1}, {6, a2}, {9, 1}, {11, 0.5f}, {12, 0.25f}});
}
// The type is a parameter, so tests can build flagged texts such as 17, 27, 37 or a deleted -7.
// Field 1 holds the string number that PACKENT renumbers.
inline Eva text(float type, float index) { return rec(type, {{1, index}, {5, 10}, {6, 20}, {9, 0.3f}}); }

inline dgn::Text40 t40(const std::string& s) {
  dgn::Text40 t;
  fld::set_text(t, s);
  return t;
}
// Takes a 1-based string number: str(1) reads TXTSTR[0]. k must lie between 1 and the table size.
inline std::string str(int k) { return fld::get_text(TXTDAT.TXTSTR[static_cast<std::size_t>(k - 1)]); }

inline Eva get(int i) {
  Eva e;
  GETENT(static_cast<int16_t>(i), e);
  return e;
}

// Empty tables, the in-memory limit and a known view before every test.
struct Tables : ::testing::Test {
  // Every test starts from cleared globals, a 640x350 screen, a fixed view and "not at the main
  // menu". Store tests then check packing against this default.
  void SetUp() override {
    globals::reset();
    CONFIG.IHORRES = 640;
    CONFIG.IVERRES = 350;
    CURSTAT.PIXPMM = 2.0f;
    CURSTAT.ASPRAT = 1.25f;
    CURSTAT.SCALE = 1.0f;
    store::set_at_main_menu(false);
  }
  // Records go into slots 1..n through SETENT and strings into TXTSTR from index 0, and then both
  // counts are set. Slots past the new counts keep whatever they held before.
  void put_table(const std::vector<Eva>& recs, const std::vector<std::string>& strings) {
    for (std::size_t i = 0; i < recs.size(); ++i) SETENT(static_cast<int16_t>(i + 1), recs[i]);
    ENTDAT.NUMENT = static_cast<int16_t>(recs.size());
    for (std::size_t k = 0; k < strings.size(); ++k) fld::set_text(TXTDAT.TXTSTR[k], strings[k]);
    TXTDAT.NUMTXT = static_cast<int16_t>(strings.size());
  }
};
