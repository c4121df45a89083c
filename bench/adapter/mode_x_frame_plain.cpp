#define MODE_X_FRAME mode_x_frame_plain
#include "mode_x_frame.inc"
