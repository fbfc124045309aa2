// Names and paths of the drawing: the current drawing, the geometry path and the directory
// handed to the file window.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct PathDirRec {
  std::array<char, 60> DRWNAME{};
  std::array<char, 60> GEOPATH{};
  int16_t IGEOPATH = 0;  // 1: the geometry path goes in front of drawing names
  int16_t IGEOCON = 0;   // kept, not used
  std::array<char, 60> DIRECTRY{};
};
extern PathDirRec PATHDIR;
// The record as a run starts: every name blank, as fixed text fields are.
PathDirRec PATHDIR_START();

// Builds the full name of a file of kind FILTYP ("DRAW", "PRINT", "CONFIG", "STNDRD", ...) and,
// by ONU, tests it: 'O' must open as an existing file; 'N'/'U' opens existing or new (created
// empty); anything else only builds the name. IOPT -1: no message. IRETCOD 0 or -1. The name is
// held in full, never cut.
void GETFILE(char ONU, std::string_view FILTYP, std::string& FILNAME, int16_t IOPT, int16_t& IRETCOD);
// FULNAME := geometry path followed by FULNAME. A result longer than the 60-character field is
// refused: FULNAME stays and IRETCOD is -1.
void PATHGEO(std::array<char, 60>& FULNAME, int16_t& IRETCOD);

namespace dgn {
// The name GETFILE builds, without touching the disk or showing anything.
std::string full_name(std::string_view filtyp, std::string_view filname);
// GETFILE without the message: builds the full name into filname and tests it by onu; -1 with
// the "not found" text in message (60 characters) when the test fails.
int16_t test_file(char onu, std::string_view filtyp, std::string& filname, std::array<char, 61>& message);
// The 60-character text of GETFILE's "not found" message for a name.
std::string not_found_text(std::string_view filname);
// LSTDGN.REC: exactly 60 bytes, the blank-padded name of the last drawing. Written only for a
// drawing that opens as an existing file (GETFILE 'O', kind "DRAW"); otherwise the old record
// stays and the answer is false.
bool write_last_drawing(const std::array<char, 60>& drwname);
// Reads LSTDGN.REC into name; false (name unchanged) when it is missing, short or blank.
// Control characters (a line end added by an editor) read as blanks.
bool read_last_drawing(std::array<char, 60>& name);
}  // namespace dgn
