// Literal NC lines (start and end lines, custom blocks, tool changes, options) added to the
// job, and the messages of the NC output that stop a command.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

#include "core/menu.h"
#include "core/prompt.h"
#include "ncout/nc.h"
#include "platform/fields.h"

namespace {
void message(const char* text, int16_t& IRETCOD) {
  ERRMSG(fld::fmt_a(text, 60), IRETCOD);
  if (IRETCOD == ST_DONE) IRETCOD = ST_BACK;
}
}  // namespace

namespace nc {
void refuse(const char* text, int16_t& IRETCOD) { message(text, IRETCOD); }
}  // namespace nc

namespace nc {
void show_line(const std::string& line) {
  NcText<70> shown{};
  fld::set_text(shown, line);
  int16_t ir = 0;
  NCDISP3(1, shown, ir);
}
}  // namespace nc

namespace {
std::string g_literal_feed;  // the F word the job's literal lines set last
bool g_cycle_feed = false;   // a canned cycle has set a feed of its own since
}  // namespace

namespace nc {
std::string feed_word(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != 'F') continue;
    if (i > 0 && std::isalpha(static_cast<unsigned char>(text[i - 1]))) continue;
    std::size_t j = i + 1;
    while (j < text.size() && (std::isdigit(static_cast<unsigned char>(text[j])) || text[j] == '.' ||
                               (j == i + 1 && (text[j] == '+' || text[j] == '-'))))
      ++j;
    const bool digits = std::any_of(text.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    text.begin() + static_cast<std::ptrdiff_t>(j),
                                    [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (digits) return std::string(text.substr(i, j - i));
  }
  return {};
}

void follow_literal_feed(std::string_view line) {
  const std::string f = feed_word(line);
  if (f.empty()) return;
  g_literal_feed = f;
  g_cycle_feed = false;
}

void forget_feeds() {
  g_literal_feed.clear();
  g_cycle_feed = false;
}

void cycle_feed_written() { g_cycle_feed = true; }

std::string feed_to_restate() { return g_cycle_feed ? g_literal_feed : std::string(); }

void feed_restated() { g_cycle_feed = false; }
}  // namespace nc

void NCADDLIN(int16_t& IRETCOD) {
  IRETCOD = ST_DONE;
  const int result = nc::add_literal();
  if (result != nc::LIT_OK) {
    nc::refuse(nc::literal_message(result), IRETCOD);
    return;
  }
  nc::show_line(nc::line());
}
