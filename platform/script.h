// Input scripts of scripted runs (DRAFTMILL_SCRIPT): one event per line, replayed in order.
//
//   type TEXT          the characters after the first blank, each a plain key (UTF-8 is taken
//                      back to code page 437)
//   key K              a plain key: decimal code 1-255, enter, esc, bs, tab, space, ctrl-a..ctrl-z
//   ext K              an extended key: decimal scan code 1-255, f1..f10, home, up, pgup, left,
//                      right, end, down, pgdn, ins, del, alt-a..alt-z
//   mouse DX DY        mouse motion in mickeys (y grows downward)
//   press B, release B mouse button 1 left, 2 right, 3 middle
//   tablet X Y S       one serial tablet packet: X, Y 0..16383, button S 0..4
//   clock HH:MM[:SS]   the clock reads this time from here on
//   screen FILE        write the screen as a PNG file
//   cells FILE         write the text cells as UTF-8 text
// Blank lines and lines starting with # are skipped.
#pragma once
#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace script {
enum class Kind { Key, Ext, Mouse, Press, Release, Tablet, Clock, Screen, Cells };

struct Event {
  Kind kind;
  int line = 0;             // line number in the script
  int a = 0, b = 0, c = 0;  // key code / scan code; DX DY; button; X Y S; seconds of the day
  std::string text;         // file name, or the line as written (for reports)
};

// Parses one line into zero or more events (several for `type`). False with a message in
// error when the line is malformed.
bool parse_line(std::string_view line, int number, std::vector<Event>& out, std::string& error);
// Parses a whole script; malformed lines are reported on err ("script line N: ...") and skipped.
std::vector<Event> parse(std::istream& in, std::ostream& err);

// The queue being replayed.
std::deque<Event>& queue();
// Loads a script file into the queue; false when it cannot be read.
bool load(const std::string& path);
// True while a script was given (even when used up).
bool active();

// The tablet packet for a `tablet` event: 98h + button, X low/high 7 bits, Y low/high 7 bits.
void tablet_packet(const Event& e, uint8_t out[5]);

// Freezes the screen kit's clock at a time of day (seconds since midnight).
void set_clock(int seconds_of_day);
}  // namespace script
