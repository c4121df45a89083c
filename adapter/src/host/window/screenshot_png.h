// Screenshots of the picture as indexed PNG files: the 320x200 palette
// indices as they are, the DAC's 256 colours as the palette (widened to 8
// bits as a monitor shows them), and the pixel shape in pHYs: 6 pixels per
// unit across and 5 down, so a viewer that honours it shows each pixel 1.2
// times as tall as wide and the picture at 4:3. A picture whose rows were
// scanned with palettes of their own is saved in truecolour instead, each
// row through its own.
#ifndef VGA_HOST_WINDOW_SCREENSHOT_PNG_H
#define VGA_HOST_WINDOW_SCREENSHOT_PNG_H

#include <string>

#include "contracts/picture.h"

namespace vga {

// Writes a new file at `path` (an existing file is never replaced). On
// failure no file is left and `error` says why.
bool write_indexed_png(const std::string &path, const Picture &picture, std::string &error);

// Saves under a fresh name, `stem`-YYYYMMDD-HHMMSS.png, in the current
// directory, or in $TMPDIR (else /tmp) when that cannot be written. Returns
// the file's path, or "" with the reason in `error`.
std::string save_screenshot(const Picture &picture, const std::string &stem, const std::string &tmpdir,
                            std::string &error);

}  // namespace vga

#endif
