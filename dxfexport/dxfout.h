// The DXF export program: one binary drawing file converted into a DXF text file holding its
// points, lines, arcs and circles.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

// The program: asks for the two names, writes the DXF file. Returns the exit status (0, or 1
// when a file could not be read or written).
int DXFOUT();

// Builds a file's full name with the directory MENU.INI names under KEY ("DRAW", "ACAD") in
// front of it (only when FILNAME holds no backslash) and, by ONU, tests it as GETFILE does.
// IRETCOD 0 or -1; -1 also when directory and name together pass 60 characters (FILNAME then
// stays as it was).
void GETFILEINI(char ONU, std::string_view KEY, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD);

namespace dxf {
constexpr const char* MSG_ERROR = "ERROR ENCOUNTERED READING THIS FILE, CAN NOT CONTINUE";
constexpr const char* PROMPT_DGN = "ENTER NAME OF TARNIS (.DGN) DRAWING :";
constexpr const char* PROMPT_DXF = "ENTER NAME OF AUTOCAD (.DXF) DRAWING :";

// A number as the DXF file holds it: (F20.10), or fewer decimals when that does not fit, or
// an exponent form for magnitudes that no fixed form of 20 characters can hold.
std::string number(float v);
// The lines one record gives (none for texts, dimensions, blanked and deleted records, and
// records holding a number that is not finite). fact: degrees per radian.
void record_lines(const Eva& e, float fact, std::vector<std::string>& out);

enum class Result { ok, empty, error };
// The whole DXF text of a drawing file's bytes: ok, empty (it ended inside the header or the
// counts: a DXF file without entities), or error (nothing to write).
Result convert(const uint8_t* data, std::size_t size, std::vector<std::string>& lines);
}  // namespace dxf
