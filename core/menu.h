// The menu record, the pending menu choices, the help record and the menu call that every
// menu, option question and value prompt of the main program goes through.
#pragma once
#include <array>
#include <cstdint>
#include <string>

// One menu's texts and values; callers fill it before every call, the menu routine blanks the
// title and labels 1 to 8 on return.
struct MenuBlkRec {
  float MENVAL[10] = {};
  char MENTITL[40] = {};
  char MENITEM[10][12] = {};
  char MENPAGE[10] = {};  // "0000" asks for the first main-menu page
  char MENMSG[60] = {};   // message text for ERRMSG
};
// One pending choice per menu level: character 2 the main menu, 3 the first level, 4 the
// second; character 1 only from the quit key.
struct MenuPathRec {
  char MENUKEYS[10] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
struct HelpBlokRec {
  int16_t IHELPON = 0;                                        // 1 while a help window is shown
  char CURSUB[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};  // help subject; "MAIN" the main menu
  char LSTSUB[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
};
// Texts and values a caller may keep in fixed arrays of its own.
using MenuTitle = std::array<char, 40>;
using MenuItems = std::array<std::array<char, 12>, 10>;
using MenuVals = std::array<float, 10>;
extern MenuBlkRec MENUBLK;
extern MenuPathRec MENUPATH;
extern HelpBlokRec HELPBLOK;

// Menu kinds.
enum : int16_t {
  MK_CHOOSE = 1,     // choose an item
  MK_VALUES = 2,     // edit the values in turn
  MK_SHOW = 3,       // show and return at once
  MK_WAIT = 4,       // show and wait for one input event
  MK_NUMBERED = 11,  // as 1 with numbered labels
  MK_KEEP = 12,      // show, keep title and labels, return at once
  MK_VALSHOWN = 22,  // as 2 with the values shown first
  MK_QUESTION = 31,  // as 1 (yes/no and option questions)
};

// Key codes shared by menus and commands: plain keys by character, extended keys by scan code.
enum : int16_t {
  KEY_ENTER = 13,
  KEY_ESC = 27,
  KEY_CTRLQ = 17,
  KEY_CTRLS = 19,
  KEY_F1 = 59,
  KEY_F2 = 60,
  KEY_F3 = 61,
  KEY_HOME = 71,
  KEY_UP = 72,
  KEY_LEFT = 75,
  KEY_RIGHT = 77,
  KEY_END = 79,
  KEY_DOWN = 80,
};

// Statuses (IRETCOD) that menus and commands hand back to their callers. A command shows its
// menu again while its status is ST_BACK or below; anything above passes up. A main-menu letter
// passes up as its character code and chains to that command.
enum : int16_t {
  ST_FAILED = -1,    // nothing found or made, or a file that cannot be opened or read
  ST_DONE = 0,       // finished; a value menu confirmed
  ST_BACK = 13,      // back one menu level: right button, Enter
  ST_ESC = 27,       // Esc in a choice menu: passes up to the main menu
  ST_MAINMENU = 93,  // straight back to the main menu
  ST_QUIT = 999,     // quit the drawing
};

// The subject is "MAIN": the main loop is about to ask for its menu.
bool MAINSUBJECT();
// True while the main menu itself is being shown and answered. Menus, questions and progress
// titles that open from inside it (a save, the autosave question) are ordinary menus, although
// the help subject still reads "MAIN" then.
bool ISMAINSUB();
class MainMenuScope {
 public:
  explicit MainMenuScope(bool main);
  ~MainMenuScope();
  MainMenuScope(const MainMenuScope&) = delete;
  MainMenuScope& operator=(const MainMenuScope&) = delete;

 private:
  bool saved_;
};
// The prompt line's text row and the row of item 1 for the current screen mode.
int16_t TITLEROW();
int16_t ITEMROW1();

// The menu call: kind, number of items or values (0 to 10), 40-character title, ten 12-character
// labels, ten values (changed in place by value menus) and the status.
void MENUCALL(int16_t ITYPE, int16_t NITEMS, char* TITLE, char (*ITEMS)[12], float* VALS, int16_t& IRETCOD);
void MENUCALL(int16_t ITYPE, int16_t NITEMS, MenuTitle& TITLE, MenuItems& ITEMS, MenuVals& VALS,
              int16_t& IRETCOD);
// One display and dispatch, without the zoom keys; the kind may be rewritten.
void MENUDSP(int16_t& ITYPE, int16_t& NITEMS, char* TITLE, char (*ITEMS)[12], float* VALS, int16_t& IRETCOD);
void MENUDSP(int16_t& ITYPE, int16_t& NITEMS, MenuTitle& TITLE, MenuItems& ITEMS, MenuVals& VALS,
             int16_t& IRETCOD);
// The labels of a menu record as the ten 12-character rows the routines take.
char (*MENUROWS(MenuItems& ITEMS))[12];

// Selection and input polling.
// Draws the selection bar, moves it and returns a selection (48 + row) or a key code in KEY;
// IRET an input status that ended the selection.
void MENUSEL(int16_t ITYPE, int16_t NITEMS, char (*ITEMS)[12], int16_t& KEY, float& X, float& Y,
             int16_t& IRET);
void MENUSEL(int16_t ITYPE, int16_t NITEMS, MenuItems& ITEMS, int16_t& KEY, float& X, float& Y,
             int16_t& IRET);
// One input event as a menu code and a motion in bar rows.
void MENUINP(int16_t& IE, int16_t& IBUT, int16_t& KEY, float& DX, float& DY, float& X, float& Y,
             int16_t& IRET);
// Sorts a key by the key table into a status or an immediate code (both 0: not claimed).
void KEYXLAT(int16_t& KEY, int16_t& ISTAT, int16_t& IMMED);
// Tablet-button hook: supplies no key.
void DIGHOOK(int16_t ICODE, float X, float Y, char& CH, int16_t& IRET);

// The short form in which kinds 3 and 4 (10 characters, cut by the caller) and kind 22 (trimmed)
// show a value.
std::string MENUSHORT(float VALUE);
std::string MENUTRIM(float VALUE);
constexpr int16_t MENU_VALUE_WIDTH = 10;  // cells a shown value takes at most

// The nine labels of the second main-menu page, obtained once from the page filler.
void MENUPAGE2(char (*&LABELS)[12]);

// The bar row kept between menus (tests and the main program may look at it).
extern int16_t MENUBAR;
