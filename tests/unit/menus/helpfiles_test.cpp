// The shipped help texts fit the help box of their menus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>
#include <algorithm>

namespace {

TEST(HelpFiles, EverySubjectFitsItsBox) {
  const char* subjects[] = {"MAIN",    "UTIL",     "FILE",     "CUSTOM",   "ZOOM",     "POINT",   "LINE",
                            "ARC",     "EDIT",     "BREAK",    "TRIM",     "COPY",     "LAYER",   "COLOR",
                            "OTRCURV", "SPLINE",   "DIMEN",    "DATVER",   "THREED",   "SECTION", "SURFACE",
                            "DXF",     "NCFLOPEN", "REVABINC", "REVRLINT", "NCEDITOR", "MILLNC",  "TOOLUPDN"};
  for (const char* s : subjects) {
    const std::filesystem::path p =
        std::filesystem::path(DRAFTMILL_DATA_DIR) / "DHELP" / (std::string(s) + ".HLP");
    std::ifstream f(p);
    ASSERT_TRUE(f) << p;
    std::string line;
    int n = 0;
    while (std::getline(f, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      ++n;
      EXPECT_LE(line.size(), 65u) << s << " line " << n;
    }
    // the milling menu keeps the lowest rows of the screen free
    EXPECT_LE(n, std::string(s) == "MILLNC" ? 18 : 21) << s;
    EXPECT_GT(n, 2) << s;
  }
}

}  // namespace

namespace {

// The scripted walk that presses H in each menu keeps one screen per menu, named by the help
// subject that menu should show (the format list shows the job menu's).
const std::filesystem::path kWalk =
    std::filesystem::path(DRAFTMILL_SOURCE_DIR) / "tests/scenarios/draftmill/help_every_menu/expected";

std::vector<std::string> lines_of(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(f, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// The help box's side is the shaded block; what stands right of it on a row is a help line.
constexpr std::string_view kSide = "\xE2\x96\x92";

struct Screen {
  std::vector<std::string> items;  // the menu column below the title
  std::vector<std::string> help;   // the lines inside the box
};

Screen read_screen(const std::filesystem::path& p) {
  Screen s;
  const auto rows = lines_of(p);
  bool in_menu = true;  // down to the row back to the main menu, or the status box
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    // The menu column is plain text in cells 0 to 11.
    const std::string item = trim(row.substr(0, std::min<std::size_t>(12, row.find(kSide))));
    if (item == "MAIN MENU" || item.rfind("LAYER=", 0) == 0) in_menu = false;
    if (in_menu && !item.empty() && item[0] != '*') s.items.push_back(item);  // '*': a heading
    const std::size_t side = row.find(kSide);
    if (side != std::string::npos) {
      std::string text = row.substr(side + kSide.size());
      const std::size_t end = text.find(kSide);
      if (end != std::string::npos) text = text.substr(0, end);
      s.help.push_back(text);
    }
  }
  return s;
}

// The first word of a label: letters, digits and the marks that make up a word such as 3-D.
std::string first_word(std::string_view label) {
  std::string w;
  for (char c : label) {
    if (c == ' ' || c == '=' || c == '(' || c == ':') break;
    w.push_back(c);
  }
  return w;
}

// Every item of the menu has its line in the help text: " N LABEL ..." for an item "N.LABEL"
// (the label of a switch may be either of its states), " LABEL ..." for an unnumbered one.
std::string missing_items(const std::vector<std::string>& items, const std::vector<std::string>& help) {
  std::string missing;
  for (const std::string& item : items) {
    const std::size_t dot = item.find('.');
    const bool numbered = dot != std::string::npos && dot > 0 && item[0] >= '1' && item[0] <= '9';
    const std::string number = numbered ? item.substr(0, dot) : std::string();
    const std::string word = first_word(numbered ? std::string_view(item).substr(dot + 1) : item);
    bool found = false;
    for (const std::string& line : help) {
      if (numbered) {
        const std::string head = " " + number + " ";
        if (line.rfind(head, 0) != 0) continue;
        const std::string label = line.substr(head.size(), 22);
        found = label.find(word) != std::string::npos;
        break;
      }
      if (line.rfind(" " + word, 0) == 0) found = true;
    }
    if (!found) missing += " [" + item + "]";
  }
  return missing;
}

TEST(HelpFiles, EachMenuShowsItsOwnHelpNamingItsItems) {
  ASSERT_TRUE(std::filesystem::is_directory(kWalk)) << kWalk;
  int screens = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kWalk)) {
    if (entry.path().extension() != ".txt") continue;
    const std::string menu = entry.path().stem().string();
    const std::string subject = menu == "NCFORMAT" ? "NCFLOPEN" : menu;
    SCOPED_TRACE(menu);
    ++screens;
    const Screen s = read_screen(entry.path());
    const auto file = lines_of(std::filesystem::path(DRAFTMILL_DATA_DIR) / "DHELP" / (subject + ".HLP"));
    ASSERT_FALSE(file.empty()) << subject;
    ASSERT_FALSE(s.help.empty()) << "no help box";
    // The box holds the subject's file, from its first line.
    EXPECT_EQ(trim(s.help.front()), trim(file.front()));
    // The format list is a list of files, not of the job menu's items; the DXF help is shown
    // before the file window, over the menu it was called from.
    if (menu == "NCFORMAT" || menu == "DXF") continue;
    EXPECT_EQ(missing_items(s.items, file), "") << "items the help text does not name";
  }
  EXPECT_GT(screens, 0);
  // Every help text shipped is reached by the walk.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DRAFTMILL_DATA_DIR) / "DHELP")) {
    const std::string subject = entry.path().stem().string();
    EXPECT_TRUE(std::filesystem::exists(kWalk / (subject + ".txt"))) << subject << " is not walked";
  }
}

}  // namespace
