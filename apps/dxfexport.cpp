/*
 * Runs the DXF export and ends the process with the status it returns.
 */
#include "dxfexport/dxfout.h"
#include "platform/runtime.h"

int main() {
  plat::init("dxfexport");
  plat::exit_program(DXFOUT());
}
