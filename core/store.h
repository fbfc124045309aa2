// Entity store operations.
#pragma once
#include <cstdint>

// Deletes the last record.
void DELLAST();
