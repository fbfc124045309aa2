// The calculator's reduction rules, including the results that follow from them literally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/calc.h"

namespace {

std::string calc_line(const std::string& expr) {
  std::string line(80, ' ');
  line.replace(0, expr.size(), expr);
  line[78] = '+';
  line[79] = '0';
  return line;
}

struct CalcCase {
  const char* expr;
  float value;
};

// Results of whole expressions as the calculator shows them.
const CalcCase kResults[] = {
    {"2+3*4", 14.0f},       {"8-2-1", 5.0f},       {"2**3**2", 64.0f},     {"2**0.4", 1.0f},
    {"2**0.5", 2.0f},       {"SIN30", 0.5f},       {"ATAN1", 45.0f},       {"RASIN1", 1.570796f},
    {"(1+2)*(3+4)", 21.0f}, {"2(3+4)", 7.0f},      {"2*-3", -3.0f},        {"3 4", 34.0f},
    {"sin30", 0.5f},        {"7", 7.0f},           {"-5", -5.0f},          {"PI", 3.1415925f},
    {"2*PI", 6.283185f},    {"ABS(0-5)", 5.0f},    {"((2))", 2.0f},        {"10/4", 2.5f},
    {"2**10", 1024.0f},     {"2**(0-1)", 0.5f},    {"2**-1", 0.0f},        {"6/4*2", 3.0f},
    {"2*6/4", 3.0f},        {"8-2+1", 7.0f},       {"1+2-3", 0.0f},        {"10-2*3", 4.0f},
    {"SQRT16", 4.0f},       {"COS60", 0.5f},       {"RCOS0", 1.0f},        {"ACOS0", 90.0f},
    {"5*", 0.0f},           {"(3)4", 3.0f},        {"0**0", 1.0f},         {"1.5+.5", 2.0f},
    {"TAN45", 1.0f},        {"SQRT(2*8)+1", 5.0f}, {"2*(1+(2*3))", 14.0f},
};

TEST(Calculator, ExpressionResults) {
  for (const auto& c : kResults) {
    float v = -999.0f;
    int16_t iret = 7;
    CALCLINE(calc_line(c.expr), v, iret);
    EXPECT_EQ(iret, 0) << c.expr;
    EXPECT_NEAR(v, c.value, 2e-6f * std::max(1.0f, std::fabs(c.value))) << c.expr;
  }
}

// Expressions the calculator refuses; the value handed in stays as it was.
const char* const kBad[] = {
    "1/0",         "1/0.00001", "ASIN2",
    "RACOS(0-2)",  "SQRT(0-4)", "(1+2",
    "1+2)",        "3)+(4",     "9**99*0",
    "9**99",       "0**(0-1)",  "1.2.3",
    "XYZ",         "SINCOS30",  "2&3",
    ".",           "1E5",       "12345678901",
    "1+SQRT(0-4)", "(",         "((((((((((((((((((((((((((((((((((((((((((((1",
};

TEST(Calculator, BadExpressions) {
  for (const char* e : kBad) {
    float v = 42.0f;
    int16_t iret = 0;
    CALCLINE(calc_line(e), v, iret);
    EXPECT_EQ(iret, -1) << e;
    EXPECT_EQ(v, 42.0f) << e;
  }
}

TEST(Calculator, TokensOfAnExpression) {
  int16_t ntok = 0, iret = 9;
  CalcVals vals{};
  CalcCodes codes{};
  CALCTOK(ntok, calc_line("2.5*sqrt(4)"), vals, codes, iret);
  ASSERT_EQ(iret, 0);
  // The line's closing "+0" makes the last token a plain number.
  ASSERT_EQ(ntok, 6);
  const float ev[] = {2.5f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f};
  const int16_t ec[] = {TK_MUL, TK_SQRT, TK_OPEN, TK_CLOSE, TK_ADD, TK_NONE};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(vals[i], ev[i]) << i;
    EXPECT_EQ(codes[i], ec[i]) << i;
  }
}

// One reduction step: what the list looks like afterwards.
struct StepCase {
  const char* expr;
  float result;
  std::vector<float> vals;
  std::vector<int16_t> codes;
};

TEST(Calculator, OneReductionStep) {
  const StepCase cases[] = {
      // two operands join into one token carrying the operator behind the right number
      {"2+3*4", 12.0f, {2.0f, 12.0f, 0.0f}, {TK_ADD, TK_ADD, TK_NONE}},
      // a function drops the number before it
      {"7SIN30", 0.5f, {0.5f, 0.0f}, {TK_ADD, TK_NONE}},
      // a bracket around a single number goes with the empty number after it
      {"2(3)*5", 3.0f, {3.0f, 5.0f, 0.0f}, {TK_MUL, TK_ADD, TK_NONE}},
      // the innermost bracket first, even behind an operator of higher rank
      {"2**(1+1)", 2.0f, {2.0f, 0.0f, 2.0f, 0.0f, 0.0f}, {TK_POW, TK_OPEN, TK_CLOSE, TK_ADD, TK_NONE}},
  };
  for (const auto& c : cases) {
    int16_t ntok = 0, iret = 0;
    CalcVals vals{};
    CalcCodes codes{};
    CALCTOK(ntok, calc_line(c.expr), vals, codes, iret);
    ASSERT_EQ(iret, 0) << c.expr;
    float r = 0.0f;
    CALCEVAL(ntok, vals, codes, r, iret);
    ASSERT_EQ(iret, 0) << c.expr;
    EXPECT_FLOAT_EQ(r, c.result) << c.expr;
    ASSERT_EQ(ntok, static_cast<int16_t>(c.vals.size())) << c.expr;
    for (std::size_t i = 0; i < c.vals.size(); ++i) {
      EXPECT_FLOAT_EQ(vals[i], c.vals[i]) << c.expr << " token " << i + 1;
      EXPECT_EQ(codes[i], c.codes[i]) << c.expr << " token " << i + 1;
    }
  }
}

TEST(Calculator, FailedStepLeavesTheList) {
  int16_t ntok = 0, iret = 0;
  CalcVals vals{};
  CalcCodes codes{};
  CALCTOK(ntok, calc_line("ASIN2"), vals, codes, iret);
  ASSERT_EQ(iret, 0);
  const CalcVals v0 = vals;
  const CalcCodes c0 = codes;
  const int16_t n0 = ntok;
  float r = 5.0f;
  CALCEVAL(ntok, vals, codes, r, iret);
  EXPECT_EQ(iret, -1);
  EXPECT_EQ(ntok, n0);
  EXPECT_EQ(vals, v0);
  EXPECT_EQ(codes, c0);
  // A list with nothing left to apply is refused rather than looped over.
  ntok = 2;
  vals = {3.0f, 0.0f};
  codes = {TK_CLOSE, TK_NONE};
  CALCEVAL(ntok, vals, codes, r, iret);
  EXPECT_EQ(iret, -1);
}

struct FieldCase {
  const char* text;
  int16_t iret;
  float value;
  bool fraction;
};

// Texts typed into a value field.
TEST(ValueField, TypedTexts) {
  const FieldCase cases[] = {
      {"12.5", 0, 12.5f, false},       {"12", 0, 12.0f, false},     {"-12", 0, -12.0f, false},
      {"100000", 0, 100000.0f, false}, {"0.001", 0, 0.001f, false}, {"1.3/4", 0, 1.75f, true},
      {"-3/4", 0, 0.75f, true},        {"3/4", 0, 0.75f, true},     {"-1.3/4", 0, 1.75f, true},
      {"7/8", 0, 0.875f, true},        {"3/0", 1, 0.0f, true},      {"3/4.5", 13, 0.0f, true},
      {"-", 13, 0.0f, false},          {".", 13, 0.0f, false},      {"-.", 13, 0.0f, false},
      {"3/", 13, 0.0f, true},          {"1./4", 13, 0.0f, true},    {"/4", 13, 0.0f, true},
      {".5", 0, 0.5f, false},
  };
  for (const auto& c : cases) {
    float v = 0.0f;
    bool frac = false;
    int16_t iret = 99;
    CALCNUM(c.text, v, frac, iret);
    EXPECT_EQ(iret, c.iret) << c.text;
    EXPECT_EQ(frac, c.fraction) << c.text;
    if (c.iret == 0) { EXPECT_FLOAT_EQ(v, c.value) << c.text; }
  }
}

TEST(ValueField, ShownForms) {
  const struct {
    float v;
    const char* shown;
  } cases[] = {
      {1.75f, " 1.750000"}, {-0.75f, "-0.750000"}, {1234.5f, " 1234.500"}, {12345.6f, " 12345.60"},
      {50.0f, " 50.00000"}, {100.0f, " 100.0000"}, {5.0f, " 5.000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(CALCSHOW(c.v), c.shown) << c.v;
}

}  // namespace
