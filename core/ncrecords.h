// The NC records, read by the core and worked by the machining subsystem: the loaded NC output
// format and the switches derived from it, the open NC job and its record buffer, the move being
// emitted and the NC display state. All records are global, live for the whole run and start as
// zeros. Fields keep the order of the record layouts; texts are blank-padded character arrays.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "platform/fields.h"

template <std::size_t N>
using NcText = std::array<char, N>;

// The NC output format file as read (only the format loader touches it).
struct NcModalRec {
  std::array<int16_t, 50> IMDLS{};  // lines 1-50: option numbers counted from 1 (0 = unset)
  std::array<float, 50> PARAM{};    // lines 51-100
  int16_t NUMCONT = 0;
  std::array<NcText<10>, 10> TCONT{};
  std::array<int16_t, 10> ICONT{};
  std::array<NcText<40>, 20> NCSTR{};  // lines 101-120: start lines 1-10, end lines 1-10
};

// Controller-family switches (1 on, 0 off).
struct NcActionRec {
  NcText<4> NCTYP{};  // NC mode word of the milling menu ("ML25")
  int16_t ILATHE = 0;
  int16_t IMILLATH = 0;
  int16_t IDYNAMIT = 0;  // type 5, word format
  int16_t I4AXIS = 0;
  int16_t IHEIDENH = 0;  // type 6, conversational
  int16_t ILPTINDX = 0;  // type 7
  int16_t IBENDER = 0;   // type 8
  int16_t IHANSVED = 0;  // type 9
  int16_t IGALIL = 0;    // type 10
  int16_t IAGIE = 0;     // type 11
  int16_t ICHARMIL = 0;  // type 13
  int16_t IMORBID = 0;   // type 14, routing
  int16_t IHPGL = 0;     // type 16, plotter
};

// Working format and modal state.
struct NcModRec {
  float XABSOR = 0, YABSOR = 0;
  int16_t IABINC = 0;
  int16_t IRLINT = 0;
  int16_t ILEAD0 = 0;
  int16_t IEXCLAM = 0;
  int16_t ICORLR = 0;
  float GAP = 0;
  int16_t IRAPFEED = 0, ILINFEED = 0, ICIRFEED = 0, IGAS = 0;
  int16_t ICIRCL = 0;
  int16_t IBLKNUM = 0;
  int16_t ICIRAI = 0;
  int16_t ILNSTRT = 0;
  int16_t ILNEND = 0;
  std::array<NcText<40>, 20> NCLINE{};  // start lines 1-10, end lines 11-20
  float DEBUR = 0;
  int16_t IETRYSTP = 0;
  int16_t IRAPCOD = 0;
  int16_t INOSPACE = 0;
  float ZCLEAR = 0, ZCUT = 0;
  int16_t ISPEED = 0;
  float ZCURRENT = 0;
  int16_t ITOOLDN = 0;
  int16_t ICORCLN = 0;
  int16_t IQUART = 0;
  float ZOFF = 0;
  float ZABSOR = 0;
  float XTOOLDIS = 0, YTOOLDIS = 0, ZTOOLDIS = 0;
  float XSCLFACT = 0, YSCLFACT = 0, ZSCLFACT = 0;
  float RJOGSTEP = 0;
  float XHEAD2 = 0, YHEAD2 = 0, ZHEAD2 = 0;
  int16_t IBLKNUMT = 0, IEXCLAMT = 0;
};

struct NcMod2Rec {
  int16_t INOG = 0;  // output type minus 1
  int16_t ISLASH = 0;
  int16_t IXIDIAM = 0;
  int16_t IPOSTVIJ = 0;
  int16_t IDEPTH = 0;
  int16_t ITHRDCTR = 0;
  int16_t IPARLL = 0;
  int16_t IFIRSTNC = 0;
  int16_t IG92 = 0;
  float RAPFEED = 0, CUTFEED = 0;
  int16_t INCHTOMM = 0;
  float SPINRPM = 0;
};

struct SwapAxisRec {
  int16_t ISWAPAXS = 0;
  std::array<std::array<char, 10>, 2> SWAPUNIT{};  // SWAPUNIT[col][row], col 0 = X Y Z, col 1 = replacements
  int16_t I2TOOLS = 0;
};

struct NcCfgTxtRec {
  NcText<12> ZCLRTXT{}, ZCUTTXT{};
  std::array<NcText<80>, 10> CUSTBLK{};
  std::array<NcText<80>, 10> TOOLCHG{};
  std::array<NcText<40>, 10> ADDBLK{};
  std::array<NcText<40>, 10> MACFILE{};
};

struct DesignCmRec {
  int16_t IROLAND = 0;
};

// The open NC job.
struct NcFileRec {
  int16_t ICHANL = 0;
  int32_t ICURLN = 0;  // last block number given
  NcText<80> STRING{};
  NcText<70> CAMFILE{};
  int16_t ILNINC = 0;
  int16_t IOTR = 0, IGNRDISP = 0;
  int16_t INCFILOP = 0;
  NcText<70> NCTMP{};
  NcText<70> ADDSTR{};
  Eva CUTEVA{};
  NcText<20> MACHINE{};
  int16_t ICHANL2 = 0;
};

struct NcStateRec {
  int32_t NUMREC = 0;  // records in the record file, the header included
  NcText<2> TOOLUD{};  // "UP" or "DN"
  int16_t ISRCENT = 0;
  int16_t IZ3D = 0;
};

// The record buffer of the record file.
struct RdWrtCmnRec {
  std::array<float, 10> RWVAL{};  // 1-3 X Y Z, 4 clearance, 5 cut depth
  NcText<2> T2{};
  NcText<70> RWSTR{};
  int16_t IRWNCH = 0;
  int16_t IRWPNTR = 0;
  NcText<40> ROLSTR{};
  int16_t ILSTROL = 0;
};

// One move.
struct MovDataRec {
  int16_t NUMVAL = 0;
  std::array<float, 10> MOVVAL{};
  float XLAST = 0, YLAST = 0;
  int16_t ITYPLST = 0;
  std::array<float, 10> DMOVLST{};
  int16_t ICODE = 0;
  char TCODE = ' ';
  char DUMMY = ' ';
  float XCOORD = 0, YCOORD = 0, XBCOORD = 0, YBCOORD = 0;
  float ZLAST = 0;
  float ILAST = 0, JLAST = 0;
  int16_t ICODLST = 0;
  std::array<int32_t, 10> IVALLST{};
  float ULAST = 0, VLAST = 0, XWORLD = 0, YWORLD = 0, ZWORLD = 0, UWORLD = 0, VWORLD = 0, WWORLD = 0;
  std::array<float, 10> MOVLST{};
};

// The NC display state (owned by the NC reading and simulation, kept here with the other NC
// records so that every routine of the subsystem shares one definition).
struct DisplayRec {
  int16_t IDISPLAY = 0;
  int16_t IDISTYP = 0;
  float XLSTSHW = 0, YLSTSHW = 0;
  int16_t NUMSTR = 0;
  int16_t IXYA = 0;
  float ZLSTSHW = 0;
};

// Milling run state (the fields the NC job uses).
struct NcRunRec {
  int16_t ICURPNT = 0, IFSTPTR = 0, IPTRIND = 0;
  int16_t ICUTAUTO = 0;
  int16_t IDWNLOAD = 0;
  float TOOLDIAM = 0;
  int16_t NUMTLPTR = 0;
  std::array<int16_t, 30> ITOOLPTR{};
  std::array<float, 3> TOOLREF{};
  std::array<std::array<float, 15>, 20> TOOLEVA{};
};

extern NcModalRec NCMODAL;
extern NcActionRec NCACTION;
extern NcModRec NCMOD;
extern NcMod2Rec NCMOD2;
extern SwapAxisRec SWAPAXIS;
extern NcCfgTxtRec NCCFGTXT;
extern DesignCmRec DESIGNCM;
extern NcFileRec NCFILE;
extern NcStateRec NCSTATE;
extern RdWrtCmnRec RDWRTCMN;
extern MovDataRec MOVDATA;
extern DisplayRec DISPLAY;
extern NcRunRec NCRUN;

// "No value written yet" in IVALLST.
constexpr int32_t NC_NOVALUE = -1000000;

// Small text helpers over the fixed fields (built on platform/fields.h).
namespace nc {
template <std::size_t N>
std::string full(const NcText<N>& t) {
  return std::string(t.data(), N);
}
// The same text in place, for a reader that keeps no copy.
template <std::size_t N>
std::string_view view(const NcText<N>& t) {
  return std::string_view(t.data(), N);
}
template <std::size_t N>
std::string trimmed(const NcText<N>& t) {
  return fld::get_text(t);
}
template <std::size_t N>
void set(NcText<N>& t, std::string_view s) {
  fld::set_text(t, s);
}
template <std::size_t N>
bool blank(const NcText<N>& t) {
  return fld::rtrim(std::string_view(t.data(), N)).empty();
}
}  // namespace nc
