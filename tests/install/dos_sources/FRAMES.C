/* Kept here with LF ends; the tests give it CR LF and a Ctrl-Z, as a DOS
 * editor saved it. */
#include "GLOBALS.h"

#define NEXT(n) \
    ((n) + 1)

count_frames()
{
    frames = NEXT(frames);
}
