#include "contracts/mouse_script.h"

#include <cerrno>
#include <cstdlib>

#include "contracts/picture.h"
#include "contracts/pointer.h"

namespace vga {

namespace {

// Decimal digits up to `limit`, moving `p` past them.
bool number(const char *&p, uint64_t limit, uint64_t &out) {
    if (*p < '0' || *p > '9') return false;
    errno = 0;
    char *end = nullptr;
    const unsigned long long v = std::strtoull(p, &end, 10);
    if (errno == ERANGE || v > limit) return false;
    out = v;
    p = end;
    return true;
}

bool step(const std::string &text, MouseStep &s) {
    const char *p = text.c_str();
    uint64_t refresh, x, y;
    if (!number(p, UINT64_MAX, refresh) || *p++ != ':') return false;
    if (!number(p, kMaxColumns - 1, x) || *p++ != ',') return false;
    if (!number(p, kMaxRows - 1, y)) return false;
    s = MouseStep{refresh, (int)x, (int)y, 0};
    if (*p == '\0') return true;
    if (*p++ != ':' || *p == '\0') return false;
    for (; *p; p++) {
        switch (*p) {
        case 'L': case 'l': s.buttons |= kPointerLeft; break;
        case 'R': case 'r': s.buttons |= kPointerRight; break;
        case 'M': case 'm': s.buttons |= kPointerMiddle; break;
        default: return false;
        }
    }
    return true;
}

}  // namespace

bool parse_mouse_script(const std::string &text, std::vector<MouseStep> &out, std::string &error) {
    std::vector<MouseStep> steps;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == ';') {
            i++;
            continue;
        }
        const size_t end = text.find_first_of(" ;", i);
        const std::string word = text.substr(i, end == std::string::npos ? std::string::npos : end - i);
        i = end == std::string::npos ? text.size() : end;
        MouseStep s;
        if (!step(word, s)) {
            error = "VGA_MOUSE's step '" + word + "' is not REFRESH:X,Y or REFRESH:X,Y:BUTTONS (buttons L, R, M; X below " +
                    std::to_string(kMaxColumns) + ", Y below " + std::to_string(kMaxRows) + ")";
            return false;
        }
        if (!steps.empty() && s.refresh < steps.back().refresh) {
            error = "VGA_MOUSE's step '" + word + "' comes before the step ahead of it: refreshes go in order";
            return false;
        }
        steps.push_back(s);
    }
    if (steps.empty()) {
        error = "VGA_MOUSE has no step: set it to REFRESH:X,Y[:BUTTONS] ..., or leave it unset";
        return false;
    }
    out = std::move(steps);
    return true;
}

}  // namespace vga
