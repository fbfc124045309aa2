// The EDIT menu: deleting and blanking entities by selection, deleting the last one, bringing
// deleted and blanked ones back, and the way into trimming and breaking. Deleting and blanking
// change a record's type in place, so that both can be taken back until the table is packed.
#pragma once
#include <cstdint>

// The EDIT menu: returns 13 (right button), 27 (Esc) or a main-menu jump from the menu or from
// one of its commands.
void EDITMEN(int16_t& IRETCOD);

namespace editmen {
// Type code of a record after a delete (negated), a blank (+10) or an unblank (-10) of a record
// whose type is t. False when t is not in the state the change starts from (1-9 visible for
// delete and blank, 11-19 blanked for unblank), so that an entity listed twice is changed once.
enum class Change { remove, blank, unblank };
bool changed_type(int16_t t, Change c, int16_t& result);
// Brings back every deleted record within the entity count and clears the delete count.
void undo_deletes();
}  // namespace editmen
