// The NC output chain: NC output format loading, NC jobs and their record file, move
// preparation, the block formatter, the line output and the NC window.
//
// The library ncout/ holds the part of the chain that needs nothing of the milling menus: the
// format file (ncformat.h), move preparation, the block formatter, the line output, the output
// types, the NC window and its markers, and the record file. It stands on core/ and platform/
// only. The rest of what this header declares (format loading, the job routines, NCMOVE and the
// writers of the conversational, word-format and plotter outputs) is machining/'s: the move
// emitter reads each block back through the NC reading and draws the tool icon of the menus.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.h"
#include "core/ncrecords.h"

// Format loading.
void CAMCFGLD(int16_t& IRETCOD);
// The loader's resetting step (program zero, positions, modal memory, family switches, raw
// values), without the zero cross.
void NCCFGRESET();
namespace nc {
// The G-code controllers that take the G words as written.
bool plain_gcode();
// Whether the loaded format's output type can be written (every type can now).
bool output_type_built();
// True when the NC program name begins "AGIE15" (that controller takes no text from here).
bool agie15();
// Forgets the modal words written so far, so that the next block writes its motion word and
// every coordinate again (after a literal line whose effect on the controller is unknown).
void forget_modal();
// True while a G41 or G42 line of the job keeps cutter compensation on.
bool compensation_on();
}  // namespace nc
// Derives the working switches from NCMODAL (and the text groups already in NCCFGTXT).
void NCCFGDERIVE();

// NC job and record file.
void NCFLOPEN(int16_t& IRETCOD);
void NCCREATE(int16_t& IRETCOD);
namespace nc {
// Finishes the job that is open, if any, as before another job is opened: its NC program is
// written (NCCREATE), the tool is up and the screen redrawn. Loading a format afterwards
// starts the record counts afresh, which an open job could not survive.
void finish_open_job();
}  // namespace nc
// OP "R0" read record N, "W0" rewrite record N, "W1" append record NUMREC (N := NUMREC).
// IRETCOD -1 when the record cannot be read or written, or no record file is open.
void TPRECIO(std::string_view OP, int32_t& N, int16_t& IRETCOD);
namespace nc {
// Record file of the job: create it empty with its header (new job) or open the existing one.
bool recfile_create(std::string_view name);
bool recfile_open(std::string_view name);
void recfile_close();
bool recfile_is_open();
// Header record: NUMREC, ICURLN, ISPEED, IABINC and CAMFILE.
bool recfile_write_header();
// Writes what the record file holds in memory (the records collected and the header); done by
// itself whenever the program asks for input, and when the file is closed. False on failure.
bool recfile_sync();
bool recfile_read_header(int32_t& numrec, int32_t& icurln, int16_t& ispeed, int16_t& iabinc);
// Number of whole records present in the open file.
int32_t recfile_count();
// The program file name of a record file name: .TMP replaced by .TAP; empty when the name
// does not end in .TMP.
std::string program_name_of(std::string_view tmpname);
// The NC texts of records 2..kept; false when any of them cannot be read.
bool program_lines(int32_t kept, std::vector<std::string>& lines);
// The same texts as the program file holds them: each line ended by CR LF.
bool program_text(int32_t kept, std::vector<uint8_t>& bytes);
// The record file name kept in LSTNCTMP.REC; empty when missing or not a .TMP name.
std::string last_job_name();
extern const char* const kLastJobFile;
// True when entity n of the drawing is a live point, line or arc.
bool source_entity_usable(int n);
// The source entity of record rec when that record cut it: a move with the tool down (on the lathe
// any) along a solid line or arc, from the record before it; 0 for any other record (a point move
// to an entity's end, a G53 or G92 block at it, a drilled hole, a rapid over a dashed entity).
int cut_source(int32_t rec);
}  // namespace nc

// Move preparation.
void NCMOVE(int16_t& IRETCOD);
void ENT2MOVE(const Eva& EVA, int16_t IPARLL, int16_t& IRETCOD);
void ARCQUAD(const Eva& EVA, int16_t& N, std::array<Eva, 6>& PIECES, int16_t& IRETCOD);
namespace nc {
// The pieces, in the order of travel, of an arc cut where the format's quarter (or half) circles
// begin (max_sweep in radians; a full turn or more leaves it whole). No piece is shorter than
// min_len along the arc: a short end piece goes into its neighbour.
std::vector<Eva> split_arc(const Eva& arc, double max_sweep, double min_len);
// One unit of the last digit the format writes, in drawing units.
double output_unit();
// The shortest chord an arc block is written with, in drawing units. Each end of a block rounds by
// up to half a unit along each axis, so ends closer than this could be written one or two units
// apart, where a controller that takes ends within its tolerance as one point cuts a full circle
// (or refuses the block): four units keep the written ends more than two and a half apart.
double shortest_arc();
// Whether a value in program units (scaled, displaced) can be written in the number field of the
// loaded format's words.
bool value_fits(double v);
// While on, a block writes its height word and no other coordinate: Z, or X on the lathe.
void z_word_only(bool on);
bool height_word_only();
// True for the G-code mill formats (a Z axis that the program must take to the clearance).
bool gcode_mill();
// True when the job has a clearance height or a cutting depth (the format's, or set since).
bool format_has_height();
// True for every output whose program takes the tool to a clearance height before it moves in
// the plane and lifts it there at its end: the mills, and the wire, bending and plotter formats
// when the job has a height (the shipped ones have none: their start lines place the wire or the
// pen). Not the lathe, whose height is the radius.
bool clearance_output();
// True for the lathe output (X as the radius or diameter, Z along the spindle).
bool lathe_output();
// The tool's home on the lathe, from the format (machine Z along drawing X, the radius along Y).
inline float lathe_home_x() { return NCMODAL.PARAM[10]; }
inline float lathe_home_radius() { return NCMODAL.PARAM[11]; }
// The tool where a program may end: up at the clearance, or on the lathe out to the tool's home
// radius and then back along the axis to its home.
void end_position(int16_t& IRETCOD);
// A rapid to (x, y) of the drawing at the height the tool has, made by emit (NCMOVE, or the
// output of one block); the rate and the 3-D switch are kept.
void rapid_point(float x, float y, void (*emit)(int16_t&), int16_t& IRETCOD);
// The same move at the given rate (0 rapid, 1 the job's feed).
void plane_move(float x, float y, int16_t rate, void (*emit)(int16_t&), int16_t& IRETCOD);
// The number of coordinate words the last block wrote that move their axis (an incremental
// step, or an absolute value other than the one last written to that axis).
int block_words();
// A rapid block that moves Z alone, to height z; the job's first moves wait for it.
void z_rapid(float z, int16_t& IRETCOD);
// The same at the motion code given (0 rapid, 1 feed).
void z_move(float z, int16_t code, int16_t& IRETCOD);
// Whether the program has stated the tool's height and place in the plane yet (a new job has
// not).
void set_height_stated(bool stated);
// The tool's height is no longer known to the program (after a canned cycle whose R level is
// below the clearance): the next move but another cycle states it first, with the height word
// alone. After the cancel line the next cycle states it too.
void height_unknown();
void cycles_cancelled();
}  // namespace nc

// Block formatter. NCBLOCK is the whole routine; NCBLKTXT is its G-code text part (no hand-over
// to the word-format writer).
void NCBLOCK(int16_t& IRETCOD);
void NCBLKTXT(int16_t& IRETCOD);
namespace nc {
// True when a G53 block is written as G90 with absolute words (a G-code program in incremental
// words): the block after it must state G91 again.
bool g53_states_absolute();
// Values in output resolution, word letters and the last position; the G-code text too when
// text is true.
void format_block(bool text, int16_t& IRETCOD);
}  // namespace nc

// Line output.
void NCOUTBLK(int16_t& IRETCOD);
void NCWRLINE(int16_t& IRETCOD);
void NCADDLIN(int16_t& IRETCOD);
void NCRDBLK(int16_t& IRETCOD);
void ARCWORDS(int16_t& IRETCOD);
// Squeezes the text in STRING (blanks out, spacing, leading zeros) without adding a block
// number or end mark: for text re-used from a line that already has them.
void NCSQUEEZE(int16_t& IRETCOD);
void PUTSTR(NcText<70>& LINE, const NcText<70>& TEXT, int16_t N);
namespace nc {
// The line being built at full width (STRING holds its first 80 characters).
const std::string& line();
void set_line(std::string_view s);
// The text of a line of STRING that the line output works on: the full-width line when STRING
// still holds its start, else STRING itself.
std::string current_line();
// Letters of the words of the last block (slot k = index k-1), after all replacements.
char word_letter(int k);
// Finished lines longer than a record holds are refused.
constexpr std::size_t MAXLINE = 70;
}  // namespace nc

// NC window and markers.
void NCDISP3(int16_t MODE, const NcText<70>& LINE, int16_t& IRETCOD);
void ENTARROW(const Eva& EVA);
void DIRARROW(int16_t HEADONLY, float X, float Y, float DX, float DY, float DZ, int16_t MODE);
void DIRMARK(int16_t FIXED, float X, float Y, float Z, int16_t MODE);
namespace nc {
// The three window lines (1 oldest .. 3 newest), as kept.
std::string window_line(int n);
// A job was opened: the NC window holds none of its lines yet.
void window_job_opened();
}  // namespace nc

namespace nc {
// Block number, number and end mark around a text, at full width (the line output's rule).
std::string number_and_mark(std::string text);
// Messages that stop a command: shown with ERRMSG; the status is never 0.
extern const char* const kTooLong;
extern const char* const kWriteError;
void refuse(const char* text, int16_t& IRETCOD);
// Shows a line added to the job in the NC window.
void show_line(const std::string& line);
// The feed of the program's cuts, as its literal lines (the start lines, a tool change) set it
// with an F word; a canned cycle's feed takes its place on the control until a cut states it
// again.
std::string feed_word(std::string_view text);  // the first F word of a text, or empty
void follow_literal_feed(std::string_view line);
void forget_feeds();
void cycle_feed_written();
std::string feed_to_restate();  // the F word the next cut must state, or empty
void feed_restated();
}  // namespace nc

namespace nc {
// The file side of jobs (no screen, no messages shown): the job routines above use these.
using ShownHook = void (*)(const std::string& line);  // a line added to the job, for the window
enum : int { LIT_OK = 0, LIT_TOO_LONG = 1, LIT_WRITE_FAILED = 2 };
// Adds the literal line in STRING: block number and end mark, record appended, modal memory
// forgotten. LIT_OK, or why nothing was added.
int add_literal();
// False for job names the NC output cannot serve.
bool job_name_allowed(std::string_view name);
const char* literal_message(int result);
// Creates the record file with its header and adds the start lines: 0, -1 when the record file
// cannot be created, or the add_literal result that stopped the start lines (job open).
int start_new_job(std::string_view tmpname, ShownHook shown);
// True when the job holds lines beyond its start lines.
bool job_holds_moves();
// Opens a job's record file and restores the tool state from its last record; false when the
// file or its header or last record cannot be read (no job open).
bool continue_job(std::string_view tmpname);
// Finishes the open job: end lines, NC program file (TEMP.TAP when the name fails), the
// last-job name; the messages to show, in order (none when all went well).
void finish_job(std::vector<std::string>& messages, ShownHook shown);
}  // namespace nc

namespace ncfmt {
struct FormatFile;
}
namespace nc {
void take_format(const ncfmt::FormatFile& f);
ncfmt::FormatFile current_texts();
// Loads a format file by name without the menu: resetting, reading, deriving. 0 when it was
// loaded, -1 when it cannot be read (the reset values stay, the derived switches are kept).
int16_t load_format(std::string_view name);
}  // namespace nc
