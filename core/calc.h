// The value field of every value menu and the calculator behind its C key.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Token list of the calculator: token i (1-based) is the number VALS[i-1] followed by the
// operator or function CODES[i-1].
constexpr int CALC_MAXTOK = 40;
using CalcVals = std::array<float, CALC_MAXTOK>;
using CalcCodes = std::array<int16_t, CALC_MAXTOK>;

// Token codes; a lower code is applied first.
enum : int16_t {
  TK_OPEN = 1,
  TK_CLOSE = 2,
  TK_PI = 3,
  TK_ABS = 4,
  TK_SIN = 11,
  TK_COS = 12,
  TK_TAN = 13,
  TK_RSIN = 14,
  TK_RCOS = 15,
  TK_RTAN = 16,
  TK_ASIN = 17,
  TK_ACOS = 18,
  TK_ATAN = 19,
  TK_RASIN = 20,
  TK_RACOS = 21,
  TK_RATAN = 22,
  TK_SQRT = 31,
  TK_POW = 32,
  TK_DIV = 33,
  TK_MUL = 34,
  TK_SUB = 35,
  TK_ADD = 36,
  TK_NONE = 100,
};

constexpr float CALC_DEGRAD = 57.29578f;    // degrees per radian
constexpr float CALC_PI = 3.1415925f;       // the calculator's own pi
constexpr float CALC_MINDIV = 0.0001f;      // smallest divisor
constexpr float CALCFLD_LIMIT = 100000.0f;  // largest magnitude a value field takes

// Splits the calculator line (80 characters: the expression, blanks, "+0") into tokens.
// IRET 0, or -1 for a bad expression.
void CALCTOK(int16_t& NTOK, std::string_view LINE, CalcVals& VALS, CalcCodes& CODES, int16_t& IRET);
// One reduction step on the token list in place; RESULT is the value computed in this step.
// IRET 0, or -1 for a bad expression (the list is then left as it was).
void CALCEVAL(int16_t& NTOK, CalcVals& VALS, CalcCodes& CODES, float& RESULT, int16_t& IRET);
// Tokenizes and reduces a whole calculator line as the calculator does. IRET 0 or -1.
void CALCLINE(std::string_view LINE, float& VALUE, int16_t& IRET);

// Evaluation of a typed value-field text (digits, one '-' first, one '.', one '/').
// IRET 0: VALUE holds the number (the magnitude of a fraction; the caller applies the minus);
// 13: the text cannot be read; 1: a fraction whose denominator is too small (restart).
// FRACTION tells whether the text was a fraction.
void CALCNUM(std::string_view TEXT, float& VALUE, bool& FRACTION, int16_t& IRET);
// The 9-character form in which the field shows a fraction or a calculator result.
std::string CALCSHOW(float VALUE);

// The value field: ITYPE the menu kind (22 shows VALUE as a default that Enter keeps), at text
// column COL and row ROW. IRET/IMMED as the menu routine takes them.
void CALCFLD(int16_t ITYPE, int16_t COL, int16_t ROW, float& VALUE, int16_t& IRET, int16_t& IMMED);
// The calculator on the bottom line; VALUE is the result, unchanged when nothing was evaluated.
void CALC(float& VALUE, int16_t& IRET);
