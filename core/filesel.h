// The file selection window: the one file chooser of the programs. It shows an 80x25 text
// page, lets the operator edit a file mask on the top line, lists the subdirectories and the
// matching files of the mask's directory in columns, moves a bar over them with the arrow keys
// or the mouse, walks into and out of directories and returns the full name of the chosen file.
// The routines below it build and sort the name list and split and join path names.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Screen layout of the window (columns from 0, rows upward from the bottom row 0).
namespace fsel {
constexpr int16_t FMTIT_X = 0, FMTIT_Y = 24;    // title field, 30 characters
constexpr int16_t FMASK_X = 20, FMASK_Y = 24;   // mask line, 60 characters
constexpr int16_t ERR_X = 1, ERR_Y = 23;        // message line
constexpr int16_t FSTART_X = 0, FSTART_Y = 22;  // first name cell
constexpr int16_t NROWS = 23;
constexpr int16_t NCOLS = 5;
constexpr int16_t FNAMEDX = 15;
constexpr int16_t FNAMELEN = 12;
constexpr int16_t MAX_ONSCREEN = 92;
constexpr int16_t MAX_FLIST = 200;
constexpr int16_t FMTIT_A = 127;
constexpr int16_t FMASK_A = 112, FNAMEHL_A = 112;
constexpr int16_t FNAME_A = 7;
constexpr int16_t ERR_A = 143;
constexpr int16_t FATTR_RDO = 1, FATTR_DIR = 16, FATTR_ARC = 32;
constexpr std::size_t ELINELEN = 60;
}  // namespace fsel

// Chooses a file. FMASK: masks of 6 characters, the first one starts the mask line; MAXEIDX:
// how many of them the operator may switch through while editing the mask line, 0 when the
// mask line cannot be edited. ACTFILE out: the full name chosen, blank-padded to ACTLEN (a name
// that does not fit ACTLEN is refused with a beep, never cut). RCODE: 1 when a file was chosen,
// 0 when the operator left without one. Uses PATHDIR.DIRECTRY once, for the first relative
// directory, and blanks it. Leaves the screen in text mode.
void SELECT_FILE(const std::vector<std::string>& FMASK, int16_t MAXEIDX, std::string& ACTFILE, int16_t& RCODE,
                 std::size_t ACTLEN = 60);

// Builds the sorted list for a full mask (drive, directory, file-name part): the directories
// first (upper case, ".." first, never "."), then the matching files (lower case). NNAMES is the
// whole count, at most 200.
void GETFLIST2(const std::string& ELINE, std::vector<std::string>& FNAMES, int16_t& NNAMES, int16_t& NDIRS);
// Appends the names that match FMASK and the attribute rule ATTRMASK (16 directories, 33 files
// marked archive or read-only, 0 files without attribute bits). NNAMES in: room; out: names
// found, the room when there were more.
void GETFLIST(const std::string& FMASK, int16_t ATTRMASK, std::vector<std::string>& FNAMES, int16_t& NNAMES);

void SHELLSORT(std::vector<std::string>& LIST, std::size_t FIRST, int16_t MAXELEM);
// RES: -1 when S1 comes first or the two are equal, else 1.
void COMPARE(std::string_view S1, std::string_view S2, int16_t& RES);
void SWAP(std::string& S1, std::string& S2);

// Current directory of drive DRIVEN (1 = A), without a leading '\'; blank when the drive does
// not exist.
void GETCURDIR(int16_t DRIVEN, std::string& CURDIR);
// True when drive DRIVEN (1 = A) exists on this machine.
bool DRIVE_EXISTS(int16_t DRIVEN);

// Path names. FNAME_PARSE splits "D:\DIR\SUB\NAME.EXT" into "D:", "\DIR\SUB\" and "NAME.EXT"
// (each blank when absent); ERROR is true for a ':' after position 2 or a '\' before the ':'.
void FNAME_PARSE(std::string_view FULLNAME, std::string& FDRIVE, std::string& FDIR, std::string& FILENAME,
                 bool& ERROR);
void FNAME_CONC(std::string& FULLNAME, std::string_view FDRIVE, std::string_view FDIR,
                std::string_view FILENAME);
// Removes "..\" steps: \A\B\..\C\ becomes \A\C\.
void FLIPS_KILL(std::string& COMPDIR);
// The name between the last two '\' of FDIR; blank when there are fewer than two.
void GETLAST_DIR(std::string_view FDIR, std::string& LASTDIR);
// Appends SRC without its trailing blanks after DST without its trailing blanks; the result is
// held in full (never cut) and blank-padded to DST's former length when shorter.
void STRCAT(std::string& DST, std::string_view SRC);
bool ISUPPER(std::string_view STR);
