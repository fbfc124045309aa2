// The NC editor: its menu, the configured lines it adds, the full-screen editor of the recorded
// lines and the tool-sweep display.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

void NCEDMENU(int16_t& IRETCOD);
// MODE "TOOL CHANGE", "CUSTOM", "ADD TO BLOCK" or "MACROS" (blank-padded to 12).
void NCEDFUNC(std::string_view MODE, int16_t& IRETCOD);
// The full-screen editor of the job's recorded lines.
void NCEDSCRN(int16_t& IRETCOD);
// Scrolls the editor window by one record ("UP" back, "DN" forward) and types its five rows;
// IREC is the record in the bottom row, LENS the lengths typed and PTS the points of the rows.
void NCSHOWLN(std::string_view DIR, float STEP, int32_t& IREC, std::array<int16_t, 5>& LENS,
              std::array<std::array<float, 3>, 30>& PTS);
// Tool-width display: MODE "CHAIN" a picked contour, "CAM" the recorded moves.
void TOOLSWPT(std::string_view MODE, int16_t& IRETCOD);

namespace nceditor {
enum : int { APPEND_OK = 0, APPEND_NO_RECORD = 1, APPEND_TOO_LONG = 2, APPEND_WRITE_FAILED = 3 };
// Appends a code to the text of the job's last move record (one blank between unless spacing
// is off) and rewrites that record; the record stays as it was unless APPEND_OK.
int append_to_last(const std::string& code);
// Reads record n of the job's record file into RDWRTCMN; false when it cannot be read.
bool read_record(int32_t n);
}  // namespace nceditor
