// Recordings through FFmpeg's libraries: a video file, or an animated PNG.
//
// Each frame is at the emulated time its picture was first shown: the time
// base is one scan line (800 dots of the 25.175 MHz clock, 4/125875 s), of
// which every refresh of mode 0x13 (70.086 Hz), 640x480 (59.94 Hz) and
// 320x240 (59.71 Hz) is a whole number, so every frame's time is exact where
// the container keeps it (MP4; Matroska and WebM keep milliseconds, APNG a
// 16-bit fraction, rounded per frame, never drifting). The rate the file
// declares is the refresh rate of the first picture's mode: the header is
// written when that picture comes.
// Only changed refreshes are frames; a frame lasts until the next one, so a
// picture that stays costs nothing. The 320x200 picture is enlarged by a
// whole number, nearest neighbour, before any chroma subsampling, so each
// pixel stays sharp and its colour its own; the 5:6 pixel shape is the
// stream's sample aspect ratio, so players show the picture at 4:3.
#ifndef VGA_RECORD_VIDEO_RECORDER_H
#define VGA_RECORD_VIDEO_RECORDER_H

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "contracts/recorder.h"

namespace vga {

struct VideoFormat {
    const char *muxer;     // libavformat's name for the container
    const char *encoder;   // libavcodec's name for the encoder
    int pixel_format;      // an AVPixelFormat the encoder is given
    int scale;             // whole-number enlargement of the 320x200 picture
    std::vector<std::pair<const char *, const char *>> encoder_options;
    std::vector<std::pair<const char *, const char *>> muxer_options;
};

std::unique_ptr<Recorder> open_video_recorder(const std::string &path, const RecordOptions &options,
                                              const VideoFormat &format);

}  // namespace vga

#endif
