// The small text-page library of the file selection window: a one-line editor for the mask
// line that also switches between the caller's file masks, writing, reading, clearing and
// recolouring runs of text cells, scrolling one column of names, text-cursor shapes, case
// conversion, a key reader and the floor function used by the mouse stepping.
//
// Rows count upward from the bottom row 0, as everywhere in the screen kit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Key codes of the file window and its line editor: a plain key is 256 + its character code,
// an extended key is its scan code. They differ from the menu key codes, hence the namespace.
namespace fwkey {
constexpr int16_t KEYBS = 264;
constexpr int16_t KEYTAB = 265;
constexpr int16_t KEYENTER = 269;
constexpr int16_t KEYESC = 283;
constexpr int16_t KEYUP = 72;
constexpr int16_t KEYDWN = 80;
constexpr int16_t KEYLEFT = 75;
constexpr int16_t KEYRIGHT = 77;
constexpr int16_t KEYHOME = 71;
constexpr int16_t KEYEND = 79;
constexpr int16_t KEYDEL = 83;
}  // namespace fwkey

constexpr int FEXTLEN = 6;  // length of one file mask

// Index (1-based) of the current mask, shared by the file window and the line editor.
extern int16_t EIDX;

// Edits STR (its length is the field width) at column X, row Y with attribute ATTR. The
// file-name part of STR is replaced by mask FEXT(EIDX) on entry; Tab and sideways mouse motion
// switch through the MAXEIDX masks. RETCODE: 0 after Enter (or the left button), 1 after Esc,
// which restores STR as it was on entry.
void EDITLINE(std::string& STR, int16_t X, int16_t Y, int16_t ATTR, const std::vector<std::string>& FEXT,
              int16_t MAXEIDX, int16_t& RETCODE);

// Cell runs. None of them moves the visible text cursor; cells right of column 79 are not
// touched.
void WLIN(int16_t X, int16_t Y, int16_t LEN, std::string_view STR, int16_t ATTR);
void RLIN(int16_t X, int16_t Y, int16_t LEN, std::string& STR, std::vector<uint8_t>& ATTR);
void CLRLIN(int16_t X, int16_t Y, int16_t LEN, int16_t ATTR);
void UATTR(int16_t X, int16_t Y, int16_t LEN, int16_t ATTR);

// Scroll name column NCOL (0 to 4: screen columns 0, 15, 30, 45, 60) of the file window one
// line up (new text on row 0) or down (new text on row 22).
void CSCROLU(int16_t NCOL, std::string_view NEWSTRING);
void CSCROLD(int16_t NCOL, std::string_view NEWSTRING);

void CURSOR_BLNK();
void CURSOR_TIN();
void CURSOR_SOLID();

void TOUPPER(std::string& STR);
void TOLOWER(std::string& STR);

// Waits for one key: 256 + character code for a plain key, the scan code for an extended one.
int16_t ZQINKEY();

// The largest whole number not above X (saturated to the 16-bit range).
int16_t MATHINT(float X);
