// The file side of NC jobs, without the screen: literal lines added to the record file, a new
// job started with its start lines, a job continued from its record file, and a job finished
// into its NC program file. The job menu, the window and the messages are the callers'.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "ncout/nc.h"
#include "platform/dos.h"
#include "platform/fields.h"

namespace {
std::string rtrim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

bool write_last_job_name() {
  std::vector<uint8_t> data(NCFILE.NCTMP.begin(), NCFILE.NCTMP.end());
  return dos::write_file(nc::kLastJobFile, data);
}

void line_shown(nc::ShownHook shown) {
  if (shown) shown(nc::line());
}
}  // namespace

namespace nc {
// Shown when a finished NC line or one of its numbers does not fit the output format.
const char* const kTooLong = "NC LINE OR VALUE TOO LONG FOR THE OUTPUT FORMAT";
const char* const kWriteError = "ERROR ENCOUNTERED IN CREATING THIS FILE";

bool job_name_allowed(std::string_view name) {
  // The controller whose program names begin "AGIE15" gets no text from the block formatter:
  // such a job would record nothing but blank lines.
  std::string head(name.substr(0, std::min<std::size_t>(6, name.size())));
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return head != "AGIE15";
}

namespace {
bool g_compensation = false;  // a G41 or G42 line is in force

// The number of start lines a new job of the loaded format gets.
int32_t start_lines() {
  int32_t n = 0;
  while (n < 10 && !blank(NCMOD.NCLINE[static_cast<std::size_t>(n)])) ++n;
  return n;
}

// Cutter compensation as the literal lines of the job turn it on and off.
void follow_compensation(const std::string& text) {
  for (std::size_t i = 0; i + 2 < text.size(); ++i) {
    if (text[i] != 'G' || (i > 0 && std::isalnum(static_cast<unsigned char>(text[i - 1])))) continue;
    const std::string code = text.substr(i + 1, 2);
    const bool end = i + 3 >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i + 3]));
    if (!end) continue;
    if (code == "40") g_compensation = false;
    if (code == "41" || code == "42") g_compensation = true;
  }
}
}  // namespace

bool compensation_on() { return g_compensation; }

int add_literal() {
  std::string text = current_line();
  if (NCACTION.IHANSVED == 1 && text.compare(0, 3, "M00") == 0) text = "Pause";
  if (!blank(NCFILE.ADDSTR) && !agie15()) {
    text = rtrim(text) + trimmed(NCFILE.ADDSTR);
    NCFILE.ADDSTR.fill(' ');
  }
  const int32_t kept = NCFILE.ICURLN;
  std::string out = rtrim(number_and_mark(text));
  if (out.size() > MAXLINE) {
    NCFILE.ICURLN = kept;
    return LIT_TOO_LONG;
  }
  set_line(out);
  NCSTATE.NUMREC += 1;
  fld::set_text(RDWRTCMN.ROLSTR, out);
  int32_t n = 0;
  int16_t ir = 0;
  TPRECIO("W1", n, ir);
  if (ir != 0) {
    NCSTATE.NUMREC -= 1;
    NCFILE.ICURLN = kept;
    return LIT_WRITE_FAILED;
  }
  follow_compensation(out);
  follow_literal_feed(out);
  // The controller's modal state after a literal line is unknown: the next block writes its
  // motion word and coordinates again.
  forget_modal();
  return LIT_OK;
}

const char* literal_message(int result) { return result == LIT_TOO_LONG ? kTooLong : kWriteError; }

bool job_holds_moves() { return NCSTATE.NUMREC > 1 + start_lines(); }

int start_new_job(std::string_view tmpname, ShownHook shown) {
  NCSTATE.NUMREC = 1;
  window_job_opened();
  g_compensation = false;
  forget_feeds();
  set_height_stated(false);
  if (!recfile_create(tmpname)) return -1;
  NCFILE.INCFILOP = 1;
  NCRUN.ICUTAUTO = 0;
  const int16_t kept_blknum = NCMOD.IBLKNUM;
  int result = LIT_OK;
  const int32_t n = start_lines();
  for (int k = 1; k <= n && result == LIT_OK; ++k) {
    const auto& ln = NCMOD.NCLINE[static_cast<std::size_t>(k - 1)];
    NCMOD.IBLKNUM = k < NCMOD.ILNSTRT ? 0 : kept_blknum;
    set_line(full(ln) + std::string(40, ' '));
    NCFILE.ADDSTR.fill(' ');
    result = add_literal();
    if (result == LIT_OK) line_shown(shown);
  }
  NCMOD.IBLKNUM = kept_blknum;
  return result;
}

bool continue_job(std::string_view tmpname) {
  int32_t numrec = 0, icurln = 0;
  int16_t ispeed = 0, iabinc = 0;
  if (tmpname.empty() || !recfile_open(tmpname) || !recfile_read_header(numrec, icurln, ispeed, iabinc)) {
    recfile_close();
    return false;
  }
  // A header that counts more records than the file holds (a stop during a write) counts the
  // records present.
  const int32_t present = recfile_count();
  if (numrec > present) numrec = present;
  NCSTATE.NUMREC = numrec < 1 ? 1 : numrec;
  NCFILE.ICURLN = icurln;
  NCMOD.ISPEED = ispeed;
  NCMOD.IABINC = iabinc;
  if (NCSTATE.NUMREC > 1) {
    int32_t n = NCSTATE.NUMREC;
    int16_t ir = 0;
    TPRECIO("R0", n, ir);
    if (ir != 0) {
      recfile_close();
      return false;
    }
    set_line(full(RDWRTCMN.RWSTR));
    MOVDATA.XLAST = DISPLAY.XLSTSHW = RDWRTCMN.RWVAL[0];
    MOVDATA.YLAST = DISPLAY.YLSTSHW = RDWRTCMN.RWVAL[1];
    MOVDATA.ZLAST = DISPLAY.ZLSTSHW = RDWRTCMN.RWVAL[2];
    NCMOD.ZCURRENT = RDWRTCMN.RWVAL[2];
    NCSTATE.ISRCENT = source_entity_usable(RDWRTCMN.IRWPNTR) ? RDWRTCMN.IRWPNTR : 0;
    NCSTATE.TOOLUD = RDWRTCMN.T2;
    NCMOD.ZCLEAR = RDWRTCMN.RWVAL[3];
    NCMOD.ZCUT = RDWRTCMN.RWVAL[4];
  }
  NCRUN.ICUTAUTO = 0;
  NCFILE.INCFILOP = 1;
  g_compensation = false;
  // The feed its start lines set; what came after them is not known: the next cut states it.
  forget_feeds();
  for (int32_t k = 0; k < start_lines(); ++k) follow_literal_feed(full(NCMOD.NCLINE[static_cast<std::size_t>(k)]));
  if (job_holds_moves()) cycle_feed_written();
  // The job's earlier lines have taken the tool to a stated place when it holds more than its
  // start lines; a job of start lines alone goes on as a new one.
  set_height_stated(job_holds_moves());
  return true;
}

void finish_job(std::vector<std::string>& messages, ShownHook shown) {
  messages.clear();
  if (NCFILE.INCFILOP == 0 || blank(NCFILE.CAMFILE)) return;
  auto close = [] {
    recfile_close();
    NCFILE.INCFILOP = 0;
  };
  if (NCSTATE.NUMREC == 0) {
    close();
    return;
  }
  // A program ends with the tool up at the clearance (on the lathe out of the part and home),
  // before the spindle stops, whatever the last command left.
  if (job_holds_moves()) {
    int16_t st = 0;
    end_position(st);
  }
  const int32_t kept_icurln = NCFILE.ICURLN;
  const int16_t kept_blknum = NCMOD.IBLKNUM;
  const int32_t kept_numrec = NCSTATE.NUMREC;
  if (!recfile_write_header()) {
    messages.push_back(kWriteError);
    close();
    return;
  }
  for (int k = 1; k <= 10; ++k) {
    const auto& ln = NCMOD.NCLINE[static_cast<std::size_t>(10 + k - 1)];
    if (blank(ln)) break;
    if (k >= NCMOD.ILNEND) NCMOD.IBLKNUM = 0;
    set_line(full(ln));
    const int result = add_literal();
    if (result != LIT_OK) {
      // The end lines could not be recorded: the job stays on disk to be finished again.
      messages.push_back(literal_message(result));
      NCMOD.IBLKNUM = kept_blknum;
      NCFILE.ICURLN = kept_icurln;
      NCSTATE.NUMREC = kept_numrec;
      recfile_write_header();
      close();
      return;
    }
    line_shown(shown);
  }
  const int32_t kept = NCSTATE.NUMREC;
  NCFILE.ICURLN = kept_icurln;
  NCMOD.IBLKNUM = kept_blknum;
  // The header never counts the end lines: they lie in the file beyond the count, so that a
  // stop at any moment of the finish leaves a job that goes on before them and gets them
  // once, at its end. (After the header above nothing is collected but these few end
  // records, so no flush can write a header between here and the count's return.)
  NCSTATE.NUMREC = kept_numrec;
  std::vector<uint8_t> program;
  if (!program_text(kept, program)) {
    // A line that cannot be read back would be lost or repeated: the old program stays.
    messages.push_back(kWriteError);
    recfile_write_header();
    close();
    return;
  }
  bool last_saved = true;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!write_last_job_name()) last_saved = false;
    if (dos::write_file(fld::get_text(NCFILE.CAMFILE), program)) break;
    if (attempt == 0) {
      messages.push_back("UNABLE TO OPEN FILE \"" + full(NCFILE.CAMFILE).substr(0, 12) +
                         "\", SAVING AS: TEMP.TAP");
      set(NCFILE.CAMFILE, "TEMP.TAP");
    } else {
      messages.push_back("CANNOT OPEN THIS NC FILE");
    }
  }
  if (!recfile_write_header()) last_saved = false;
  // The program is written; only continuing it later may be lost.
  if (!last_saved) messages.push_back(kWriteError);
  close();
}
}  // namespace nc
