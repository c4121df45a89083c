// Video memory where DOS programs write it by number, and what the adapter
// says when the host will not have it there. This program never includes
// the compatibility headers, so the mapping is made here, once.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <vga/adapter.h>

namespace {

int count_of(const std::string &hay, const std::string &needle) {
    int n = 0;
    for (size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1)) n++;
    return n;
}

TEST(DosAddresses, AnAddressTheHostWillNotGiveIsSaidOnceAndTheRunGoesOn) {
    // Something of this process's own already sits at 0xA0000.
    void *taken = mmap(reinterpret_cast<void *>(0xA0000), 65536, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS |
                       MAP_FIXED_NOREPLACE, -1, 0);
    if (taken != reinterpret_cast<void *>(0xA0000)) GTEST_SKIP() << "0xA0000 cannot be taken here for the test";
    testing::internal::CaptureStderr();
    const int mapped = vga_map_dos_addresses();
    EXPECT_EQ(vga_map_dos_addresses(), mapped);   // asked again: the same, and nothing more said
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(mapped & 1, 0);
    // One line a place refused (the ROM's places have lines of their own
    // where refused, under AddressSanitizer at 0xF0000000).
    EXPECT_EQ(count_of(err, "vga: video memory cannot also be mapped"), (mapped & 2) ? 1 : 2) << err;
    EXPECT_EQ(count_of(err, "\n"), count_of(err, "cannot also be mapped")) << err;
    EXPECT_EQ(count_of(err, "vga: video memory cannot also be mapped at 0xA0000 (a 32-bit DOS extender's flat "
                            "address): the address is already in use in this process."),
              1)
        << err;
    // What stood there is untouched, and video memory is still reached by
    // its linear address.
    EXPECT_EQ(*static_cast<volatile uint8_t *>(taken), 0);
    vga_dos_address(0xA0000 + 10)[0] = 0x42;
    EXPECT_EQ(vga_memory()[10], 0x42);
    if (mapped & 2) {
        EXPECT_EQ(reinterpret_cast<volatile uint8_t *>(0xA0000000)[10], 0x42);
    }
    munmap(taken, 65536);
}

}  // namespace
