// Builds PCX files byte by byte, as a standard 256-colour encoder writes them
// or with any damage a test wants, and keeps them in a scratch directory
// that is removed again.
#ifndef TESTS_SUPPORT_PCX_FILE_H
#define TESTS_SUPPORT_PCX_FILE_H

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The 128-byte header of an 8-bit, one-plane picture with the window
// (xmin, ymin)-(xmax, ymax) and encoded lines of `bytes_per_line` bytes.
inline Bytes PcxHeaderBytes(int16_t xmin, int16_t ymin, int16_t xmax, int16_t ymax, int16_t bytes_per_line) {
    Bytes h(128, 0);
    auto put16 = [&h](size_t at, int16_t v) {
        h[at] = (uint8_t)((uint16_t)v & 0xFF);
        h[at + 1] = (uint8_t)((uint16_t)v >> 8);
    };
    h[0] = 10;  // ZSoft
    h[1] = 5;   // version 3.0 and later: 256 colours
    h[2] = 1;   // run-length encoded
    h[3] = 8;   // bits per pixel
    put16(4, xmin);
    put16(6, ymin);
    put16(8, xmax);
    put16(10, ymax);
    put16(12, 320);
    put16(14, 200);
    h[65] = 1;  // one plane
    put16(66, bytes_per_line);
    put16(68, 1);
    return h;
}

// One line the way encoders write it: runs of at most 63 and every byte of
// 0xC0 or above as a run of one.
inline Bytes PcxEncodeLine(const uint8_t *line, size_t n) {
    Bytes out;
    for (size_t i = 0; i < n;) {
        size_t run = 1;
        while (i + run < n && run < 63 && line[i + run] == line[i]) run++;
        if (run > 1 || line[i] >= 0xC0) out.push_back((uint8_t)(0xC0 | run));
        out.push_back(line[i]);
        i += run;
    }
    return out;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes &p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The palette as a file stores it: the 12 that announces it, then 768 bytes.
inline Bytes PcxPaletteBytes(const Bytes &palette) { return Concat({Bytes{12}, palette}); }

// A whole standard file: each line padded with zeros to `bytes_per_line`
// (the width rounded up to even when 0) and encoded on its own.
inline Bytes PcxFile(int width, int height, const Bytes &pixels, const Bytes &palette, int bytes_per_line = 0) {
    if (bytes_per_line == 0) bytes_per_line = width + width % 2;
    Bytes out = PcxHeaderBytes(0, 0, (int16_t)(width - 1), (int16_t)(height - 1), (int16_t)bytes_per_line);
    Bytes line((size_t)bytes_per_line, 0);
    for (int y = 0; y < height; y++) {
        std::copy(pixels.begin() + (long)y * width, pixels.begin() + (long)(y + 1) * width, line.begin());
        const Bytes encoded = PcxEncodeLine(line.data(), line.size());
        out.insert(out.end(), encoded.begin(), encoded.end());
    }
    const Bytes tail = PcxPaletteBytes(palette);
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

// A palette whose components are all different from their neighbours'.
inline Bytes RampPalette() {
    Bytes p(768);
    for (size_t i = 0; i < p.size(); i++) p[i] = (uint8_t)(i * 7 + 3);
    return p;
}

inline Bytes DividedBy4(Bytes p) {
    for (uint8_t &b : p) b = (uint8_t)(b / 4);
    return p;
}

// A directory of the test's own, gone with everything in it at the end.
class ScratchDir {
public:
    ScratchDir() {
        const char *base = getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/pcxtest.XXXXXX";
        if (mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;

    const std::string &path() const { return path_; }

    // Writes `bytes` to the file `name` inside and gives its full path.
    std::string Write(const std::string &name, const Bytes &bytes) const {
        const std::string file = path_ + "/" + name;
        if (FILE *f = fopen(file.c_str(), "wb")) {
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        return file;
    }

private:
    std::string path_;
};

#endif
