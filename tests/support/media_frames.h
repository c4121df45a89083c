// Reads a recording back with another program's reader, as the people it
// is shared with will see it: Pillow for GIF and animated PNG, FFmpeg's
// command-line tools for video files. Frames come as 24-bit RGB at the
// file's own size, with the times the reader gives them.
#ifndef TESTS_SUPPORT_MEDIA_FRAMES_H
#define TESTS_SUPPORT_MEDIA_FRAMES_H

#include <cstdint>
#include <string>
#include <vector>

struct MediaFrame {
    double start_s = 0;      // from the first frame
    double duration_s = 0;
    std::vector<uint8_t> rgb;   // width * height * 3
};

struct Media {
    std::string error;          // "" when the file was read
    std::string format;         // the reader's name for it (GIF, PNG, h264, vp9, ...)
    int width = 0, height = 0;
    int aspect_x = 0, aspect_y = 0;   // the pixel shape (sample aspect ratio, pHYs)
    double total_s = 0;         // the whole recording's time
    // The rate the file declares, as FFmpeg reads it ("num/den"; "" where
    // the reader gives none): the stream's frame rate and its average.
    std::string frame_rate, average_rate;
    std::vector<MediaFrame> frames;
};

Media read_with_pillow(const std::string &path);
Media read_with_ffmpeg(const std::string &path);

#endif
