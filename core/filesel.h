// File selection window.
#pragma once
#include <array>
#include <cstdint>
// FMASK: masks of 6 characters; MAXEIDX masks the operator may switch through (0 = fixed);
// ACTFILE: the full name chosen; RCODE 1 when a file was chosen, 0 when none.
void SELECT_FILE(const std::array<char, 6>* FMASK, int16_t MAXEIDX, std::array<char, 60>& ACTFILE,
                 int16_t& RCODE);
