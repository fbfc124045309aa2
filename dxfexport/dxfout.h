// dxfexport: one binary drawing file written as a DXF text of points, lines, arcs and circles.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dgnfile.h"

// The program: asks for the drawing and the DXF name, converts, ends. Returns the exit status:
// 0 when the DXF file was written or the operator gave a blank name, 1 when it failed, so that
// a scripted run can tell (the message is cleared from the screen as the program ends).
int DXFOUT();

// The counterpart of GETFILE with the directory from MENU.INI's line "KEY=..." instead of the
// geometry path. ONU 'O', 'N', 'U' test the file as GETFILE does; IOPT -1: no message.
void GETFILEINI(char ONU, std::string_view KEY, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD);

namespace dxf {
// A number in its field: F20.10, or with fewer decimals (an exponent at the last) where F20.10
// cannot hold it.
std::string number(double v);
// The factor from radians to degrees as the program holds it (single precision).
float degree_factor();
// The lines of one record (none for the types that are not exported); an arc in a plane of its
// own is written where it lies (through its extrusion when that plane is not parallel to XY).
// False when the record holds a value that is not a finite number: such a drawing is damaged.
bool record_lines(const Eva& e, std::vector<std::string>& out);
// The whole DXF text of a drawing; false on a damaged record.
bool drawing_lines(const dgn::Image& img, std::vector<std::string>& out);
}  // namespace dxf
