// The prompt line at the top of the screen, the menu column below it, messages, yes/no
// questions, typed text lines and the status read-outs.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Status line of the NC editor (80 characters).
struct StatMsgRec {
  char STATTXT[80] = {};
};
extern StatMsgRec STATMSG;

// Writes characters 1..NCHAR of STRING (blanks beyond its end) from column X of row Y.
void QQSTR(int16_t X, int16_t Y, std::string_view STRING, int16_t NCHAR, int16_t ICOL);
// NCH := position of the last non-blank among the first 100 characters, 0 when all blank.
void PSTRLENG(std::string_view INSTR, int16_t& NCH, int16_t& IRETCOD);
// Blanks the prompt line (66 columns) and the 17 rows of the menu column below it.
void CLRMEN();
// Shows a 60-character message with "...HIT RETURN", waits for a key; ERRTXT is blank on
// return. IRETCOD 13, or one of the keys A, L, P, T, Z, ] that is passed on.
void ERRMSG(char (&ERRTXT)[60], int16_t& IRETCOD);
void ERRMSG(std::array<char, 60>& ERRTXT, int16_t& IRETCOD);
void ERRMSG(std::string_view ERRTXT, int16_t& IRETCOD);
// Yes/no question through the menu call; ANSWER 'Y', 'N' or 'Q'.
void ASKYN(std::string_view PROMPT, char& ANSWER);
// Reads one line of text. PROMPT (40 characters) is blank on return; TEXT gets 40 characters,
// LENGTH the position of its last non-blank; IRETCOD 13 for a cancel or an empty line.
void GETSTRG(std::string& PROMPT, std::string& TEXT, int16_t& LENGTH, int16_t& IRETCOD);
// View corner, scale and layer at the foot of the menu column.
void SHOWSTAT();
// The NC editor's status line on the prompt line.
void STATLIN(int16_t& IRETCOD);

// The prompt line's row in the current screen mode.
int16_t PROMPTROW();
// A text the operator is about to see, after the prompt hook has had it.
std::string hooked(std::string text);
