#include "host/window/screenshot_png.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

namespace vga {

namespace {

void on_png_error(png_structp png, png_const_charp message) {
    auto *error = static_cast<std::string *>(png_get_error_ptr(png));
    *error = message;
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

// Each row through its own palette, 8-bit red, green, blue.
void truecolour_rows(const Picture &p, uint8_t *rgb) {
    const int width = p.width();
    for (int y = 0; y < p.height(); y++) {
        const Rgb6 *pal = p.palette(y);
        const uint8_t *src = p.row_pixels(y);
        uint8_t *dst = rgb + (size_t)y * (size_t)width * 3;
        for (int x = 0; x < width; x++)
            for (int c = 0; c < 3; c++) dst[3 * x + c] = widen6(pal[src[x]][c]);
    }
}

// libpng reports errors by longjmp, so this frame holds nothing with a
// destructor: the caller owns `rgb`, room for a truecolour picture, and
// `rows`, one pointer per picture row.
bool encode(FILE *file, const Picture &p, uint8_t *rgb, png_bytep *rows, std::string *error) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, error, on_png_error, on_png_warning);
    if (!png) {
        *error = "out of memory";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_color palette[256];
    // Rows with palettes of their own: the colours themselves, no table can
    // hold them.
    const bool truecolour = !p.one_palette();
    if (truecolour) truecolour_rows(p, rgb);
    if (!info || setjmp(png_jmpbuf(png))) {
        if (error->empty()) *error = "out of memory";
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)p.width(), (png_uint_32)p.height(), 8, truecolour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!truecolour) {
        for (int i = 0; i < 256; i++)
            palette[i] = png_color{widen6(p.dac[i][0]), widen6(p.dac[i][1]), widen6(p.dac[i][2])};
        png_set_PLTE(png, info, palette, 256);
    }
    const PixelsPerUnit shape = pixels_per_unit(p.format);
    png_set_pHYs(png, info, shape.across, shape.down, PNG_RESOLUTION_UNKNOWN);
    for (int y = 0; y < p.height(); y++)
        rows[y] = truecolour ? rgb + (size_t)y * (size_t)p.width() * 3 : const_cast<png_bytep>(p.row_pixels(y));
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

std::string fresh_name(const std::string &dir, const std::string &stem) {
    const time_t now = time(nullptr);
    tm local;
    localtime_r(&now, &local);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return dir + "/" + stem + "-" + stamp;
}

std::string absolute(const std::string &dir) {
    if (!dir.empty() && dir[0] == '/') return dir;
    char cwd[PATH_MAX];
    return getcwd(cwd, sizeof cwd) ? std::string(cwd) + (dir == "." ? "" : "/" + dir) : dir;
}

}  // namespace

bool write_indexed_png(const std::string &path, const Picture &picture, std::string &error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    FILE *file = fdopen(fd, "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        close(fd);
        unlink(path.c_str());
        return false;
    }
    std::string why;
    std::vector<uint8_t> rgb(picture.one_palette() ? 0 : (size_t)picture.format.pixels() * 3);
    std::vector<png_bytep> rows((size_t)picture.height());
    bool ok = encode(file, picture, rgb.data(), rows.data(), &why);
    if (std::fflush(file) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (std::fclose(file) != 0 && ok) {
        why = std::strerror(errno);
        ok = false;
    }
    if (!ok) {
        error = path + ": " + why;
        unlink(path.c_str());
    }
    return ok;
}

std::string save_screenshot(const Picture &picture, const std::string &stem, const std::string &tmpdir,
                            std::string &error) {
    const std::string dirs[] = {absolute("."), tmpdir.empty() ? std::string("/tmp") : tmpdir};
    for (const std::string &dir : dirs) {
        const std::string base = fresh_name(dir, stem);
        for (int n = 1; n < 100; n++) {
            const std::string path = base + (n == 1 ? "" : "-" + std::to_string(n)) + ".png";
            errno = 0;
            if (write_indexed_png(path, picture, error)) return path;
            if (errno != EEXIST) break;   // this directory will not take it: try the next
        }
    }
    return "";
}

}  // namespace vga
