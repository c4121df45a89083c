// A name for a recording started from the window: `stem`-YYYYMMDD-HHMMSS.ext
// (with -2, -3, ... when taken), like the screenshots, in the current
// directory, or in $TMPDIR (else /tmp) when that cannot be written.
#ifndef VGA_RECORD_RECORDING_NAME_H
#define VGA_RECORD_RECORDING_NAME_H

#include <string>

namespace vga {

// A new file's name in the working directory, else in `tmpdir` (TMPDIR as
// the run started; /tmp when empty): "" with the reason in `error` when no
// place will take a new file.
std::string fresh_recording_path(const std::string &stem, const std::string &extension, const std::string &tmpdir,
                                 std::string &error);

}  // namespace vga

#endif
