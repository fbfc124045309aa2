// The prompt translation tables PROMPT.UNF can supply, and their loader. No routine reads the
// tables: the prompt hook is empty; they are loaded because the file's contract says so.
//
// PROMPT.UNF is an unformatted sequential file of five records, each framed as the compilers
// of the time framed them: a 32-bit little-endian byte count, the record's bytes, the count again.
//   1  40 bytes: bytes 0-3 version (must be 2), bytes 8-11 N, the length of the text pool
//   2  2000 32-bit integers into PRMOFF
//   3  N bytes into PRMTXT (N above its 50000 bytes: a damaged file, nothing is taken)
//   4  40 characters into PRMLETB
//   5  40 characters into PRMLETA
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

struct PrmTabRec {
  std::array<int32_t, 2000> PRMOFF{};
  std::array<char, 50000> PRMTXT{};
};
struct PrmLetRec {
  std::array<char, 40> PRMLETA{};
  std::array<char, 40> PRMLETB{};
};
extern PrmTabRec PRMTAB;
extern PrmLetRec PRMLET;

// Clears PRMOFF and the letters, then loads what it can of PROMPT.UNF in the current directory;
// silent on every failure (what was read before the failure stays). IRETCOD is always 0.
void LOADPROMPT(int16_t& IRETCOD);

namespace prompttab {
// The reading step on the file's bytes: false at the first record that is missing, short or of
// another version; the records before it are in the tables.
bool parse(const uint8_t* data, std::size_t size, PrmTabRec& tab, PrmLetRec& let);
}  // namespace prompttab
