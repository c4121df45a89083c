#include "record/frame_table.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace vga {

namespace {

using Rgb24 = uint32_t;   // 0xRRGGBB

Rgb24 widened(const Rgb6 &c) { return (Rgb24)widen6(c[0]) << 16 | (Rgb24)widen6(c[1]) << 8 | widen6(c[2]); }

int distance2(Rgb24 a, Rgb24 b) {
    const int dr = (int)(a >> 16) - (int)(b >> 16), dg = (int)(a >> 8 & 0xFF) - (int)(b >> 8 & 0xFF),
              db = (int)(a & 0xFF) - (int)(b & 0xFF);
    return dr * dr + dg * dg + db * db;
}

}  // namespace

void make_frame_table(const Picture &p, uint8_t *indices, FrameTable &table) {
    // Each pixel's colour as the number of the distinct colour it is, in
    // the order met, with how many pixels show each. A run of rows scanned
    // with one palette looks each of its entries up once.
    std::unordered_map<Rgb24, uint32_t> slot;
    std::vector<Rgb24> met;
    std::vector<uint32_t> count;
    const int width = p.width(), height = p.height();
    const size_t pixels = (size_t)p.format.pixels();
    std::vector<uint32_t> which(pixels);
    int32_t entry_slot[256];
    const Rgb6 *have = nullptr;
    for (int y = 0; y < height; y++) {
        const Rgb6 *pal = p.palette(y);
        if (pal != have) {
            std::fill(entry_slot, entry_slot + 256, -1);
            have = pal;
        }
        const uint8_t *src = p.row_pixels(y);
        uint32_t *dst = which.data() + (size_t)y * (size_t)width;
        for (int x = 0; x < width; x++) {
            int32_t &s = entry_slot[src[x]];
            if (s < 0) {
                const auto found = slot.emplace(widened(pal[src[x]]), (uint32_t)met.size());
                if (found.second) {
                    met.push_back(found.first->first);
                    count.push_back(0);
                }
                s = (int32_t)found.first->second;
            }
            dst[x] = (uint32_t)s;
            count[(size_t)s]++;
        }
    }
    std::vector<Rgb24> kept = met;
    table.exact = met.size() <= 256;
    if (!table.exact) {
        // The 256 colours shown most (ties: met first) stay.
        std::vector<uint32_t> order(met.size());
        for (uint32_t i = 0; i < order.size(); i++) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return count[a] > count[b]; });
        order.resize(256);
        std::sort(order.begin(), order.end());
        kept.clear();
        for (uint32_t i : order) kept.push_back(met[i]);
        // Every colour met to its nearest kept one.
        std::vector<uint8_t> nearest(met.size());
        for (size_t i = 0; i < met.size(); i++) {
            int best = 0, best_d = distance2(met[i], kept[0]);
            for (int k = 1; k < 256 && best_d > 0; k++) {
                const int d = distance2(met[i], kept[(size_t)k]);
                if (d < best_d) best = k, best_d = d;
            }
            nearest[i] = (uint8_t)best;
        }
        for (size_t i = 0; i < pixels; i++) indices[i] = nearest[which[i]];
    } else {
        for (size_t i = 0; i < pixels; i++) indices[i] = (uint8_t)which[i];
    }
    table.count = (int)kept.size();
    std::memset(table.colours, 0, sizeof table.colours);
    for (size_t k = 0; k < kept.size(); k++) {
        table.colours[k][0] = (uint8_t)(kept[k] >> 16);
        table.colours[k][1] = (uint8_t)(kept[k] >> 8);
        table.colours[k][2] = (uint8_t)kept[k];
    }
}

}  // namespace vga
