// The global records of the drawing core: configuration, display and interaction modes,
// drawing state and view, the entity table and the text table. One instance of each lives for
// the whole run of a program; field order follows the record layouts.
#pragma once
#include <array>
#include <cstdint>

// A transform matrix: 16 floats in column order, element (i, j) at index (j-1)*4 + (i-1).
using Mat4 = std::array<float, 16>;

// An entity record: 15 floats, fields numbered 1 to 15 (core/entfields.h names them; EV(eva, n)
// is field n, for code that walks a record field by field).
using Eva = std::array<float, 15>;
inline float& EV(Eva& e, int n) { return e[static_cast<std::size_t>(n - 1)]; }
inline float EV(const Eva& e, int n) { return e[static_cast<std::size_t>(n - 1)]; }

// Entity type codes (field 7).
enum : int16_t {
  ENT_POINT = 1,
  ENT_LINE = 2,
  ENT_ARC = 3,
  ENT_DIMLIN = 4,
  ENT_DIMANG = 5,
  ENT_DIMRAD = 6,
  ENT_TEXT = 7,
  ENT_SPLINE = 8,
  ENT_HIDDEN = 10,   // added to a code: blanked
  ENT_NODRAW = 20,   // added to a code handed to append/replace: store without drawing
  ENT_PLACING = 30,  // added to a text or dimension code while it is being placed
};

struct ConfigRec {
  int16_t ITBLT = 0;
  int16_t IPLOT = 0;
  int16_t IHORRES = 0;
  int16_t IVERRES = 0;
  int16_t ISCRN = 16;
  int16_t ISTRTOPT = 0;
  int16_t IMMINCH = 0;
  int16_t MAXENT = 1000;
  int16_t IKURTA = 0;
  int16_t IPORT = 0;
};

struct CurModeRec {
  int16_t IFILTIM = 0;
  int16_t ICURCLR = 0;
  int16_t IBCKCLR = 0;
  int16_t IMENCLR = 0;
  int16_t IVRFDEC = 0;
  int16_t IMENU = 0;
  int16_t ICRSON = 0;
  int16_t IXYAXIS = 0;
  int16_t IXMENADD = 0;
  int16_t IHICOLR = 0;
  int16_t IML25 = 0;
  int16_t IPICKCLR = 0;
  int16_t IBOX = 0;
  int16_t IGRID = 0;
  float GRIDDIST = 0.0f;
  int16_t IWIRE = 0;
  int16_t IROUT = 0;
  int16_t IARROW = 0;
  int16_t IBLCKWHT = 0;
  int16_t ILATHXZ = 0;
  int16_t IDRAG = 0;
  int16_t ITABMOD = 0;
  float CHAINGAP = 0.0f;
};

struct CurStatRec {
  int16_t ICURLAY = 0;
  int16_t ICURFNT = 0;
  float XORIG = 0.0f;
  float YORIG = 0.0f;
  float SCALE = 0.0f;
  float PIXPMM = 0.0f;
  float ASPRAT = 0.0f;
  float XUR = 0.0f;
  float YUR = 0.0f;
  int16_t MOUSPCTG = 0;
  float SCLPIXX = 0.0f;
  float YSCLPIXX = 0.0f;
  int16_t I3DSW = 0;
  Mat4 MAT3D{};
  std::array<char, 80> FONTFILE{};
};

constexpr int16_t MEMENT = 1000;  // records held in the in-memory table
constexpr int16_t MAXENT_LIMIT = 11000;
constexpr int16_t MAXTXT = 200;
constexpr int TXTLEN = 40;

struct EntDatRec {
  std::array<Eva, MEMENT> ENTTY{};  // record I in ENTTY[I-1]
  int16_t NUMENT = 0;
  Eva ED{};
  int16_t IENTITY = 0;
  int16_t IDLTNUM = 0;
};

struct TxtDatRec {
  int16_t NUMTXT = 0;
  std::array<std::array<char, TXTLEN>, MAXTXT> TXTSTR{};  // string k in TXTSTR[k-1], blank-padded
};

extern ConfigRec CONFIG;
extern CurModeRec CURMODE;
extern CurStatRec CURSTAT;
extern EntDatRec ENTDAT;
extern TxtDatRec TXTDAT;

// Record accessors: the only way to read or write a stored record. Numbers outside 1..MAXENT
// are refused: GETENT yields a record of zeros, SETENT stores nothing.
void GETENT(int16_t i, Eva& eva);
void SETENT(int16_t i, const Eva& eva);
// Copies n 16-bit words from src to dst, word 1 first.
void S0COPY(const void* src, int16_t n, void* dst);
// Extended-memory service: iop 0 allocate (n KB in, KB requested out), -1 free, 1 store slot n,
// 2 fetch slot n. ierr is -1 on every failure.
void MSXMM(int16_t& n, int16_t iop, void* buf, int16_t& ierr);
void NCINIT();
void NCEND();

// Type code of a record as readers take it: the nearest integer of field 7.
int16_t ENTTYP(const Eva& eva);
