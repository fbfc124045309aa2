// Start and end of a program run, the video driver choice and the scripted-run interface.
//
// Environment of every program:
//   DRAFTMILL_VIDEO   window | headless (default: window where a display is reachable)
//   DRAFTMILL_SCRIPT  file of input events replayed before any live input; in headless mode the
//                     only input. When it is used up a headless program that asks for input
//                     prints "input script ended" on stderr and exits with status 3.
//   DRAFTMILL_XMS_KB  extended memory granted in KB (default 704; 0 none)
//   DRAFTMILL_COM1, DRAFTMILL_LPT1, DRAFTMILL_MOTOR  device paths
//   DRAFTMILL_LOG     file that gets one line per observable event: "beep", "mode N", "exit N"
// Paths in these variables are host paths (see host_file).
#pragma once
#include <string>
#include <string_view>

namespace plat {
// Reads the environment, opens the script and the log and starts the video driver.
void init(std::string_view program);
// Ends the program: restores the screen, writes "exit N" to the log and exits with status code.
[[noreturn]] void exit_program(int code);
bool headless();
// One line to the event log (nothing without DRAFTMILL_LOG).
void log_event(std::string_view line);
// A path that comes from the host (the environment, a script's dump lines, a test's folder): an
// absolute one as it stands, a relative one from the folder the program started in, wherever the
// program has gone since. Names the programs make or the operator types are DOS names instead.
std::string host_file(std::string_view path);
// Lets the window process its events and shows the frame; called by every input poll.
void pump();
}  // namespace plat
