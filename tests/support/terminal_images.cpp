#include "support/terminal_images.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// The cursor positions ESC [ r ; c H in `out` before `at`, the last one.
void cursor_before(const std::string &out, size_t from, size_t at, int &row, int &col) {
    for (size_t p = out.find("\x1b[", from); p != std::string::npos && p < at; p = out.find("\x1b[", p + 1)) {
        size_t e = p + 2;
        while (e < out.size() && ((out[e] >= '0' && out[e] <= '9') || out[e] == ';')) e++;
        if (e < out.size() && out[e] == 'H') {
            const std::string list = out.substr(p + 2, e - p - 2);
            const size_t semi = list.find(';');
            row = list.empty() ? 1 : std::atoi(list.c_str());
            col = semi == std::string::npos ? 1 : std::atoi(list.c_str() + semi + 1);
        }
    }
}

int number_at(const std::string &s, size_t &i) {
    int n = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
    return n;
}

uint32_t from_percent(const std::vector<int> &p) {
    auto c = [](int v) { return (uint32_t)((v * 255 + 50) / 100); };
    return c(p[0]) << 16 | c(p[1]) << 8 | c(p[2]);
}

bool decode_base64(const std::string &text, std::vector<uint8_t> &out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    if (text.size() % 4) return false;
    for (size_t i = 0; i < text.size(); i += 4) {
        int v[4];
        int pad = 0;
        for (int k = 0; k < 4; k++) {
            if (text[i + k] == '=') {
                v[k] = 0;
                pad++;
            } else if ((v[k] = value(text[i + k])) < 0) {
                return false;
            }
        }
        const uint32_t w = (uint32_t)v[0] << 18 | (uint32_t)v[1] << 12 | (uint32_t)v[2] << 6 | (uint32_t)v[3];
        out.push_back((uint8_t)(w >> 16));
        if (pad < 2) out.push_back((uint8_t)(w >> 8));
        if (pad < 1) out.push_back((uint8_t)w);
    }
    return true;
}

}  // namespace

std::vector<SixelImage> sixel_images(const std::string &out, std::string *error) {
    std::vector<SixelImage> images;
    size_t searched = 0;
    int row = -1, col = -1;
    for (size_t at = out.find("\x1bP"); at != std::string::npos; at = out.find("\x1bP", at + 2)) {
        cursor_before(out, searched, at, row, col);
        // CAN (a restore in haste) cancels an image cut short, as a terminal does.
        const size_t cancel = out.find('\x18', at);
        const size_t q = out.find('q', at);
        const size_t end = out.find("\x1b\\", at);
        if (cancel != std::string::npos && (end == std::string::npos || cancel < end)) {
            at = cancel - 1;   // the search goes on right after the CAN
            continue;
        }
        if (q == std::string::npos || end == std::string::npos || q > end) {
            if (error) *error = "an image without its end";
            break;
        }
        searched = end;
        SixelImage im;
        im.row = row;
        im.col = col;
        im.bytes = end + 2 - at;
        const std::string body = out.substr(q + 1, end - q - 1);
        std::map<int, uint32_t> colour;
        int current = 0, x = 0, band = 0;
        for (size_t i = 0; i < body.size();) {
            const char c = body[i];
            if (c == '"') {
                i++;
                std::vector<int> p;
                for (;;) {
                    p.push_back(number_at(body, i));
                    if (i < body.size() && body[i] == ';') i++;
                    else break;
                }
                if (p.size() == 4) {
                    im.width = p[2];
                    im.height = p[3];
                    im.pixels.assign((size_t)im.width * (size_t)im.height, kUnsetPixel);
                }
            } else if (c == '#') {
                i++;
                const int n = number_at(body, i);
                if (i < body.size() && body[i] == ';') {
                    std::vector<int> p;
                    while (i < body.size() && body[i] == ';') {
                        i++;
                        p.push_back(number_at(body, i));
                    }
                    if (p.size() == 4 && p[0] == 2) {
                        im.defined[n] = {p[1], p[2], p[3]};
                        colour[n] = from_percent(im.defined[n]);
                    } else if (error) {
                        *error = "a colour not in RGB percentages";
                    }
                }
                current = n;
            } else if (c == '$') {
                x = 0;
                i++;
            } else if (c == '-') {
                x = 0;
                band++;
                i++;
            } else if (c == '!' || (c >= 63 && c <= 126)) {
                int repeat = 1;
                if (c == '!') {
                    i++;
                    repeat = number_at(body, i);
                }
                const int bits = body[i] - 63;
                i++;
                if (!colour.count(current) && error) *error = "a register used before it was defined";
                for (int k = 0; k < repeat; k++, x++)
                    for (int r = 0; r < 6; r++)
                        if ((bits >> r & 1) && x < im.width && band * 6 + r < im.height)
                            im.pixels[(size_t)(band * 6 + r) * (size_t)im.width + (size_t)x] = colour[current];
            } else {
                if (error) *error = std::string("an unexpected byte in an image: ") + c;
                i++;
            }
        }
        images.push_back(std::move(im));
    }
    return images;
}

std::vector<KittyImage> kitty_images(const std::string &out) {
    std::vector<KittyImage> images;
    std::string payload;
    bool open = false;
    size_t searched = 0;
    int row = -1, col = -1;
    for (size_t at = out.find("\x1b_G"); at != std::string::npos; at = out.find("\x1b_G", at + 3)) {
        const size_t end = out.find("\x1b\\", at);
        if (end == std::string::npos) break;
        const size_t cancel = out.find('\x18', at);
        if (cancel != std::string::npos && cancel < end) {   // cut short and cancelled
            if (open) images.pop_back();
            open = false;
            at = cancel - 2;   // the search goes on right after the CAN
            continue;
        }
        if (open && out.find('\x18', searched) < at) {   // cancelled between its chunks
            images.pop_back();
            open = false;
        }
        const std::string body = out.substr(at + 3, end - at - 3);
        const size_t semi = body.find(';');
        const std::string control = body.substr(0, semi);
        std::map<std::string, std::string> keys;
        for (size_t p = 0; p < control.size();) {
            size_t comma = control.find(',', p);
            if (comma == std::string::npos) comma = control.size();
            const std::string kv = control.substr(p, comma - p);
            const size_t eq = kv.find('=');
            if (eq != std::string::npos) keys[kv.substr(0, eq)] = kv.substr(eq + 1);
            p = comma + 1;
        }
        if (!open) {
            cursor_before(out, searched, at, row, col);
            images.push_back(KittyImage{row, col, keys, {}, false});
            payload.clear();
        }
        searched = end;
        if (semi != std::string::npos) payload += body.substr(semi + 1);
        open = keys.count("m") && keys["m"] == "1";
        if (!open) {
            KittyImage &im = images.back();
            std::vector<uint8_t> raw;
            im.decoded = decode_base64(payload, raw);
            if (im.decoded && im.keys.count("o") && im.keys["o"] == "z") {
                std::vector<uint8_t> inflated(1 << 24);
                uLongf n = (uLongf)inflated.size();
                im.decoded = uncompress(inflated.data(), &n, raw.data(), (uLong)raw.size()) == Z_OK;
                inflated.resize(n);
                raw.swap(inflated);
            }
            im.data = std::move(raw);
        }
    }
    return images;
}
