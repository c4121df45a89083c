// The floor an idle program that waits for every retrace is measured
// against: what the host charges for four wakes a refresh (the pulse's end,
// the picture's start, the picture whole, shortly before the retrace) and a
// copy of the 64000-byte picture, and nothing else. It sleeps to absolute
// deadlines on the refresh's phases, as the real clock's waits do.
//   wake_floor SECONDS
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int64_t kRefreshNs = 14268123;   // 449 lines of 800 dots at 25.175 MHz
// Into the refresh: the picture whole, shortly before the retrace, the
// pulse's end, the next picture's start.
constexpr int64_t kPhasesNs[] = {12712000, 13050000, 13170000, kRefreshNs};

int64_t now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

void sleep_until(int64_t ns) {
    const timespec ts{(time_t)(ns / 1000000000), (long)(ns % 1000000000)};
    clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr);
}

}  // namespace

int main(int argc, char **argv) {
    const double seconds = argc > 1 ? atof(argv[1]) : 0;
    if (seconds <= 0) {
        fprintf(stderr, "usage: wake_floor SECONDS\n");
        return 2;
    }
    // The picture and its copy half a page apart, as the beam's benchmark
    // places them (16 bytes apart modulo 4 KiB the copy runs many times slower).
    std::vector<uint8_t> memory(2 * 65536 + 4096);
    uint8_t *picture = memory.data(), *copy = memory.data() + 65536 + 2048;
    const int64_t start = now_ns();
    const int64_t refreshes = (int64_t)(seconds * 1e9 / kRefreshNs);
    unsigned sum = 0;
    for (int64_t r = 0; r < refreshes; r++) {
        for (const int64_t phase : kPhasesNs) {
            sleep_until(start + r * kRefreshNs + phase);
            if (phase == kPhasesNs[0]) {
                picture[r % 64000] = (uint8_t)r;
                std::memcpy(copy, picture, 64000);
                sum += copy[(r * 7) % 64000];
            }
        }
    }
    printf("%lld refreshes (%u)\n", (long long)refreshes, sum & 1);
    return 0;
}
