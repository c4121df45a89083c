// The DOS compilers' own conversions between numbers and text that the C
// library lacks: itoa, ltoa, ultoa (stdlib.h) and strupr, strlwr
// (string.h), as real symbols, so that a program that calls them with no
// declaration in sight links too. int and long as this host has them.
#include <cctype>
#include <cstring>

namespace {

// Digits of `v` in `radix` (2..36) into `out`, with a minus for a negative
// value in radix 10 only, as Turbo C's did.
char *digits(unsigned long long v, bool negative, char *out, int radix) {
    if (radix < 2 || radix > 36) {
        *out = '\0';
        return out;
    }
    char tmp[72];
    int n = 0;
    do {
        tmp[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % (unsigned)radix];
        v /= (unsigned)radix;
    } while (v);
    char *p = out;
    if (negative) *p++ = '-';
    while (n) *p++ = tmp[--n];
    *p = '\0';
    return out;
}

}  // namespace

extern "C" {

char *itoa(int value, char *out, int radix) {
    if (radix == 10 && value < 0) return digits(0ull - (unsigned long long)(long long)value, true, out, radix);
    return digits(radix == 10 ? (unsigned long long)value : (unsigned)value, false, out, radix);
}

char *ltoa(long value, char *out, int radix) {
    if (radix == 10 && value < 0) return digits(0ull - (unsigned long long)(long long)value, true, out, radix);
    return digits((unsigned long)value, false, out, radix);
}

char *ultoa(unsigned long value, char *out, int radix) { return digits(value, false, out, radix); }

char *strupr(char *s) {
    for (char *p = s; *p; p++) *p = (char)std::toupper((unsigned char)*p);
    return s;
}

char *strlwr(char *s) {
    for (char *p = s; *p; p++) *p = (char)std::tolower((unsigned char)*p);
    return s;
}

}  // extern "C"
