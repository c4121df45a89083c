// Any bytes at all, as a file, through every loader. The sanitizers watch
// that no loader touches a byte outside the exact heap block it was given,
// and the checks below that the sized form of GetPcx writes what the screen
// form writes, cut at its size, with the same palette, and never a byte past
// the last pixel of the header's window.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "VGALIB.h"

namespace {

// The input lives in a memory file that the loaders open by name.
int input_fd = -1;
char input_path[64];

void StoreInput(const uint8_t *data, size_t size) {
    if (ftruncate(input_fd, 0) != 0 || pwrite(input_fd, data, size, 0) != (ssize_t)size) abort();
}

void Require(bool ok) {
    if (!ok) abort();
}

// The pixels the header's window holds, in the loaders' 16-bit arithmetic.
size_t WindowPixels(const PcxHeader &h) {
    const uint16_t xsize = (uint16_t)((uint16_t)h.xmax - (uint16_t)h.xmin + 1);
    const uint16_t ysize = (uint16_t)((uint16_t)h.ymax - (uint16_t)h.ymin + 1);
    return (uint16_t)((uint32_t)xsize * ysize);
}

bool AllAre(const std::vector<uint8_t> &v, size_t from, uint8_t value) {
    for (size_t i = from; i < v.size(); i++)
        if (v[i] != value) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    input_fd = memfd_create("pcx_input", 0);
    if (input_fd < 0) abort();
    snprintf(input_path, sizeof input_path, "/proc/self/fd/%d", input_fd);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    StoreInput(data, size);
    const uint8_t fill = size ? data[size - 1] : 0x5A;

    std::vector<uint8_t> screen(64000, fill), palette(768, fill);
    Require(GetPcx(input_path, screen.data(), palette.data(), 0) == 1);

    for (size_t limit : {0, 1, 324, 4095, 64000, 65535}) {
        std::vector<uint8_t> where(limit, fill), pal(768, fill);
        Require(GetPcx(input_path, where.data(), pal.data(), 0, limit) == 1);
        const size_t common = limit < 64000 ? limit : 64000;
        Require(common == 0 || memcmp(where.data(), screen.data(), common) == 0);
        Require(pal == palette);
        if (limit == 65535) Require(AllAre(where, WindowPixels(PcxHead), fill));  // nothing past the last pixel
    }

    std::vector<uint8_t> sprite(324, fill);
    Require(GetSpritePcx(input_path, sprite.data(), palette.data(), 0) == 1);
    Require(GetPcx(input_path, screen.data(), palette.data(), (uint32_t)(size / 2)) == 1);
    Require(GetRaw(input_path, screen.data(), (uint32_t)(size / 3)) == 1);
    return 0;
}
