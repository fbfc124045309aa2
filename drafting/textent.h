// Texts: plain texts in the text table drawn with the stroke font, and machineable texts written
// as lines with a font file; writing the current drawing as a font file.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"

// The last height of a machineable text, kept for the whole run.
extern float FNTHGT;

// Stores STR in the text table and appends EVA (type 37, being placed) as the text entity that
// indexes it. False, with nothing stored, when the text table is full or the record is refused.
bool TXTADD(std::string_view STR, Eva& EVA);
// The machineable text command.
void TXTENTER(int16_t& IRETCOD);
// Writes the current drawing to the font file CURSTAT.FONTFILE in the drawing-record form.
void FNTSAVE(std::string_view MODE, int16_t& IRETCOD);

namespace textent {
// The font's name as the file name holds it (directories dropped, held in full), the first 12
// characters of it that prompts show, and whether a name is one of the indexed fonts.
std::string font_name(std::string_view fontfile);
std::string shown_name(std::string_view fontfile);
bool indexed_font(std::string_view name);
}  // namespace textent
