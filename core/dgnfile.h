// The drawing file: binary form (.DGN) and its ASCII text form, saved, loaded and merged.
//
// The byte-level work goes through an in-memory image of a drawing file, so that the formats
// can be written and read without the screen or the entity table; DGNFILE moves images between
// the file and the tables.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"

// Mode "W " or "S " save binary ("S " without the progress title), "M " load or merge binary,
// "AW" save ASCII, "AM" load or merge ASCII; any other mode only packs. FILTYP is the file kind
// for GETFILE, NAME the 60-character drawing name. IRETCOD 0 on success, else the status of the
// error message.
void DGNFILE(std::string_view MODE, std::string_view FILTYP, std::string_view NAME, int16_t& IRETCOD);
// Upgrades records I1..I2 from a version-11 file: Z values and arc plane angles become 0.
void UPVER(int16_t IVER, int16_t I1, int16_t I2);

namespace dgn {
constexpr int16_t VERSION = 12;
constexpr std::size_t HEADBYTES = 34;
constexpr std::size_t TRAILBYTES = 68;
using Text40 = std::array<char, TXTLEN>;

// Everything a drawing file holds.
struct Image {
  int16_t icurlay = 0, icurfnt = 0;
  float xorig = 0.0f, yorig = 0.0f, scale = 0.0f;
  int16_t imminch = 0;        // binary form only
  bool has_header = false;    // the header (first line) was complete
  std::vector<Text40> texts;  // NT strings
  std::vector<Eva> records;   // NE records
  bool has_version = false;   // a version word (line) was present
  int16_t version = 11;
  bool has_trailer = false;  // I3DSW and MAT3D were present
  int16_t i3dsw = 0;
  Mat4 mat3d{};
};

// How reading a file ended.
enum class Read {
  ok,      // the whole file as far as its counts go
  short_,  // it ended inside the header or the counts: an empty drawing, no complaint
  error,   // unreadable, a bad count, or it ended inside the strings or records; the image
           // holds what was read before
};

std::vector<uint8_t> write_binary(const Image& img);
// The same into `out`, whose room is reused (a save of a full table need not fault in fresh pages).
void write_binary(const Image& img, std::vector<uint8_t>& out);
Read read_binary(const uint8_t* data, std::size_t size, Image& img);

// The ASCII form: text lines of fixed-width fields, numbers right-aligned and blank-filled.
//
//   once        VIEW      ICURLAY, ICURFNT, XORIG, YORIG, SCALE          (2I10,3F10.3)
//   once        COUNTS    NE records, NT strings                         (2I10)
//   NT times    TEXT      one string                                     (A40)
//   NE times    RECORD_A  fields 1 to 7 of a record                      (6F12.6,F5.1)
//               RECORD_B  fields 8 to 15                                 (F6.1,7F10.4)
//   once        VERS      12                                             (I10)
//   once        SWITCH    I3DSW                                          (I10)
//   twice       MATRIX    MAT3D, 8 values each in storage order          (8F10.6)
//
// A file of version 11 ends after the records. The lines below are the one description of the
// fields; the writer and the reader both walk them.
namespace ascii {
// COUNT fields side by side, WIDTH columns each: 'I' integers, 'F' reals with DECIMALS
// decimals, 'A' a text.
struct Fields {
  int count;
  char kind;
  int width;
  int decimals;
};
// The fields of one line, left to right: at most two runs (a second run of count 0 is absent).
struct Line {
  std::array<Fields, 2> runs;
};
constexpr Line VIEW{{{{2, 'I', 10, 0}, {3, 'F', 10, 3}}}};
constexpr Line COUNTS{{{{2, 'I', 10, 0}}}};
constexpr Line TEXT{{{{1, 'A', 40, 0}}}};
constexpr Line RECORD_A{{{{6, 'F', 12, 6}, {1, 'F', 5, 1}}}};
constexpr Line RECORD_B{{{{1, 'F', 6, 1}, {7, 'F', 10, 4}}}};
constexpr Line VERS{{{{1, 'I', 10, 0}}}};
constexpr Line SWITCH{{{{1, 'I', 10, 0}}}};
constexpr Line MATRIX{{{{8, 'F', 10, 6}}}};
constexpr int MATRIX_LINES = 2;
// The number of values a line of numbers holds.
constexpr int values_in(const Line& l) { return l.runs[0].count + l.runs[1].count; }
}  // namespace ascii

// ASCII lines (without line ends). Fails when a value cannot be written into its field even
// with fewer decimals.
bool write_ascii(const Image& img, std::vector<std::string>& lines);
// Reads ASCII lines. `fresh` says whether the 3-D lines are wanted (a fresh load of version 11
// or 12); records holding a number that is not finite are kept as read (NaN) for the loader to
// drop.
Read read_ascii(const std::vector<std::string>& lines, bool fresh, Image& img);

// The version whose records the image holds, as the loader takes it.
int16_t record_version(const Image& img, bool fresh, bool ascii);
// The version-11 upgrade of one record (blanked points, lines and arcs included).
void upgrade_record(Eva& e, int16_t version);

// The image of the current tables as a save writes it: deleted records left out, texts
// renumbered as packing would, the tables themselves unchanged.
Image image_of_tables();
// The same into `img`, reusing the room its lists hold.
void image_of_tables(Image& img);

// What a load or merge dropped, for the messages.
struct LoadReport {
  int16_t first_new = 1;    // number of the first record stored
  int dropped_damaged = 0;  // numbers that are not finite, text indices outside the file's strings
  int dropped_full = 0;     // the table was full
  int dropped_texts = 0;    // texts beyond the 200 strings of the table
};
// Moves an image into the tables: a fresh load (NUMENT 0 before) takes the view and, with a
// version-12 trailer, the 3-D view; a merge puts the records behind the present ones. `angles`
// normalises arc angles of the ASCII form (the geometry kernel's PCRTANG).
LoadReport load_image(Image& img, bool fresh, bool ascii, void (*angles)(int16_t, float&, float&));

// What a file operation shows, handed in so that it can run without a screen.
struct FileUi {
  int16_t (*message)(std::string_view text);    // ERRMSG with the text padded to 60; its status
  void (*status)(std::string_view text);        // the status line, 40 characters
  void (*title)();                              // the progress title "FILING !"
  void (*redraw)();                             // the whole screen after a fresh load
  void (*draw)(const Eva& eva);                 // one merged record in its colour
  void (*angles)(int16_t num, float&, float&);  // PCRTANG for arcs of the ASCII form
};
// DGNFILE's work: returns its IRETCOD.
int16_t file_op(std::string_view mode, std::string_view filtyp, std::string_view name, const FileUi& ui);

constexpr const char* MSG_FILE = "ERROR ENCOUNTERED READING/WRITING THIS FILE";
constexpr const char* MSG_TEXTS = "CANNOT HAVE MORE THAN 200 TEXT ENTITIES";

// True when the two program file names lead to one file on disk.
bool same_file(const std::string& a, const std::string& b);

// The ASCII name beside a drawing name: ".DGN" replaced by ".ASC", or ".ASC" put in place of any
// other extension, so that it never names the drawing itself.
std::string ascii_name(std::string_view drwname);
}  // namespace dgn
