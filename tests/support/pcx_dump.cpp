// Loads a PCX file with the library's own loader and writes what it got to
// a file: the packed pixels, then the 768-byte palette (0..63). Lets tests in
// other languages compare the decoder with other programs' readers.
//
//   pcx_dump picture|sprite FILE OUT
//
// "picture" uses GetPcx (as many pixels as the header's window holds),
// "sprite" GetSpritePcx (324). Exit status 0 when loaded, 1 when the file
// could not be opened or OUT not written, 2 on a wrong command line.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "VGALIB.h"

namespace {

size_t WindowPixels(const PcxHeader &h) {
    const uint16_t xsize = (uint16_t)((uint16_t)h.xmax - (uint16_t)h.xmin + 1);
    const uint16_t ysize = (uint16_t)((uint16_t)h.ymax - (uint16_t)h.ymin + 1);
    return (uint16_t)((uint32_t)xsize * ysize);
}

bool WriteAll(const char *path, const std::vector<uint8_t> &pixels, size_t count, const uint8_t *palette) {
    FILE *out = fopen(path, "wb");
    if (!out) return false;
    const bool ok = fwrite(pixels.data(), 1, count, out) == count && fwrite(palette, 1, 768, out) == 768;
    return fclose(out) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 || (strcmp(argv[1], "picture") != 0 && strcmp(argv[1], "sprite") != 0)) {
        fprintf(stderr, "usage: pcx_dump picture|sprite FILE OUT\n");
        return 2;
    }
    const bool sprite = strcmp(argv[1], "sprite") == 0;
    std::vector<uint8_t> pixels(64000, 0);
    uint8_t palette[768] = {};
    const uint8_t loaded = sprite ? GetSpritePcx(argv[2], pixels.data(), palette, 0)
                                  : GetPcx(argv[2], pixels.data(), palette, 0);
    if (!loaded) {
        fprintf(stderr, "pcx_dump: cannot open %s\n", argv[2]);
        return 1;
    }
    const size_t count = sprite ? 324 : WindowPixels(PcxHead);
    if (count > pixels.size()) {
        fprintf(stderr, "pcx_dump: %s holds more pixels than a screen\n", argv[2]);
        return 1;
    }
    if (!WriteAll(argv[3], pixels, count, palette)) {
        fprintf(stderr, "pcx_dump: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
