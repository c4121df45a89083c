// The picture as the CRT controller and the attribute controller make it
// from the four planes, line by line, in every layout the registers give
// (mode 0x13's plain 64000 bytes are the beam's own fast path, scan_out.h).
//
// Each displayed line shows one row of memory: the row's start is the
// start address (latched once a refresh, at the start of vertical sync),
// stepping by the offset (CR13, in words: twice that in counter steps)
// after each row's lines (CR09 bits 0-4, doubled by double scanning). The
// address counter reaches the planes in dwords (CR14 bit 6: counter x 4),
// bytes (CR17 bit 6) or words; under the CGA's addressing (CR17 bits 0 and
// 1 clear) the row scan counter's bits 0 and 1 replace the address's bits
// 13 and 14, so that each line of a row comes from a bank of its own. After the line that matches line compare the
// next shows memory from offset 0 (a split screen), and with AR10 bit 5 no
// panning from there to the end of the refresh. In 256-colour modes (AR10
// bit 6) a plane byte is a pixel, four to a cell; in the 16-colour modes a
// pixel is one bit of each plane, eight to a cell, through the colour plane
// enable, the attribute palette and the colour select. While the palette
// belongs to the CPU (attribute index bit 5 clear) lines show the overscan
// colour. With GR05 bit 5 (the CGA's 4-colour modes) a plane byte is four
// pixels of two bits, planes 0 and 1 one after the other.
//
// In the text modes (GR06 bit 0 clear) each line shows a line of the
// character cells of its row (text_cells.h): 720x400 for 80 columns of 9x16.
//
// A picture has one row for each row of memory the registers show: the
// lines of a row scanned more than once (double scanning, two lines a row)
// are one row of the picture, its first line: 320x200 and 320x240 from 400
// and 480 lines, 640x480, 640x350; a text mode's lines scanned twice (its
// 200-line modes) likewise, 640x200.
#ifndef VGA_CORE_PLANAR_SCAN_H
#define VGA_CORE_PLANAR_SCAN_H

#include <cstdint>

#include "device/vga_registers.h"

namespace vga {

struct ScanGeometry {
    int width = 320, height = 200;   // the picture
    int lines = 400;                 // displayed lines
    int lines_per_row = 2;           // of them, each picture row's
    bool eight_bit = true;           // 256-colour pixels
    bool text = false;               // character cells (GR06 bit 0 clear)
    // A pixel's height to its width on a 4:3 screen.
    double pixel_shape() const { return (width * 3.0) / (height * 4.0); }
};

ScanGeometry scan_geometry(const VgaRegisters &vga);

// The registers show the segment as mode 0x13 does: 320x200 from offset 0
// of the chain-4 cells, no split, no panning, the screen on.
bool mode13_layout(const VgaRegisters &vga);

class PlanarScan {
public:
    // A refresh begins: its geometry from the registers now, `start` the
    // start address latched at the last vertical sync; `refresh` its number
    // (the phase of a text mode's blinks).
    void begin(const VgaRegisters &vga, uint16_t start, uint64_t refresh = 0);
    const ScanGeometry &geometry() const { return geometry_; }
    // Displayed lines up to `end` (of geometry().lines) taken from the
    // registers and planes as they stand, into `pixels` (geometry's width x
    // height), each index ANDed with `mask`.
    void scan_to(int end, const VgaRegisters &vga, uint8_t mask, uint8_t *pixels);
    int next_line() const { return line_; }

private:
    void scan_line(const VgaRegisters &vga, uint8_t mask, uint8_t *row) const;
    void scan_text_line(const VgaRegisters &vga, uint8_t mask, uint8_t *row) const;

    ScanGeometry geometry_;
    int line_ = 0;
    uint32_t row_start_ = 0;   // the address counter at the row's start
    int row_line_ = 0;         // lines of the row shown so far
    bool split_ = false;       // past the line compare's match
    uint64_t refresh_ = 0;
};

}  // namespace vga

#endif
