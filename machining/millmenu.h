// Milling main menu and tool icon.
#pragma once
#include <cstdint>
#include "machining/ncrecords.h"
void TOOLICON(const NcText<2>& STATE);
