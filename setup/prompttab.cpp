/*
 * Loads the prompt table that the text screens use. LOADPROMPT resolves the language file name and
 * reads its bytes. parse then fills the globals PRMTAB and PRMLET from five records, each framed
 * by its length before and after: a header with version and pool size, the offsets, the text pool
 * and two letter tables.
 */
#include "setup/prompttab.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/pathdir.h"
#include "platform/dos.h"
#include "platform/le.h"

PrmTabRec PRMTAB;
PrmLetRec PRMLET;

namespace prompttab {
namespace {
// One framed record: its bytes, or false when the framing does not hold.
bool next_record(le::Reader& in, const uint8_t* data, std::vector<uint8_t>& rec) {
  const int32_t len = in.i32();
  // A negative length, or one running past the data, fails before any byte is copied.
  if (in.failed() || len < 0 || static_cast<std::size_t>(len) > in.remaining()) return false;
  rec.assign(data + in.pos(), data + in.pos() + len);
  std::vector<uint8_t> skip(static_cast<std::size_t>(len));
  in.bytes(skip.data(), skip.size());
  const int32_t tail = in.i32();
  // The trailing length must repeat the leading one: 12 bytes must be framed by 12 on both sides.
  return !in.failed() && tail == len;
}
}  // namespace

// A failure partway leaves the records already copied in tab and let.
bool parse(const uint8_t* data, std::size_t size, PrmTabRec& tab, PrmLetRec& let) {
  le::Reader in(data, size);
  std::vector<uint8_t> rec;
  if (!next_record(in, data, rec) || rec.size() < 12) return false;
  le::Reader head(rec);
  const int32_t version = head.i32();
  head.i32();
  const int32_t pool = head.i32();
  // A pool longer than the table names a damaged file: nothing of it is taken.
  if (version != 2 || pool > static_cast<int32_t>(tab.PRMTXT.size())) return false;

  if (!next_record(in, data, rec) || rec.size() < tab.PRMOFF.size() * 4) return false;
  le::Reader offs(rec);
  for (auto& v : tab.PRMOFF) v = offs.i32();

  if (!next_record(in, data, rec)) return false;
  if (pool > 0) {
    if (rec.size() < static_cast<std::size_t>(pool)) return false;
    std::memcpy(tab.PRMTXT.data(), rec.data(), static_cast<std::size_t>(pool));
  }

  if (!next_record(in, data, rec) || rec.size() < let.PRMLETB.size()) return false;
  std::memcpy(let.PRMLETB.data(), rec.data(), let.PRMLETB.size());
  if (!next_record(in, data, rec) || rec.size() < let.PRMLETA.size()) return false;
  std::memcpy(let.PRMLETA.data(), rec.data(), let.PRMLETA.size());
  return true;
}
}  // namespace prompttab

void LOADPROMPT(int16_t& IRETCOD) {
  IRETCOD = 0;
  // Only the offsets and letter tables are cleared, so a missing or unreadable file leaves them
  // blank; the text pool is not cleared. IRETCOD is always 0, and parse's result is not used.
  PRMTAB.PRMOFF.fill(0);
  PRMLET.PRMLETA.fill(' ');
  PRMLET.PRMLETB.fill(' ');
  std::string name(70, ' ');
  int16_t status = 0;
  GETFILE('X', "LANGFILE", name, -1, status);
  // An all-blank LANGFILE answer falls back to PROMPT.UNF before the CONFIG lookup.
  if (name.find_first_not_of(' ') == std::string::npos) name = "PROMPT.UNF";
  GETFILE('X', "CONFIG", name, -1, status);
  std::vector<uint8_t> bytes;
  if (dos::is_directory(name) || !dos::read_file(name, bytes)) return;
  prompttab::parse(bytes.data(), bytes.size(), PRMTAB, PRMLET);
}
