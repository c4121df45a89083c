// The plain loop kept a store at a time (compiled without the vectoriser),
// as the hooks' checks keep the hooked one.
#define MODE_X_FRAME mode_x_frame_scalar
#include "mode_x_frame.inc"
