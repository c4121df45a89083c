#define MODE_X_FRAME mode_x_frame_hooked
#include "mode_x_frame.inc"
