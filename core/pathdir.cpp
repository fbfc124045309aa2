#include "core/pathdir.h"

PathDirRec PATHDIR = [] {
  PathDirRec p;
  p.DRWNAME.fill(' ');
  p.GEOPATH.fill(' ');
  p.DIRECTRY.fill(' ');
  return p;
}();
