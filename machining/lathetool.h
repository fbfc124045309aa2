// Lathe tool shape: declared with the NC output's layer below, where it now lives.
#pragma once
#include "core/lathetool.h"
