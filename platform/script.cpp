/*
 * Turns script text into replay events and holds the queue they are replayed from. parse reads a
 * stream line by line and passes each line to parse_line, which splits it into words, picks the
 * command and checks its arguments with the helpers above it, appending zero or more events. load
 * fills the shared queue from a file and marks the run as scripted; queue and active expose that
 * state to the code that takes events from the front. tablet_packet packs a tablet event into five
 * bytes.
 */
#include "platform/script.h"

#include <charconv>
#include <fstream>
#include <iostream>

#include "platform/font437.h"

namespace script {
namespace {
std::deque<Event> g_queue;
// Set at the start of load, before the file is opened, so active reports a scripted run even when
// the file could not be read.
bool g_active = false;

// Splits on runs of blanks and tabs and never yields an empty piece, so "key  esc" gives exactly
// two words.
std::vector<std::string_view> words(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// from_chars takes no leading plus sign, so one is skipped here. The whole text must be consumed,
// so "12x" fails, and a lone "+" leaves nothing to convert and fails too.
bool to_int(std::string_view s, int& v) {
  if (s.empty()) return false;
  const char* b = s.data();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string lower(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return r;
}

// A number is taken only in 1..255 and never falls through to the names, so "0" gives -1. The
// ctrl- letters map to 1..26; for example ctrl-c gives 3.
int plain_key(std::string_view word) {
  int v;
  if (to_int(word, v)) return v >= 1 && v <= 255 ? v : -1;
  std::string w = lower(word);
  if (w == "enter") return 13;
  if (w == "esc") return 27;
  if (w == "bs") return 8;
  if (w == "tab") return 9;
  if (w == "space") return 32;
  if (w.size() == 6 && w.compare(0, 5, "ctrl-") == 0 && w[5] >= 'a' && w[5] <= 'z') return w[5] - 'a' + 1;
  return -1;
}

int ext_key(std::string_view word) {
  int v;
  if (to_int(word, v)) return v >= 1 && v <= 255 ? v : -1;
  std::string w = lower(word);
  static const std::pair<const char*, int> names[] = {{"home", 71},  {"up", 72},  {"pgup", 73}, {"left", 75},
                                                      {"right", 77}, {"end", 79}, {"down", 80}, {"pgdn", 81},
                                                      {"ins", 82},   {"del", 83}};
  for (const auto& [n, code] : names)
    if (w == n) return code;
  // f1..f10 give 58 + 1 .. 58 + 10, that is 59..68; f0 and f11 are rejected.
  if (w.size() >= 2 && w[0] == 'f' && to_int(std::string_view(w).substr(1), v) && v >= 1 && v <= 10)
    return 58 + v;
  if (w.size() == 5 && w.compare(0, 4, "alt-") == 0 && w[4] >= 'a' && w[4] <= 'z') {
    // Scan codes of the letter keys, in alphabetical order.
    static const int alt[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
    return alt[w[4] - 'a'];
  }
  return -1;
}

// Decodes UTF-8 text into code page 437 codes; false on a character the code page lacks.
bool to_cp437(std::string_view s, std::vector<int>& out, std::string& error) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    char32_t u;
    int n;
    if (c < 0x80) {
      u = c;
      n = 1;
    } else if ((c & 0xE0) == 0xC0) {
      u = c & 0x1F;
      n = 2;
    } else if ((c & 0xF0) == 0xE0) {
      u = c & 0x0F;
      n = 3;
    } else if ((c & 0xF8) == 0xF0) {
      u = c & 0x07;
      n = 4;
    } else {
      error = "invalid UTF-8 text";
      return false;
    }
    // A lead byte that announces more bytes than remain is rejected instead of being read past the
    // end.
    if (i + n > s.size()) {
      error = "invalid UTF-8 text";
      return false;
    }
    for (int k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) {
        error = "invalid UTF-8 text";
        return false;
      }
      u = (u << 6) | (d & 0x3F);
    }
    i += n;
    int code = -1;
    // Printable ASCII maps to itself. Anything else is looked up in the font's Unicode table from
    // index 1 up, so code 0 is never produced and a miss leaves -1.
    if (u >= 0x20 && u < 0x7F)
      code = int(u);
    else
      for (int k = 1; k < 256; ++k)
        if (font437::unicode[k] == u) {
          code = k;
          break;
        }
    if (code < 1) {
      error = "character not in code page 437";
      return false;
    }
    out.push_back(code);
  }
  return true;
}
}  // namespace

bool parse_line(std::string_view line, int number, std::vector<Event>& out, std::string& error) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  size_t start = line.find_first_not_of(" \t");
  // Blank lines and comment lines add no event but still count as success, so parse reports
  // nothing for them.
  if (start == std::string_view::npos || line[start] == '#') return true;
  std::string_view body = line.substr(start);
  // body starts at a non-blank character, so w holds at least one word and w[0] is always present.
  auto w = words(body);
  std::string cmd = lower(w[0]);
  // Defaults for the commands that fill only some fields; kind is overwritten in each branch
  // below.
  Event e{Kind::Key, number, 0, 0, 0, std::string(body)};
  auto args = [&](size_t n) {
    if (w.size() != n + 1) {
      error = cmd + " takes " + std::to_string(n) + (n == 1 ? " argument" : " arguments");
      return false;
    }
    return true;
  };
  if (cmd == "type") {
    // The text is everything after the first blank, later blanks included: "type  a" types a space
    // and then a.
    size_t blank = body.find_first_of(" \t");
    if (blank == std::string_view::npos || blank + 1 >= body.size()) {
      error = "type needs text";
      return false;
    }
    std::vector<int> codes;
    if (!to_cp437(body.substr(blank + 1), codes, error)) return false;
    // One Key event per character, each carrying the same line number and line text for reports.
    for (int code : codes) out.push_back(Event{Kind::Key, number, code, 0, 0, std::string(body)});
    return true;
  }
  if (cmd == "key" || cmd == "ext") {
    if (!args(1)) return false;
    e.kind = cmd == "key" ? Kind::Key : Kind::Ext;
    e.a = cmd == "key" ? plain_key(w[1]) : ext_key(w[1]);
    if (e.a < 0) {
      error = "unknown key \"" + std::string(w[1]) + "\"";
      return false;
    }
  } else if (cmd == "mouse") {
    if (!args(2)) return false;
    e.kind = Kind::Mouse;
    if (!to_int(w[1], e.a) || !to_int(w[2], e.b) || e.a < -32768 || e.a > 32767 || e.b < -32768 ||
        e.b > 32767) {
      error = "mouse motion must be two integers";
      return false;
    }
  } else if (cmd == "press" || cmd == "release") {
    if (!args(1)) return false;
    e.kind = cmd == "press" ? Kind::Press : Kind::Release;
    if (!to_int(w[1], e.a) || e.a < 1 || e.a > 3) {
      error = "button must be 1, 2 or 3";
      return false;
    }
  } else if (cmd == "tablet") {
    if (!args(3)) return false;
    e.kind = Kind::Tablet;
    if (!to_int(w[1], e.a) || !to_int(w[2], e.b) || !to_int(w[3], e.c) || e.a < 0 || e.a > 16383 || e.b < 0 ||
        e.b > 16383 || e.c < 0 || e.c > 4) {
      error = "tablet needs X and Y 0..16383 and a button 0..4";
      return false;
    }
  } else if (cmd == "clock") {
    if (!args(1)) return false;
    e.kind = Kind::Clock;
    std::string_view t = w[1];
    int part[3] = {0, 0, 0}, n = 0;
    bool ok = true;
    // Each part must be exactly two characters. A fourth part makes ok false, and a single part
    // fails the n < 2 check below.
    while (ok && n < 3) {
      size_t colon = t.find(':');
      std::string_view p = t.substr(0, colon);
      ok = p.size() == 2 && to_int(p, part[n]);
      ++n;
      if (colon == std::string_view::npos) break;
      t = t.substr(colon + 1);
      if (n == 3) ok = false;
    }
    if (!ok || n < 2 || part[0] > 23 || part[1] > 59 || part[2] > 59 || part[0] < 0 || part[1] < 0 ||
        part[2] < 0) {
      error = "clock needs HH:MM or HH:MM:SS";
      return false;
    }
    // 07:30 gives 7*3600 + 30*60 = 27000 seconds; 07:30:15 gives 27015.
    e.a = part[0] * 3600 + part[1] * 60 + part[2];
  } else if (cmd == "screen" || cmd == "cells") {
    e.kind = cmd == "screen" ? Kind::Screen : Kind::Cells;
    size_t blank = body.find_first_of(" \t");
    std::string_view name = blank == std::string_view::npos ? std::string_view() : body.substr(blank + 1);
    // The name is trimmed at both ends, while blanks inside it are kept.
    size_t b = name.find_first_not_of(" \t"), f = name.find_last_not_of(" \t");
    if (b == std::string_view::npos) {
      error = cmd + " needs a file name";
      return false;
    }
    e.text = std::string(name.substr(b, f - b + 1));
  } else {
    error = "unknown command \"" + std::string(w[0]) + "\"";
    return false;
  }
  out.push_back(std::move(e));
  return true;
}

std::vector<Event> parse(std::istream& in, std::ostream& err) {
  std::vector<Event> out;
  std::string line, error;
  int number = 0;
  // number counts every line, blank and comment lines included, so reported numbers match the
  // file.
  while (std::getline(in, line)) {
    ++number;
    error.clear();
    if (!parse_line(line, number, out, error))
      err << "script line " << number << ": " << error << " (skipped)\n";
  }
  return out;
}

std::deque<Event>& queue() { return g_queue; }

bool load(const std::string& path) {
  g_active = true;
  // Opened in binary mode; parse_line strips a trailing carriage return, so scripts with CRLF line
  // ends read the same.
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  auto events = parse(f, std::cerr);
  // Replaces any earlier queue instead of appending to it.
  g_queue.assign(events.begin(), events.end());
  return true;
}

bool active() { return g_active; }

void tablet_packet(const Event& e, uint8_t out[5]) {
  // Each coordinate goes out as its low 7 bits, then its next 7 bits: X = 1000 gives 104 and 7,
  // since 7*128 + 104 = 1000.
  out[0] = uint8_t(0x98 + e.c);
  out[1] = uint8_t(e.a & 127);
  out[2] = uint8_t((e.a >> 7) & 127);
  out[3] = uint8_t(e.b & 127);
  out[4] = uint8_t((e.b >> 7) & 127);
}
}  // namespace script
