// Matrix kit and 3-D view transforms.
#pragma once

// Takes a point of the view plane back into the model (no change with 3-D off).
void VIEWBCK(float& x, float& y, float& z);
