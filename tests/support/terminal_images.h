// The images a program wrote to a terminal, read back as the terminal
// would: sixel images (DCS ... q ... ST) and kitty graphics commands
// (APC G ... ST), each with the cell the cursor was last sent to before it.
#ifndef TESTS_SUPPORT_TERMINAL_IMAGES_H
#define TESTS_SUPPORT_TERMINAL_IMAGES_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr uint32_t kUnsetPixel = 0xFF000000u;

struct SixelImage {
    int row = -1, col = -1;              // the cursor's cell (from 1) before it; -1 when none was sent
    int width = 0, height = 0;           // as its raster attributes say
    std::vector<uint32_t> pixels;        // 0x00RRGGBB, kUnsetPixel where no sixel set it; width x height
    std::map<int, std::vector<int>> defined;   // register -> its percentages as written
    size_t bytes = 0;                    // its length in the output
};

struct KittyImage {
    int row = -1, col = -1;
    std::map<std::string, std::string> keys;   // of its first chunk
    std::vector<uint8_t> data;                 // the payload, base64 and zlib undone
    bool decoded = false;                      // the payload was whole and valid
};

// Every sixel image in `out`, in order (one cut short by CAN left out, as a
// terminal cancels it); a malformed one says why in `error`.
std::vector<SixelImage> sixel_images(const std::string &out, std::string *error = nullptr);
// Every kitty image transmission in `out` (its chunks joined), and every
// other kitty command (a deletion) with no payload.
std::vector<KittyImage> kitty_images(const std::string &out);

#endif
