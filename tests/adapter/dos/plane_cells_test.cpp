// A plane's bytes out of the cells and into them, sixteen at a time where
// the host has vectors, against the planes byte by byte: every mask, and
// lengths with a tail the vectors leave over.
#include <gtest/gtest.h>

#include <vector>

#include "dos/plane_cells.h"

namespace {

using namespace vga;

std::vector<uint8_t> some_cells(uint32_t n) {
    std::vector<uint8_t> cells(4 * (size_t)n);
    for (size_t i = 0; i < cells.size(); i++) cells[i] = (uint8_t)(i * 37 + (i >> 5) + 1);
    return cells;
}

const uint32_t kLengths[] = {0, 1, 8, 15, 16, 17, 40, 1024, 1032};

TEST(PlaneCells, OutGivesThePlanesBytes) {
    for (const uint32_t n : kLengths) {
        const std::vector<uint8_t> cells = some_cells(n);
        for (unsigned p = 0; p < 4; p++) {
            SCOPED_TRACE("plane " + std::to_string(p) + ", " + std::to_string(n) + " cells");
            std::vector<uint8_t> out(n + 1, 0xEE);
            plane_out(cells.data(), p, out.data(), n);
            for (uint32_t i = 0; i < n; i++) ASSERT_EQ(out[i], cells[4 * (size_t)i + p]) << "cell " << i;
            EXPECT_EQ(out[n], 0xEE) << "a byte past the end written";
        }
    }
}

TEST(PlaneCells, InPutsTheBytesInTheMasksPlanesAndKeepsTheOthers) {
    for (const uint32_t n : kLengths) {
        for (unsigned mask = 0; mask < 16; mask++) {
            SCOPED_TRACE("mask " + std::to_string(mask) + ", " + std::to_string(n) + " cells");
            std::vector<uint8_t> cells = some_cells(n + 1);
            const std::vector<uint8_t> before = cells;
            std::vector<uint8_t> bytes(n);
            for (uint32_t i = 0; i < n; i++) bytes[i] = (uint8_t)(255 - i * 3);
            planes_in(cells.data(), (uint8_t)mask, bytes.data(), n);
            for (uint32_t i = 0; i < n; i++)
                for (unsigned p = 0; p < 4; p++)
                    ASSERT_EQ(cells[4 * (size_t)i + p], (mask >> p) & 1 ? bytes[i] : before[4 * (size_t)i + p])
                        << "cell " << i << " plane " << p;
            for (unsigned p = 0; p < 4; p++) EXPECT_EQ(cells[4 * (size_t)n + p], before[4 * (size_t)n + p]) << "past the end";
        }
    }
}

}  // namespace
