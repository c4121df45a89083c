// A page of a 16-colour planar mode as a surface for the drawing: pixel x
// of row y is bit 7 - x % 8 of byte y * width / 8 + x / 8 in each of the
// four planes, from the page's start. The planes are written directly, as
// the BIOS's own pixels are, past the graphics controller a program may
// have set up otherwise.
#ifndef VGA_DOS_BGI_PLANAR_SURFACE_H
#define VGA_DOS_BGI_PLANAR_SURFACE_H

#include "device/video_planes.h"
#include "dos/bgi/canvas.h"

namespace vga {
namespace bgi {

class PlanarSurface : public Surface {
public:
    PlanarSurface(VideoPlanes &planes, int w, int h, uint16_t page_start)
        : planes_(planes), width_(w), height_(h), start_(page_start) {}

    int width() const override { return width_; }
    int height() const override { return height_; }
    uint8_t get(int x, int y) const override;
    void put(int x, int y, uint8_t colour) override;
    void run(int x0, int x1, int y, uint8_t colour) override;

private:
    uint16_t offset(int x, int y) const { return (uint16_t)(start_ + y * (width_ / 8) + x / 8); }

    VideoPlanes &planes_;
    int width_, height_;
    uint16_t start_;
};

}  // namespace bgi
}  // namespace vga

#endif
