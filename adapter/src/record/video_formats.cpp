// The formats recorded through FFmpeg, and the entry point of the module
// that holds them. Each format is a container, an encoder and how the
// picture is given to it.
extern "C" {
#include <libavutil/pixfmt.h>
}

#include <cstring>

#include "record/recording_file.h"
#include "record/video_module.h"
#include "record/video_recorder.h"

namespace vga {

namespace {

struct NamedFormat {
    const char *name;
    VideoFormat format;
};

const NamedFormat kFormats[] = {
    // H.264 in 4:2:0, as every browser and phone plays it: twice the size,
    // so each chroma sample covers one pixel of the picture. No B-frames:
    // packets come in the order they are shown. The stream's timing says
    // the mode's refresh rate (force-cfr), not the time base's line rate;
    // each frame's own time stays its pts in the file.
    {"mp4", {"mp4", "libx264", AV_PIX_FMT_YUV420P, 2, {{"preset", "veryfast"}, {"crf", "16"}, {"tune", "animation"}, {"x264-params", "force-cfr=1"}}, {}}},
    // VP9 in 4:4:4 (profile 1). Three times the size: Matroska stores the
    // pixel shape as a display width in whole pixels, and 960 * 5/6 is one.
    {"webm",
     {"webm", "libvpx-vp9", AV_PIX_FMT_YUV444P, 3,
      {{"deadline", "realtime"}, {"cpu-used", "8"}, {"row-mt", "1"}, {"lag-in-frames", "0"}, {"crf", "32"}, {"b", "0"}},
      {}}},
    // H.264 lossless in RGB: every pixel exactly as scanned, the picture at
    // its own size, for editing and archiving.
    {"mkv", {"matroska", "libx264rgb", AV_PIX_FMT_RGB24, 1, {{"preset", "veryfast"}, {"qp", "0"}}, {}}},
    // Lossless, looping forever like the GIF; the encoder keeps only the
    // part of each frame that changed.
    {"png", {"apng", "apng", AV_PIX_FMT_RGB24, 1, {{"compression_level", "3"}}, {{"plays", "0"}}}},
};

}  // namespace

}  // namespace vga

// The module's recording files completed from a handler (its own copy of
// the registry of open recording files).
extern "C" VGA_VIDEO_EXPORT void vga_video_complete_in_haste() noexcept { vga::complete_recordings_in_haste(); }

extern "C" VGA_VIDEO_EXPORT vga::Recorder *vga_open_video_recorder(const char *format, const char *path,
                                                                   const vga::RecordOptions *options) {
    for (const vga::NamedFormat &f : vga::kFormats)
        if (std::strcmp(f.name, format) == 0) return vga::open_video_recorder(path, *options, f.format).release();
    return nullptr;
}
