// Memory running out where no routine has an answer of its own: the programs end with a plain
// message and an exit status of their own instead of an abort.
#pragma once

namespace nomem {
// The exit status of a program that ran out of memory.
constexpr int EXIT_STATUS = 4;
constexpr const char* MESSAGE = "NOT ENOUGH MEMORY";

// Starts the platform for the program and runs body, whose result is the exit status. Memory
// running out anywhere in it ends the program with MESSAGE (on stderr, and in a window on the
// prompt line until a key is pressed) and EXIT_STATUS.
[[noreturn]] void run(const char* program, int (*body)());
// The ending itself, for a handler of its own.
[[noreturn]] void quit();
}  // namespace nomem
