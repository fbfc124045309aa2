// Prompt line, messages and questions.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
void QQSTR(int16_t X, int16_t Y, std::string_view STRING, int16_t NCHAR, int16_t ICOL);
void CLRMEN();
// Shows a message (60 characters), waits for one key, returns a status.
void ERRMSG(std::string_view ERRTXT, int16_t& IRETCOD);
// A yes/no question of up to 40 characters; the answer 'Y', 'N' or 'Q'.
void ASKYN(std::string_view PROMPT, char& ANSWER);
// Reads one line of up to 40 characters after a 40-character prompt.
void GETSTRG(std::string& PROMPT, std::string& TEXT, int16_t& LENGTH, int16_t& IRETCOD);
