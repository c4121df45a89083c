// Any bytes at all, as a file, through every loader. The sanitizers watch
// that no loader touches a byte outside the exact heap block it was given,
// and the checks below that GetPcx and GetSpritePcx give what a plain
// decoder, one code at a time from the bytes in memory, gives; that the
// sized form of GetPcx writes what the screen form writes, cut at its size,
// with the same palette; and never a byte past the last pixel of the
// header's window.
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

// The loaders' result as the format defines it: the header over the old
// one, the codes decoded one at a time (a byte past the end reads as 255,
// too many zero-length runs in a row end the stream), the pixels of each
// line put in place, one byte skipped, the palette over the old one and
// all of it divided by 4.
struct Loaded {
    std::vector<uint8_t> where, palette;
    PcxHeader head;
};

Loaded ReferenceLoad(const uint8_t *data, size_t size, bool sprite, const Loaded &before) {
    Loaded out = before;
    size_t at = 0;
    bool ended = false;
    const auto byte = [&]() -> uint8_t { return !ended && at < size ? data[at++] : 255; };
    uint8_t head[128];
    vgalib_detail::HeaderToBytes(before.head, head);
    const size_t head_bytes = size < 128 ? size : 128;
    memcpy(head, data, head_bytes);
    at = head_bytes;
    if (head_bytes > 0) out.head = vgalib_detail::HeaderFromBytes(head);
    const vgalib_detail::PixelLayout l = sprite ? vgalib_detail::SpriteLayout() : vgalib_detail::PictureLayout(out.head);
    uint32_t zero_runs = 0;
    for (uint32_t i = 0; i < l.Total;) {
        const uint8_t c = byte();
        uint32_t count = 1;
        uint8_t value = c;
        if ((c & 0xC0) == 0xC0) {
            count = c & 0x3Fu;
            value = byte();
        }
        if (count == 0) {
            if (++zero_runs > 65535) ended = true;
            continue;
        }
        zero_runs = 0;
        for (uint32_t n = 0; n < count && i < l.Total; n++, i++) {
            const uint32_t line = i / l.StreamLine, col = i % l.StreamLine;
            const size_t to = (size_t)line * l.Width + col;
            if (col < l.Width && to < out.where.size()) out.where[to] = value;
        }
    }
    (void)byte();
    for (size_t k = 0; k < 768; k++) {
        if (!ended && at < size) out.palette[k] = data[at++];
        out.palette[k] = (uint8_t)(out.palette[k] / 4);
    }
    return out;
}

bool SameHeader(const PcxHeader &a, const PcxHeader &b) { return memcmp(&a, &b, sizeof a) == 0; }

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
    const Loaded expected = ReferenceLoad(data, size, false, {screen, palette, PcxHead});
    Require(GetPcx(input_path, screen.data(), palette.data(), 0) == 1);
    Require(screen == expected.where && palette == expected.palette && SameHeader(PcxHead, expected.head));

    for (size_t limit : {0, 1, 324, 4095, 64000, 65535}) {
        std::vector<uint8_t> where(limit, fill), pal(768, fill);
        Require(GetPcx(input_path, where.data(), pal.data(), 0, limit) == 1);
        const size_t common = limit < 64000 ? limit : 64000;
        Require(common == 0 || memcmp(where.data(), screen.data(), common) == 0);
        Require(pal == palette);
        if (limit == 65535) Require(AllAre(where, WindowPixels(PcxHead), fill));  // nothing past the last pixel
    }

    std::vector<uint8_t> sprite(324, fill);
    const Loaded expected_sprite = ReferenceLoad(data, size, true, {sprite, palette, PcxHead});
    Require(GetSpritePcx(input_path, sprite.data(), palette.data(), 0) == 1);
    Require(sprite == expected_sprite.where && palette == expected_sprite.palette &&
            SameHeader(PcxHead, expected_sprite.head));
    Require(GetPcx(input_path, screen.data(), palette.data(), (uint32_t)(size / 2)) == 1);
    Require(GetRaw(input_path, screen.data(), (uint32_t)(size / 3)) == 1);
    return 0;
}
