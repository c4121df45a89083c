// Every C entry point of the adapter is one step among all threads' calls:
// while another thread is inside the adapter, a call waits for it to leave.
// The thread inside is this test's own (it holds the entry as every entry
// point does), so a call that skips the entry shows at once, without the
// luck of two threads meeting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "adapter_instance.h"
#include "vga/adapter.h"

namespace {

struct EntryCase {
    const char *name;
    std::function<void()> call;
};

uint8_t g_palette[768];

const EntryCase kEntries[] = {
    {"vga_inb", [] { vga_inb(0x3DA); }},
    {"vga_outb", [] { vga_outb(0x3C8, 0); }},
    {"vga_insb", [] { vga_insb(0x3C9, g_palette, sizeof g_palette); }},
    {"vga_outsb", [] { vga_outsb(0x3C9, g_palette, sizeof g_palette); }},
    {"vga_int10", [] {
         VgaRegs r{};
         r.ah = 0x0F;   // the video mode
         vga_int10(&r);
     }},
    {"vga_int", [] {
         VgaIntRegs r{};
         r.eax = 0x0100;   // a look at the keyboard
         vga_int(0x16, &r);
     }},
    {"vga_delay", [] { vga_delay(1); }},
};

TEST(EntryPoints, EachWaitsWhileAnotherThreadIsInsideTheAdapter) {
    vga_inb(0x3DA);   // the adapter started before the threads meet
    for (const EntryCase &entry : kEntries) {
        SCOPED_TRACE(entry.name);
        std::atomic<bool> inside{false}, leave{false}, returned{false};
        std::thread holder([&] {
            vga::Entered held;
            inside = true;
            while (!leave) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
        while (!inside) std::this_thread::yield();
        std::thread caller([&] {
            entry.call();
            returned = true;
        });
        // However long the wait, the call cannot return while the holder is
        // inside; a call that never waits returns in microseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(returned.load()) << "returned while another thread was inside the adapter";
        leave = true;
        holder.join();
        caller.join();
        EXPECT_TRUE(returned.load());
    }
}

}  // namespace
