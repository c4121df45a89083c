#define MODE_X_FRAME mode_x_frame_plain
#include "mode_x_frame.inc"
#define MODE_X_PIXELS mode_x_pixels_plain
#include "mode_x_pixels.inc"
