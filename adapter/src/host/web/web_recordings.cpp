// A page records nothing: its picture is in the canvas, and F12 downloads
// it. The formats are still named, so that a setting that asks for one
// says why it cannot be had.
#include "contracts/recorder.h"

#include <cstdio>

namespace vga {

namespace {

std::unique_ptr<Recorder> open_nothing(const std::string &path, const RecordOptions &) {
    std::fprintf(stderr, "vga: %s is not recorded: a page records nothing (F12 downloads the picture)\n", path.c_str());
    return nullptr;
}

}  // namespace

std::string video_missing() { return "a page records nothing (F12 downloads the picture)"; }
std::unique_ptr<Recorder> open_gif_recorder(const std::string &p, const RecordOptions &o) { return open_nothing(p, o); }
std::unique_ptr<Recorder> open_mp4_recorder(const std::string &p, const RecordOptions &o) { return open_nothing(p, o); }
std::unique_ptr<Recorder> open_webm_recorder(const std::string &p, const RecordOptions &o) { return open_nothing(p, o); }
std::unique_ptr<Recorder> open_mkv_recorder(const std::string &p, const RecordOptions &o) { return open_nothing(p, o); }
std::unique_ptr<Recorder> open_apng_recorder(const std::string &p, const RecordOptions &o) { return open_nothing(p, o); }

}  // namespace vga
