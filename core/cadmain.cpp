#include "core/cadmain.h"
