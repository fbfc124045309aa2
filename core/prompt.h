// Prompt line, messages and questions.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

// Shows a 60-character message, waits for one key, returns a status; the text comes back blank.
void ERRMSG(std::array<char, 60>& ERRTXT, int16_t& IRETCOD);
// A yes/no question of up to 40 characters; the answer 'Y', 'N' or 'Q'.
void ASKYN(std::string_view PROMPT, char& ANSWER);
// Writes characters 1..NCHAR of STRING from column X, row Y in colour ICOL.
void QQSTR(int16_t X, int16_t Y, const char* STRING, int16_t NCHAR, int16_t ICOL);
