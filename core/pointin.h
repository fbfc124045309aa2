// Point input: points by sketch, existing entities or typed values, and the cursor call with the
// zoom keys handled.
#pragma once
#include <array>
#include <cstdint>

// As the graphics cursor: the prompt (40 characters) is shown and comes back blank; X, Y the
// accepted point; IRETCOD 0 or the key that ended the input. 'W' and 'Z' run the zoom menu and
// ask for the same point again.
void PICKPNT(std::array<char, 40>& PROMPT, float& X, float& Y, int16_t& IRETCOD);
