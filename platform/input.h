// Keyboard, mouse driver and serial port services, fed by the live driver (window) or by the
// input script of a scripted run.
#pragma once
#include <cstdint>

namespace dos {
// Reads a key without waiting (the console's direct read). Returns false when no key waits.
// An extended key gives ch = 0 and its scan code in scan; a plain key gives its code in ch.
// In a headless run with the script used up this ends the program (status 3).
bool read_key_nowait(int16_t& ch, int16_t& scan);
// Runs hook each time the program looks for the operator's input (every key read, whether it
// waits or not), before the input is taken: whatever the operator has been shown is finished
// then. Writers that hold work in memory settle it here. Registering a hook twice runs it once.
void on_input_wait(void (*hook)());
}  // namespace dos

namespace mouse {
// Function 0: reset; returns true when a mouse is present (buttons gets 2 or 3).
bool reset(int16_t& buttons);
// Function 3: button state bits (1 left, 2 right, 4 middle) and position. A window button
// pressed and let go before this was called reads as held here once, then as released.
int16_t buttons(int16_t* x = nullptr, int16_t* y = nullptr);
// Function 5: press count of a button (0 left, 1 right, 2 middle) since the last call; cleared on read.
int16_t press_count(int16_t button);
// Function 0Bh: motion counters in mickeys since the last call (y grows downward).
void motion(int16_t& dx, int16_t& dy);
// Motion of the window's captured pointer since the last call, in pixels of the picture as the
// window shows it (the window's scale taken out), y down. Script lines never come here.
void pointer_motion(float& dx, float& dy);
// Function 82h: the absolute position a tablet's mouse-driver reports; (0,0) when none.
void absolute(int16_t& x, int16_t& y);
}  // namespace mouse

namespace serial {
// COM1. Function 0: set up the port with the BIOS parameter byte; returns the line status.
int16_t init(int16_t params);
// Function 1: send one byte; false on time-out.
bool send(uint8_t byte);
// Function 2: receive one byte; false on time-out (no byte).
bool receive(uint8_t& byte);
}  // namespace serial
