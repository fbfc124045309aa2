/*
 * SELECT_FILE alternates between a mask step and a listing step until a file is chosen or the
 * operator leaves. The mask step edits the top line and upper-cases it. It then fills in the drive
 * and turns a relative directory into an absolute one. A plain name is checked directly; a
 * wildcard mask is handed to Window::list. list gets the sorted names from GETFLIST2, draws
 * directories in column 0 and files in up to four columns to the right, and lets a Bar move a
 * highlight over them. Entering a directory rewrites Window::ELINE and lists again, and a chosen
 * name reaches the caller only through Window::hand_back, which writes ACTFILE.
 */
#include "core/filesel.h"

#include <algorithm>

#include "core/lineedit.h"
#include "core/mouse.h"
#include "core/pathdir.h"
#include "platform/dos.h"
#include "platform/fields.h"
#include "platform/screen.h"

using namespace fsel;

namespace {
// Upper bound on the '\..' removals FLIPS_KILL makes on one path.
constexpr int MAXNEST = 20;

// Only trailing blanks go; leading blanks stay.
std::string trimmed(std::string_view s) { return std::string(fld::rtrim(s)); }

bool has_wildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

// Drive number (1 = A) of a drive part such as "C:"; 0 when it names no letter.
int16_t drive_number(std::string_view drive) {
  if (drive.empty()) return 0;
  // Only an upper-case letter maps: 'C' is 67, minus 64 gives 3. Lower case and digits give 0,
  // which is why the mask is upper-cased before it is parsed.
  const int c = static_cast<unsigned char>(drive[0]) - 64;
  return static_cast<int16_t>(c >= 1 && c <= 26 ? c : 0);
}

void show_mask_line(const std::string& eline) { WLIN(FMASK_X, FMASK_Y, ELINELEN, eline, FMASK_A); }

void clear_message() { CLRLIN(ERR_X, ERR_Y, 79, ERR_A); }

void clear_names() {
  // Rows 0 to 22 are the name area; the message row 23 and the mask row 24 are kept.
  for (int16_t row = 0; row <= 22; ++row) CLRLIN(0, row, 80, 7);
}

void show_name(int16_t x, int16_t y, const std::string& name) {
  // A name longer than FNAMELEN (12) is shown cut; the stored name is not changed.
  const std::string t = trimmed(name);
  WLIN(x, y, static_cast<int16_t>(std::min<std::size_t>(t.size(), FNAMELEN)), t, FNAME_A);
}

// Waits for a key or a button; motion is passed over.
void wait_key() {
  for (;;) {
    int16_t ie = 1, code = 0, ir = -1;
    float dx = 0, dy = 0;
    MOUSKEY(ie, code, dx, dy, ir);
    if (ie == 0 || code != 0) return;
  }
}
}  // namespace

// Only the current drive counts as existing: DRIVEN 3 is found only when dos::current_drive()
// returns 2.
bool DRIVE_EXISTS(int16_t DRIVEN) { return DRIVEN == dos::current_drive() + 1; }

void GETCURDIR(int16_t DRIVEN, std::string& CURDIR) {
  CURDIR.clear();
  if (!DRIVE_EXISTS(DRIVEN)) return;
  const std::string cur = trimmed(dos::current_dir());
  // Everything through the first '\' is dropped, so the drive part goes; with no '\' at all CURDIR
  // stays blank. Trailing '\' are then removed, so a root directory gives a blank CURDIR.
  const std::size_t s = cur.find('\\');
  if (s != std::string::npos) CURDIR = cur.substr(s + 1);
  while (!CURDIR.empty() && CURDIR.back() == '\\') CURDIR.pop_back();
}

void FNAME_PARSE(std::string_view FULLNAME, std::string& FDRIVE, std::string& FDIR, std::string& FILENAME,
                 bool& ERROR) {
  const std::string_view s = fld::rtrim(FULLNAME);
  FDRIVE.clear();
  FDIR.clear();
  FILENAME.clear();
  ERROR = false;
  // A ':' is allowed only at position 0 or 1; 'AB:X' sets ERROR with every part blank.
  const std::size_t colon = s.find(':');
  std::size_t rest = 0;
  if (colon != std::string_view::npos) {
    if (colon > 1) {
      ERROR = true;
      return;
    }
    FDRIVE = std::string(s.substr(0, colon + 1));
    rest = colon + 1;
  }
  // The last '\' splits directory from name. Example: 'C:\DIR\X.TXT' gives rest 2 and bs 6, so
  // FDIR is '\DIR\' and FILENAME is 'X.TXT'. A '\' inside the drive part, as in '\:X', is an
  // error.
  const std::size_t bs = s.rfind('\\');
  if (bs != std::string_view::npos) {
    if (bs < rest) {
      ERROR = true;
      FDRIVE.clear();
      return;
    }
    FDIR = std::string(s.substr(rest, bs + 1 - rest));
    rest = bs + 1;
  }
  FILENAME = std::string(s.substr(rest));
}

void STRCAT(std::string& DST, std::string_view SRC) {
  // The length is taken before trimming so that the result is padded back to it: DST 'AB  ' (4)
  // and SRC 'C' give 'ABC '.
  const std::size_t len = DST.size();
  DST = trimmed(DST);
  DST += fld::rtrim(SRC);
  if (DST.size() < len) DST.resize(len, ' ');
}

void FNAME_CONC(std::string& FULLNAME, std::string_view FDRIVE, std::string_view FDIR,
                std::string_view FILENAME) {
  // Each part loses its trailing blanks before joining, so blank-padded fields join without gaps.
  FULLNAME = trimmed(FDRIVE);
  STRCAT(FULLNAME, FDIR);
  STRCAT(FULLNAME, FILENAME);
}

void FLIPS_KILL(std::string& COMPDIR) {
  // Each pass removes one '\..' together with the directory before it. Worked: '\A\B\..\C\' finds
  // '\..' at 4 and the previous '\' at 2, keeping '\A' and '\C\'. A '\..' at the very start has
  // nothing above it and ends the loop unchanged.
  for (int n = 0; n < MAXNEST; ++n) {
    const std::size_t up = COMPDIR.find("\\..");
    if (up == std::string::npos || up == 0) return;
    const std::size_t prev = COMPDIR.rfind('\\', up - 1);
    if (prev == std::string::npos) return;
    COMPDIR = COMPDIR.substr(0, prev) + COMPDIR.substr(up + 3);
  }
}

void GETLAST_DIR(std::string_view FDIR, std::string& LASTDIR) {
  LASTDIR.clear();
  const std::string_view s = fld::rtrim(FDIR);
  const std::size_t last = s.rfind('\\');
  // Fewer than two '\' leave LASTDIR blank. '\A\B\' gives last 4, prev 2 and LASTDIR 'B'. On a
  // full mask line the file part after the last '\' is passed over.
  if (last == std::string_view::npos || last == 0) return;
  const std::size_t prev = s.rfind('\\', last - 1);
  if (prev == std::string_view::npos) return;
  LASTDIR = std::string(s.substr(prev + 1, last - prev - 1));
}

bool ISUPPER(std::string_view STR) { return !STR.empty() && STR[0] >= 'A' && STR[0] <= 'Z'; }

void COMPARE(std::string_view S1, std::string_view S2, int16_t& RES) {
  const auto split = [](std::string_view s, std::string_view& head, std::string_view& tail) {
    s = fld::rtrim(s);
    const std::size_t dot = s.find('.');
    // The head keeps the name through its first '.' and the tail starts at that '.', so base names
    // are compared before extensions.
    head = dot == std::string_view::npos ? s : s.substr(0, dot + 1);
    tail = dot == std::string_view::npos ? std::string_view() : s.substr(dot);
  };
  // Blank-padded comparison: the shorter text counts as followed by blanks.
  const auto padded_cmp = [](std::string_view a, std::string_view b) {
    const std::size_t n = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
      const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    return 0;
  };
  std::string_view h1, t1, h2, t2;
  split(S1, h1, t1);
  split(S2, h2, t2);
  int c = padded_cmp(h1, h2);
  if (c == 0) c = padded_cmp(t1, t2);
  // Equal names also give -1, so SHELLSORT never swaps them. 'AB' against 'AB.C' compares 'AB'
  // with 'AB.': the padding blank (32) is below '.' (46), so the name without an extension comes
  // first. 'A.TXT' precedes 'AB.TXT' because '.' is below 'B'.
  RES = static_cast<int16_t>(c <= 0 ? -1 : 1);
}

void SWAP(std::string& S1, std::string& S2) { std::swap(S1, S2); }

void SHELLSORT(std::vector<std::string>& LIST, std::size_t FIRST, int16_t MAXELEM) {
  // Indexes are 1-based from FIRST, so the sort covers LIST[FIRST] through LIST[FIRST+MAXELEM-1].
  const auto at = [&](int i) -> std::string& { return LIST[FIRST + static_cast<std::size_t>(i - 1)]; };
  // For each gap, compare-and-swap passes run over pairs that are gap apart. Each pass ends its
  // range at the last swap minus gap, since nothing after that moved. The gap halves once a pass
  // swaps nothing. A MAXELEM below 2 gives gap 0 and no work.
  for (int gap = MAXELEM / 2; gap > 0; gap /= 2) {
    int limit = MAXELEM - gap;
    int last = 0;
    do {
      last = 0;
      for (int i = 1; i <= limit; ++i) {
        int16_t res = 0;
        COMPARE(at(i), at(i + gap), res);
        if (res == 1) {
          SWAP(at(i), at(i + gap));
          last = i;
        }
      }
      limit = last - gap;
    } while (last != 0);
  }
}

void GETFLIST(const std::string& FMASK, int16_t ATTRMASK, std::vector<std::string>& FNAMES, int16_t& NNAMES) {
  // NNAMES comes in as the room; it is saved first and then reused as the counter.
  const int16_t room = NNAMES;
  NNAMES = 0;
  std::string drive, dir, file;
  bool err = false;
  FNAME_PARSE(FMASK, drive, dir, file, err);
  if (err || room <= 0) return;
  // A drive that is not there is an unreadable drive: no names.
  if (!drive.empty() && !DRIVE_EXISTS(drive_number(drive))) return;
  // dos::find is asked for directories only when ATTRMASK holds FATTR_DIR.
  const bool with_dirs = (ATTRMASK & FATTR_DIR) != 0;
  for (const auto& e : dos::find(drive + dir, file, with_dirs)) {
    // Host files carry no DOS attribute bits of their own; they count as archived files.
    const int16_t attr = e.directory ? FATTR_DIR : FATTR_ARC;
    // An entry is kept when its attribute shares a bit with ATTRMASK, so 16 keeps directories and
    // 33 keeps files. ATTRMASK 0 keeps only an entry whose attribute is 0.
    const bool take = (ATTRMASK & attr) != 0 || (ATTRMASK == 0 && attr == 0);
    if (!take) continue;
    // The check comes before the push, so a full list stops the walk with NNAMES equal to the room
    // and nothing more appended.
    if (NNAMES == room) return;
    FNAMES.push_back(e.name);
    ++NNAMES;
  }
}

void GETFLIST2(const std::string& ELINE, std::vector<std::string>& FNAMES, int16_t& NNAMES, int16_t& NDIRS) {
  FNAMES.clear();
  NNAMES = 0;
  // NDIRS starts as the room for the directory pass: all of MAX_FLIST.
  NDIRS = MAX_FLIST;
  std::string drive, dir, file;
  bool err = false;
  FNAME_PARSE(ELINE, drive, dir, file, err);
  // Directories come from the mask's drive and directory with '*.*', so all of them are listed
  // whatever the file part asks. A parse error is not checked; the parts are then all blank.
  GETFLIST(drive + dir + "*.*", FATTR_DIR, FNAMES, NDIRS);
  if (NDIRS > 0 && trimmed(FNAMES[0]) == ".") {
    FNAMES.erase(FNAMES.begin());
    --NDIRS;
  }
  SHELLSORT(FNAMES, 0, NDIRS);
  NNAMES = NDIRS;
  // When directories alone fill MAX_FLIST, no files are fetched and the directory names keep the
  // case dos::find gave them.
  if (NDIRS >= MAX_FLIST) return;
  for (int16_t i = 0; i < NDIRS; ++i) TOUPPER(FNAMES[static_cast<std::size_t>(i)]);
  // Files get the room the directories left. Archive or read-only files are taken first, and files
  // without attribute bits fill what is still free; both are appended after the directories.
  const int16_t room = static_cast<int16_t>(MAX_FLIST - NDIRS);
  int16_t nfiles = room;
  GETFLIST(ELINE, FATTR_RDO | FATTR_ARC, FNAMES, nfiles);
  if (nfiles < room) {
    int16_t more = static_cast<int16_t>(room - nfiles);
    GETFLIST(ELINE, 0, FNAMES, more);
    nfiles = static_cast<int16_t>(nfiles + more);
  }
  NNAMES = static_cast<int16_t>(NDIRS + nfiles);
  // Files are sorted on their own, so the directory block stays in front.
  SHELLSORT(FNAMES, static_cast<std::size_t>(NDIRS), nfiles);
  for (int16_t i = NDIRS; i < NNAMES; ++i) TOLOWER(FNAMES[static_cast<std::size_t>(i)]);
}

namespace {
// CHOSEN means ACTFILE has been written, TO_MASK means edit the mask again, LEAVE means end
// without a file.
enum class ListEnd { CHOSEN, TO_MASK, LEAVE };

// State shared by the mask step and the listing. ELINE is the mask line both read and rewrite, and
// LASTDIR is the directory the bar should start on. actfile refers to the caller's ACTFILE, so the
// window must not outlive it.
struct Window {
  int16_t maxeidx;
  std::string& actfile;
  std::size_t actlen;
  std::string ELINE;
  std::string LASTDIR;
  std::vector<std::string> FNAMES;
  int16_t NNAMES = 0, NDIRS = 0, NOFILES = 0;

  // The chosen name handed back; a name that does not fit the caller's field is refused.
  bool hand_back(const std::string& full) {
    const std::string name = trimmed(full);
    if (name.size() > actlen) {
      QBEEP();
      return false;
    }
    show_mask_line(name);
    actfile = fld::pad(name, actlen);
    return true;
  }

  ListEnd list();
};

// Where the bar stands in one listing, how far its columns are scrolled and the limits the
// listing sets them, with the mouse's travel not yet turned into a step: the bar's rules apart
// from what a chosen name does.
struct Bar {
  const Window& w;
  int16_t NDIRS, NOFILES;
  // LEFTMOSTCOL and LASTCOL are the x of the first and last columns that hold names (0 for
  // directories, 15 to 60 for files). YLASTDIR and YLASTCOL are how many rows the directory column
  // and the last file column fill, with 23 meaning all.
  int16_t LEFTMOSTCOL = 0, LASTCOL = 0, YLASTDIR = 0, YLASTCOL = 0;
  int16_t MAX_DIRS_OFFSET = 0, MAX_OFILES_OFFSET = 0;
  // How many names each area has scrolled past its top; the file columns scroll together.
  int16_t DIRS_OFFSET = 0, OFILES_OFFSET = 0;
  // The bar's cell: x is a column start and y a row, 22 being the top and 0 the bottom, so the bar
  // starts at the top left.
  int16_t LOCAL_X = 0, LOCAL_Y = 22;
  // Mouse travel summed in cells (DX over 6, DY over 2), and the whole-cell marks last turned into
  // a step.
  float ABSMOUDX = 0, ABSMOUDY = 0;
  int16_t OLDMOUDX = 0, OLDMOUDY = 0;

  // Names are numbered from 1: directories are 1..NDIRS and files follow.
  const std::string& name(int i) const { return w.FNAMES[static_cast<std::size_t>(i - 1)]; }

  // The columns of the listing and where the bar starts: on the directory the listing came up
  // from, scrolled into view, else at the top.
  void lay_out(const std::string& LASTDIR) {
    LEFTMOSTCOL = NDIRS == 0 ? 15 : 0;
    // Example: 30 files fill columns 15 and 30 (15*(29/23+1) = 30). The last column holds 30%23 =
    // 7 names on rows 22 to 16, so its lowest name is at y 23-7 = 16. From 93 files on, all four
    // columns are full and the rest, NOFILES-92 names, is reached by scrolling.
    LASTCOL = NOFILES == 0 ? 0 : static_cast<int16_t>(std::min(15 * ((NOFILES - 1) / 23 + 1), 60));
    YLASTDIR = static_cast<int16_t>(NDIRS % 23);
    if (YLASTDIR == 0 || NDIRS >= 24) YLASTDIR = 23;
    if (NDIRS == 0) YLASTDIR = 0;
    YLASTCOL = static_cast<int16_t>(NOFILES % 23);
    if (YLASTCOL == 0 || NOFILES >= 93) YLASTCOL = 23;
    MAX_DIRS_OFFSET = static_cast<int16_t>(std::max(NDIRS - 23, 0));
    MAX_OFILES_OFFSET = static_cast<int16_t>(std::max(NOFILES - 92, 0));
    // Directory i sits at y 23-i when not scrolled; one past the 23rd is scrolled up until it is
    // on the bottom row.
    if (!LASTDIR.empty()) {
      for (int i = 1; i <= NDIRS; ++i) {
        if (trimmed(name(i)) != LASTDIR) continue;
        if (i <= 23) {
          LOCAL_Y = static_cast<int16_t>(23 - i);
        } else {
          DIRS_OFFSET = static_cast<int16_t>(i - 23);
          LOCAL_Y = 0;
        }
        break;
      }
    }
  }

  // The bar kept on a cell that holds a name.
  void bound() {
    // Order matters. x goes first to the left edge, then into the files when there are no
    // directories, or up to the lowest directory row. It is then limited to LASTCOL, and only
    // after that y is raised to the last column's lowest name, since that column may be shorter.
    if (LOCAL_X < 0) LOCAL_X = 0;
    if (LOCAL_Y > 22) LOCAL_Y = 22;
    if (LOCAL_X == 0) {
      if (NDIRS == 0)
        LOCAL_X = 15;
      else if (LOCAL_Y < 23 - YLASTDIR)
        LOCAL_Y = static_cast<int16_t>(23 - YLASTDIR);
    }
    if (LOCAL_X > LASTCOL) LOCAL_X = LASTCOL;
    if (LOCAL_X == LASTCOL && LOCAL_Y < 23 - YLASTCOL) LOCAL_Y = static_cast<int16_t>(23 - YLASTCOL);
  }

  // The next key for the bar: an arrow, ENTER or ESC from the keyboard or a button, or a mouse
  // move of a cell's width or height turned into the arrow that moves the bar that way (none
  // where the bar cannot go).
  int next_key() {
    using namespace fwkey;
    int key = 0;
    while (key == 0) {
      int16_t IE = 1, IBUTKEY = 0, ir = -1;
      float DX = 0, DY = 0;
      MOUSKEY(IE, IBUTKEY, DX, DY, ir);
      if (IE == 0 || IBUTKEY != 0) {
        // A press of button 1 counts as ENTER. Any other input is coded 256*IE+IBUTKEY and dropped
        // unless it is one of the six keys the bar uses, and the loop waits again.
        key = (IE == 1 && IBUTKEY == 1) ? KEYENTER : 256 * IE + IBUTKEY;
        if (key != KEYENTER && key != KEYESC && key != KEYLEFT && key != KEYRIGHT && key != KEYUP &&
            key != KEYDWN)
          key = 0;
        continue;
      }
      // Six units of DX or two of DY make one cell. The mark is reset even when the bar cannot
      // move, so blocked travel is not saved up.
      ABSMOUDX += DX / 6.0f;
      ABSMOUDY += DY / 2.0f;
      int hkey = 0, vkey = 0;
      if (ABSMOUDX - OLDMOUDX >= 1.0f) {
        if (LOCAL_X < LASTCOL) hkey = KEYRIGHT;
        OLDMOUDX = MATHINT(ABSMOUDX);
      } else if (ABSMOUDX - OLDMOUDX < 0.0f) {
        if (LOCAL_X != 0) hkey = KEYLEFT;
        OLDMOUDX = MATHINT(ABSMOUDX);
      }
      if (ABSMOUDY - OLDMOUDY >= 1.0f) {
        // Upward travel on the top row of a file column past the first does not wrap to the
        // previous column, as the up key would.
        if (!(LOCAL_Y == 22 && LOCAL_X > 15)) vkey = KEYUP;
        OLDMOUDY = MATHINT(ABSMOUDY);
      } else if (ABSMOUDY - OLDMOUDY < 0.0f) {
        // Downward travel on the bottom row acts only where step() scrolls: the directory column
        // and the last column.
        if (LOCAL_Y > 0 || LOCAL_X == LASTCOL || LOCAL_X == 0) vkey = KEYDWN;
        OLDMOUDY = MATHINT(ABSMOUDY);
      }
      // A vertical step wins when both come in one reading.
      key = vkey != 0 ? vkey : hkey;
    }
    return key;
  }

  // The bar moved by an arrow key, the columns scrolled where it runs past the top or bottom.
  void step(int key) {
    using namespace fwkey;
    if (key == KEYLEFT) {
      LOCAL_X = static_cast<int16_t>(LOCAL_X - 15);
      // Past the left edge the bar goes to the top of the leftmost column holding names.
      if (LOCAL_X < LEFTMOSTCOL) {
        LOCAL_X = LEFTMOSTCOL;
        LOCAL_Y = 22;
      }
    } else if (key == KEYRIGHT) {
      LOCAL_X = static_cast<int16_t>(LOCAL_X + 15);
      // Past the last column the bar goes to that column's lowest name, y 23-YLASTCOL.
      if (LOCAL_X > LASTCOL) {
        LOCAL_X = LASTCOL;
        LOCAL_Y = static_cast<int16_t>(23 - YLASTCOL);
      }
    } else if (key == KEYUP) {
      if (LOCAL_Y < 22) {
        ++LOCAL_Y;
      } else if (LOCAL_X == 0 && DIRS_OFFSET > 0) {
        --DIRS_OFFSET;
        CSCROLD(0, name(DIRS_OFFSET + 1));
      } else if (LOCAL_X == 15 && OFILES_OFFSET > 0) {
        --OFILES_OFFSET;
        for (int c = 1; c <= LASTCOL / 15; ++c)
          CSCROLD(static_cast<int16_t>(c), name(c * 23 + NDIRS + OFILES_OFFSET - 22));
      } else if (LOCAL_X > 15) {
        LOCAL_X = static_cast<int16_t>(LOCAL_X - 15);
        LOCAL_Y = 0;
      }
    } else if (key == KEYDWN) {
      if (LOCAL_Y > 0) {
        --LOCAL_Y;
      } else if (LOCAL_X == 0) {
        // The directory column scrolls by one, its new bottom name being number DIRS_OFFSET+23; at
        // its end the bar stays put.
        if (DIRS_OFFSET < MAX_DIRS_OFFSET) {
          ++DIRS_OFFSET;
          CSCROLU(0, name(DIRS_OFFSET + 23));
        }
      } else if (LOCAL_X == LASTCOL && OFILES_OFFSET < MAX_OFILES_OFFSET) {
        ++OFILES_OFFSET;
        for (int c = 1; c <= LASTCOL / 15; ++c)
          CSCROLU(static_cast<int16_t>(c), name(c * 23 + NDIRS + OFILES_OFFSET));
      } else if (LOCAL_X != LASTCOL) {
        LOCAL_X = static_cast<int16_t>(LOCAL_X + 15);
        LOCAL_Y = 22;
        if (LOCAL_X > LASTCOL) {
          LOCAL_X = LASTCOL;
          LOCAL_Y = static_cast<int16_t>(23 - YLASTCOL);
        }
      }
    }
  }
};

ListEnd Window::list() {
  using namespace fwkey;
  for (;;) {  // a fresh listing of ELINE
    CURSOR_BLNK();
    // Run on every relist, so the names follow ELINE after the bar enters a directory.
    GETFLIST2(ELINE, FNAMES, NNAMES, NDIRS);
    // At MAX_FLIST names the list has been cut, and the message line says so; the names fetched
    // are still shown.
    if (NNAMES >= MAX_FLIST) {
      QBEEP();
      WLIN(ERR_X, ERR_Y, 25, "Too many files to display", ERR_A);
    } else {
      clear_message();
    }
    if (NNAMES == 0) {
      QBEEP();
      WLIN(ERR_X, ERR_Y, 22, "No such files or error", ERR_A);
      // Without an editable mask line there is nothing else to try: show it and leave.
      if (maxeidx == 0) {
        wait_key();
        return ListEnd::LEAVE;
      }
      return ListEnd::TO_MASK;
    }
    NOFILES = static_cast<int16_t>(NNAMES - NDIRS);
    const auto name = [&](int i) -> const std::string& { return FNAMES[static_cast<std::size_t>(i - 1)]; };

    // Only the first MAX_ONSCREEN (92) files are drawn, 23 to a column from x 15 and from the top
    // row down; the rest come in by scrolling.
    for (int k = 0; k < std::min<int>(NOFILES, MAX_ONSCREEN); ++k)
      show_name(static_cast<int16_t>(FNAMEDX * (1 + k / NROWS)), static_cast<int16_t>(22 - k % NROWS),
                name(NDIRS + 1 + k));

    // A fresh Bar for each listing, so the scroll offsets and mouse marks start at zero.
    Bar bar{*this, NDIRS, NOFILES};
    bar.lay_out(LASTDIR);
    // Drawn after lay_out so the column starts at the offset lay_out may have set for LASTDIR.
    for (int r = 0; r < 23 && bar.DIRS_OFFSET + 1 + r <= NDIRS; ++r)
      show_name(0, static_cast<int16_t>(22 - r), name(bar.DIRS_OFFSET + 1 + r));

    // The bar never starts on an empty cell (a listing without directories starts on the files).
    bar.bound();

    CURSOR_BLNK();

    bool relist = false;
    while (!relist) {
      UATTR(bar.LOCAL_X, bar.LOCAL_Y, FNAMELEN, FNAMEHL_A);
      const int key = bar.next_key();

      // Take the bar off before the names move under it (a scroll carries the cells along).
      UATTR(bar.LOCAL_X, bar.LOCAL_Y, FNAMELEN, FNAME_A);

      if (key == KEYLEFT || key == KEYRIGHT || key == KEYUP || key == KEYDWN) {
        bar.step(key);
      } else if (key == KEYESC) {
        clear_names();
        return maxeidx == 0 ? ListEnd::LEAVE : ListEnd::TO_MASK;
      } else if (key == KEYENTER) {
        const bool in_dirs = bar.LOCAL_X == 0;
        // The cell gives the list number: directories DIRS_OFFSET+23-y, files
        // (x/15)*23+NDIRS+OFILES_OFFSET-y. Example: with 5 directories and no scrolling, x 30 and
        // y 20 give 46+5-20 = 31, the 26th file. A cell without a name fails the range check, and
        // ENTER is ignored.
        const int idx = in_dirs ? bar.DIRS_OFFSET + 23 - bar.LOCAL_Y
                                : (bar.LOCAL_X / 15) * 23 + NDIRS + bar.OFILES_OFFSET - bar.LOCAL_Y;
        const bool valid = in_dirs ? (idx >= 1 && idx <= NDIRS) : (idx > NDIRS && idx <= NNAMES);
        if (valid) {
          std::string drive, dir, file;
          bool err = false;
          // The mask's file part is kept, so an entered directory is listed with the same mask.
          FNAME_PARSE(ELINE, drive, dir, file, err);
          std::string chosen = name(idx);
          // Files are listed in lower case and returned in upper case, joined to the mask's drive
          // and directory. A name too long for ACTFILE leaves the bar in the listing.
          if (!in_dirs) {
            TOUPPER(chosen);
            std::string full;
            FNAME_CONC(full, drive, dir, chosen);
            if (hand_back(full)) {
              UATTR(bar.LOCAL_X, bar.LOCAL_Y, FNAMELEN, FNAMEHL_A);
              return ListEnd::CHOSEN;
            }
          } else {
            // For '..' the directory being left is remembered, so the next listing starts with the
            // bar on it.
            if (trimmed(chosen) == "..")
              GETLAST_DIR(dir, LASTDIR);
            else
              LASTDIR.clear();
            std::string newdir = dir;
            STRCAT(newdir, chosen);
            newdir += '\\';
            // '\A\B\' plus '..' becomes '\A\B\..\' and then '\A\'.
            FLIPS_KILL(newdir);
            FNAME_CONC(ELINE, drive, newdir, file);
            // ELINE is padded back to the mask line's width.
            if (ELINE.size() < ELINELEN) ELINE.resize(ELINELEN, ' ');
            show_mask_line(ELINE);
            clear_names();
            relist = true;
            continue;
          }
        }
      }
      bar.bound();
    }
  }
}
}  // namespace

void SELECT_FILE(const std::vector<std::string>& FMASK, int16_t MAXEIDX, std::string& ACTFILE, int16_t& RCODE,
                 std::size_t ACTLEN) {
  // Text mode and a cleared screen come before anything is drawn; EIDX starts at 1 on each call.
  QSMODE(3);
  QCLEAR(0, 7);
  EIDX = 1;
  RCODE = 0;
  Window w{MAXEIDX, ACTFILE, ACTLEN, {}, {}, {}, 0, 0, 0};
  w.ELINE = fld::pad(FMASK.empty() ? std::string_view() : std::string_view(FMASK[0]), ELINELEN);
  const std::string title = MAXEIDX >= 1 ? "   Enter file mask: " : "";
  WLIN(FMTIT_X, FMTIT_Y, 30, fld::pad(title, 30), FMTIT_A);
  show_mask_line(w.ELINE);

  // Every exit goes through finish, so PATHDIR.DIRECTRY is blanked on all of them, whether it was
  // used or not.
  const auto finish = [&](int16_t rc) {
    RCODE = rc;
    PATHDIR.DIRECTRY.fill(' ');
  };

  for (;;) {
    // The mask step.
    CURSOR_TIN();
    // After an empty listing NNAMES is 0, so its message stays up while the mask is edited again.
    if (w.NNAMES != 0) clear_message();
    if (MAXEIDX >= 1) {
      int16_t ret = 0;
      EDITLINE(w.ELINE, FMASK_X, FMASK_Y, FMASK_A, FMASK, MAXEIDX, ret);
      clear_message();
      // ret 1 from EDITLINE ends the selection with no file.
      if (ret == 1) return finish(0);
    }
    // A mask that cannot be used: beep and edit again; without an editable mask line, leave.
    const auto refuse = [&] {
      QBEEP();
      return MAXEIDX == 0;
    };

    // Upper case first: drive_number accepts only upper-case letters.
    TOUPPER(w.ELINE);
    std::string drive, dir, file;
    bool err = false;
    FNAME_PARSE(w.ELINE, drive, dir, file, err);
    if (err) {
      if (refuse()) return finish(0);
      continue;
    }
    int16_t driven = 0;
    if (drive.empty()) {
      // dos::current_drive() counts from 0, and the drive numbers here count from 1.
      driven = static_cast<int16_t>(dos::current_drive() + 1);
    } else {
      driven = drive_number(drive);
      if (driven == 0) {
        if (refuse()) return finish(0);
        continue;
      }
    }
    std::string newdir;
    // A relative directory is made absolute from the drive's current directory. A pending
    // PATHDIR.DIRECTRY replaces the mask's directory part and is blanked so it serves once.
    // Example: with current directory 'WORK', the mask 'SUB\*.*' gives '\WORK\SUB\'.
    if (dir.empty() || dir[0] != '\\') {
      std::string cur;
      GETCURDIR(driven, cur);
      newdir = "\\" + cur;
      if (!cur.empty()) newdir += '\\';
      const std::string given = fld::get_text(PATHDIR.DIRECTRY);
      if (given.empty()) {
        newdir += dir;
      } else {
        newdir += given + "\\";
        PATHDIR.DIRECTRY.fill(' ');
      }
    } else {
      newdir = dir;
    }
    FLIPS_KILL(newdir);
    // The drive letter is written back, so from here ELINE carries a drive and an absolute
    // directory.
    const std::string letter(1, static_cast<char>('A' + driven - 1));
    FNAME_CONC(w.ELINE, letter + ":", newdir, file);
    if (w.ELINE.size() < ELINELEN) w.ELINE.resize(ELINELEN, ' ');
    show_mask_line(w.ELINE);
    // The last directory of the mask, for lay_out to place the bar.
    GETLAST_DIR(w.ELINE, w.LASTDIR);

    // A name without '*' or '?' is not listed but looked up. The room is 2, since only whether it
    // exists matters, and the name is returned as typed when found.
    if (!has_wildcard(file)) {
      std::vector<std::string> found;
      int16_t n = 2;
      GETFLIST(w.ELINE, 0, found, n);
      if (n == 0) {
        n = 2;
        GETFLIST(w.ELINE, FATTR_RDO | FATTR_ARC, found, n);
      }
      if (n > 0) {
        // For a name too long for ACTFILE, the operator edits again when the mask line is
        // editable; otherwise the selection ends without a file.
        if (w.hand_back(w.ELINE)) return finish(1);
        if (MAXEIDX == 0) return finish(0);
        continue;
      }
      if (refuse()) return finish(0);
      continue;
    }

    switch (w.list()) {
      case ListEnd::CHOSEN: return finish(1);
      case ListEnd::LEAVE: return finish(0);
      case ListEnd::TO_MASK: break;
    }
  }
}
