// Entity store operations: append, replace, delete the last record, pack the table.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/records.h"

struct DelCountRec {
  int16_t NDELLAST = 0;  // delete-last operations since the drawing cycle last restarted
};
extern DelCountRec DELCOUNT;

// Appends EVA (changed in place: type, layer, colour, style or text attributes); draws it unless
// its type came with +20. Returns whether it was stored: a line shorter than 1.0E-5, a
// degenerate arc, a record with a number that is not finite, or a full table is refused.
bool ADDENT(Eva& EVA);
// Replaces record I and updates the screen; a refused record (as for ADDENT) changes nothing.
bool REPLENT(int16_t I, Eva& EVA);
// Deletes the last record (type negated; the record stays in the slot past NUMENT).
void DELLAST();
// Drops deleted records and renumbers the text strings.
void PACKENT();

namespace store {
// A command's appends as one step: started before the command appends, committed when it has
// made what it set out to make. Left uncommitted (an early return, a refusal, an exception),
// it takes the table back to the count it started at, so nothing half-made stays behind. The
// removed records are not drawn; a caller that drew them erases them first.
class Rollback {
 public:
  Rollback() : start_(ENTDAT.NUMENT) {}
  ~Rollback() {
    if (!committed_) undo();
  }
  Rollback(const Rollback&) = delete;
  Rollback& operator=(const Rollback&) = delete;
  // The count the table had when the scope began: the new records follow it.
  int16_t start() const { return start_; }
  // Keeps what was appended.
  void commit() { committed_ = true; }
  // Removes what was appended so far; the scope stays open for further appends.
  void undo() {
    if (ENTDAT.NUMENT > start_) ENTDAT.NUMENT = start_;
  }

 private:
  int16_t start_;
  bool committed_ = false;
};

// Limit warnings: 0 none given, 1 a near-limit warning given (the next refusal for a full table
// is reported), 2 the full-table message given.
int16_t warning_state();
// Called by the main loop at every pass and restart, so that the first refusal of each command
// for a full table is reported.
void arm_full_message();

// Packing renumbers records; it may run only where no command holds record numbers, that is at
// the main menu. The main loop says when it is there.
void set_at_main_menu(bool at_main_menu);
bool at_main_menu();
// Routines that keep record numbers across commands (take-back, hole lists) register a function
// that forgets them; every pack calls them.
void on_pack(void (*forget)());
// Calls those functions without packing: a new drawing cycle starts, so no held number is valid.
void forget_held_numbers();

// What the operations show, handed in so that the rules can run without a screen.
struct Screen {
  void (*draw)(const Eva&, int16_t mode);
  void (*message)(std::string_view text);       // shown through ERRMSG, padded to 60
  void (*angles)(int16_t num, float&, float&);  // the geometry kernel's PCRTANG
};
bool append(Eva& eva, const Screen& scr);
// Whether the append would keep EVA as a record of its kind (the offsets and placing codes left
// out): every number finite, a line not shorter than 1.0E-5, an arc with a sweep. An arc's
// angles are normalised in place as the append normalises them.
bool storable(Eva& eva);
bool replace(int16_t i, Eva& eva, const Screen& scr);
void delete_last(const Screen& scr);

// The records and strings that packing would leave, without changing the tables. Texts that
// shared a string get one each while the 200 strings last; beyond that copies share again.
// A text whose index names no string keeps index 0.
void pack_image(std::vector<Eva>& records, std::vector<std::array<char, TXTLEN>>& texts);

constexpr const char* MSG_FULL = "YOU HAVE TOO MANY ENTITIES, CANNOT ADD MORE";
constexpr const char* MSG_ROOM50 = "DATA BASE ALMOST FULL!  ROOM FOR 50 ENTITIES OR DELETE";
constexpr const char* MSG_ROOM40 = "ROOM FOR 40 ENTITIES .. OR DELETE";
}  // namespace store
