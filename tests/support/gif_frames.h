// Reads an animated GIF back as the pictures a viewer shows, frame by frame.
#ifndef TESTS_SUPPORT_GIF_FRAMES_H
#define TESTS_SUPPORT_GIF_FRAMES_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb &o) const { return r == o.r && g == o.g && b == o.b; }
};

struct GifFrame {
    std::vector<Rgb> rgb;           // 320x200 after this frame is composed
    std::vector<uint8_t> index;     // the palette index shown at each pixel
    std::array<Rgb, 256> palette;   // the table this frame was drawn with
    int delay_cs = 0;
    int left = 0, top = 0, width = 0, height = 0;   // the rectangle the frame itself carries
};

// Empty with `error` set when the file cannot be read as a GIF.
std::vector<GifFrame> read_gif_frames(const std::string &path, std::string &error);

// Waits until a running program's recording to `path` has a frame written
// (in the file written beside it, or in the file itself): the adapter has
// started, its handlers are in place and the picture is up. False on timeout.
bool wait_for_a_recorded_frame(const std::string &path, double timeout_s);

#endif
