#include "support/gif_frames.h"

#include <gif_lib.h>

std::vector<GifFrame> read_gif_frames(const std::string &path, std::string &error) {
    int err = 0;
    GifFileType *gif = DGifOpenFileName(path.c_str(), &err);
    if (!gif) {
        error = GifErrorString(err);
        return {};
    }
    std::vector<GifFrame> frames;
    if (DGifSlurp(gif) != GIF_OK) {
        error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &err);
        return {};
    }
    const int w = gif->SWidth, h = gif->SHeight;
    std::vector<Rgb> canvas(w * h, Rgb{0, 0, 0});
    std::vector<uint8_t> index(w * h, 0);
    for (int i = 0; i < gif->ImageCount; i++) {
        const SavedImage &img = gif->SavedImages[i];
        const ColorMapObject *map = img.ImageDesc.ColorMap ? img.ImageDesc.ColorMap : gif->SColorMap;
        GifFrame f;
        for (int c = 0; c < 256; c++) {
            const GifColorType col = c < map->ColorCount ? map->Colors[c] : GifColorType{0, 0, 0};
            f.palette[c] = Rgb{col.Red, col.Green, col.Blue};
        }
        GraphicsControlBlock gcb{};
        if (DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK) f.delay_cs = gcb.DelayTime;
        const GifImageDesc &d = img.ImageDesc;
        f.left = d.Left, f.top = d.Top, f.width = d.Width, f.height = d.Height;
        for (int y = 0; y < d.Height; y++)
            for (int x = 0; x < d.Width; x++) {
                const uint8_t v = img.RasterBits[y * d.Width + x];
                const int at = (d.Top + y) * w + d.Left + x;
                index[at] = v;
                canvas[at] = f.palette[v];
            }
        f.rgb = canvas;
        f.index = index;
        frames.push_back(std::move(f));
    }
    DGifCloseFile(gif, &err);
    return frames;
}
