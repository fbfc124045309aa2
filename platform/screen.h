// The screen kit: graphics modes, text cells, pixels, lines, polygon fill, the box cursor,
// the keyboard wait, the clock and the speaker.
//
// Conventions every caller relies on:
// - pixel y and text rows count upward from the bottom of the screen (row 0 is the bottom
//   line; row 24, or 29 in mode 18, is the top line);
// - the Hercules page (mode 20) holds 80 x 29 cells of 9 x 12 pixels (row 28 the top line);
//   there a QCMOV row of 29 or more is a pixel place (its column a pixel column too), and a
//   column of 80 or more a pixel column over a cell row; the cursor goes to the cell holding
//   that pixel;
// - a colour of 128 or more is combined by exclusive-or (colour - 128), so drawing the same
//   figure twice restores the screen;
// - every pixel write is clipped to the screen (and to the clip window).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scr {
// Screen modes the programs use.
constexpr int16_t MODE_TEXT40 = 2;   // text, 80x25 cells (the name is historical)
constexpr int16_t MODE_TEXT = 3;     // text, 80x25 cells
constexpr int16_t MODE_CGA = 6;      // 640x200, 2 colours
constexpr int16_t MODE_EGA200 = 14;  // 640x200, 16 colours
constexpr int16_t MODE_EGA = 16;     // 640x350, 16 colours (default)
constexpr int16_t MODE_VGA = 18;     // 640x480, 16 colours
constexpr int16_t MODE_HERC = 20;    // 720x348 monochrome, 80x29 text cells of 9x12 pixels
}  // namespace scr

void QSMODE(int16_t mode);
void QCOLOR(int16_t background, int16_t palette);
void QHUE(int16_t reg, float red, float green, float blue, float brightness);
void QSHADE(float red, float green, float blue);

void QCSIZ(int16_t bottom, int16_t top);
void QCMOV(int16_t column, int16_t row);
void QCPOS(int16_t& column, int16_t& row);
void QTYPE(int16_t ch, int16_t colour);
void QCHAR(int16_t ch, int16_t colour, int16_t count);
void QRTEXT(int16_t& ch, int16_t& background, int16_t& foreground);
void QUSCRL(int16_t rows, int16_t lines, int16_t column, int16_t row, int16_t columns, int16_t background,
            int16_t foreground);
void QDSCRL(int16_t rows, int16_t lines, int16_t column, int16_t row, int16_t columns, int16_t background,
            int16_t foreground);
void QCLEAR(int16_t background, int16_t foreground);

void QSPNT(int16_t x, int16_t y, int16_t colour);
void QLINE(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void QDASH(int16_t pattern, int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t colour);
void QPAINT(const int16_t* x, const int16_t* y, int16_t count, int16_t fill, int16_t border);

// Waits for one key: flag 1 and the character code, or flag 0 and the scan code.
void QINKEY(int16_t& flag, int16_t& key);
void QTIME(int16_t& hours, int16_t& minutes, int16_t& seconds, int16_t& hundredths);
void QBEEP();

void BOXINIT(int16_t type, int16_t colour);
void BOXMOVE(int16_t x, int16_t y);
void BOXCURS(int16_t on);

// Access for the fast line writers and the tests. Pixels are palette indices, one byte each,
// stored top row first; scr_width()/scr_height() follow the current mode (text modes report
// 640x400 cells as drawn).
namespace scr {
int16_t mode();
int width();
int height();
int text_rows();  // 25, 30 in mode 18, 29 in mode 20
// The text cell holding pixel (x, y), y upward, in the current mode (negative below or left
// of the screen).
void pixel_text_cell(int x, int y, int16_t& column, int16_t& row);
// The cell a text position names, as QCMOV takes it (on the Hercules page a row or column past
// the grid is a pixel position).
void text_position_cell(int16_t column, int16_t row, int16_t& cell_column, int16_t& cell_row);
uint8_t* pixels();  // width()*height() bytes, row 0 at the top of memory
// The same frame for a writer that keeps to the pixel rectangle (x1, y1)-(x2, y2) (inclusive, y
// upward, in either order; parts off the screen are ignored): only the text cells under it are
// taken as drawn over, so that a line writer costs no more than its own pixels.
uint8_t* pixels_in(int x1, int y1, int x2, int y2);
const uint8_t* pixels_to_read();                // the same, for reading only
uint8_t get_pixel(int x, int y);                // y counted upward from the bottom; 0 outside
void set_clip(int x1, int y1, int x2, int y2);  // inclusive, y upward; reset by QSMODE
void reset_clip();
// Text cell read-back: character code (code page 437) and attribute at a column and row
// counted upward from the bottom.
uint8_t cell_char(int column, int row);
uint8_t cell_attr(int column, int row);
// The current palette entry (0xRRGGBB) and the frame with the palette applied, top row first.
uint32_t palette(int index);
void rgb(std::vector<uint32_t>& out);
// Dumps used by scripted runs and tests, at host paths taken as they stand (never DOS names).
bool write_png(const std::string& path);
bool write_cells(const std::string& path);
// Shows the current frame in the window, when there is one.
void present();
// QTYPE for each of the first count characters of text in turn (blanks past its end), in one
// call: a window that writes its lines at every step costs what its changed characters cost.
void type_text(std::string_view text, int count, int16_t colour);
// Pixels across and lines of a text cell in the current mode.
int cell_width();
int cell_height();
// How often the whole screen was wiped (a mode set or a clear): pixels kept from before a
// different count belong to a picture that is gone.
uint64_t resets();
}  // namespace scr
