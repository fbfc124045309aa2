// The view before the last change, kept for the zoom menu's previous view.
#pragma once

struct PrevViewRec {
  float XPREV = 0.0f;
  float YPREV = 0.0f;
  float SCLPREV = 0.0f;
};
extern PrevViewRec PREVVIEW;
