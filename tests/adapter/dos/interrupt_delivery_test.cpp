// Calls made to the program as interrupts (a driver's event handler): they
// come into a busy loop, wait for the end of an adapter call and for
// interrupts to be enabled, and a hardware line in service holds them back.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "dos/interrupt_delivery.h"
#include "device/interrupt_controller.h"

namespace vga {
namespace {

std::atomic<int> g_calls{0};
std::atomic<int> g_inside_call{0};   // a call ran inside an AdapterCall
std::atomic<bool> g_in_adapter{false};

void counted(void *, const uint16_t *words) {
    if (g_in_adapter.load()) g_inside_call++;
    g_calls += words[0];
}

void queue_from_another_thread(int n) {
    std::thread([n] {
        for (int i = 0; i < n; i++) {
            InterruptCall c{counted, nullptr, {1}};
            while (!queue_interrupt_call(c)) std::this_thread::yield();
        }
    }).join();
}

struct Delivery : testing::Test {
    void SetUp() override {
        g_calls = 0;
        g_inside_call = 0;
        deliver_interrupts_to_this_thread();
    }
};

TEST_F(Delivery, CallsComeIntoABusyLoop) {
    queue_from_another_thread(200);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_calls.load(std::memory_order_relaxed) < 200 && std::chrono::steady_clock::now() < give_up) {
    }
    EXPECT_EQ(g_calls.load(), 200);
}

TEST_F(Delivery, CallsWaitForTheAdapterCallsEndAndForInterruptsEnabled) {
    {
        AdapterCall call;
        g_in_adapter = true;
        queue_from_another_thread(3);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(g_calls.load(), 0);
        g_in_adapter = false;
    }
    EXPECT_EQ(g_calls.load(), 3);
    EXPECT_EQ(g_inside_call.load(), 0);

    set_interrupts_enabled(false);
    queue_from_another_thread(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_calls.load(), 3);
    set_interrupts_enabled(true);
    EXPECT_EQ(g_calls.load(), 5);
}

// Calls queued without pause from another thread while this one goes in
// and out of adapter calls: each comes between two calls, never in one.
TEST_F(Delivery, CallsNeverComeInsideAnAdapterCall) {
    std::atomic<bool> stop{false};
    std::thread queuer([&] {
        while (!stop.load()) {
            InterruptCall c{counted, nullptr, {1}};
            queue_interrupt_call(c);
        }
    });
    volatile unsigned spin = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (g_calls.load() < 2000 && std::chrono::steady_clock::now() < give_up) {
        AdapterCall call;
        g_in_adapter = true;
        for (int j = 0; j < 200; j++) spin = spin + 1;
        g_in_adapter = false;
    }
    stop = true;
    queuer.join();
    EXPECT_GE(g_calls.load(), 2000);
    EXPECT_EQ(g_inside_call.load(), 0);
}

// A hardware interrupt whose handler has not ended it holds the calls back
// until its end-of-interrupt, which lets them in at the next safe point.
std::atomic<int> g_timer_runs{0};
void timer_without_eoi() { g_timer_runs++; }

TEST_F(Delivery, AnInterruptInServiceHoldsCallsUntilItsEnd) {
    set_interrupt_vector(kFirstIrqVector + kTimerLine, timer_without_eoi);
    {
        AdapterCall call;
        raise_irq(kTimerLine);
    }
    EXPECT_EQ(g_timer_runs.load(), 1);
    queue_from_another_thread(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_calls.load(), 0);
    {
        AdapterCall call;
        interrupt_controller_write(0x20, 0x20);
    }
    EXPECT_EQ(g_calls.load(), 1);
    set_interrupt_vector(kFirstIrqVector + kTimerLine, nullptr);
    EXPECT_FALSE(program_handles(kFirstIrqVector + kTimerLine));
}

// A line of the second controller comes through the cascade on IRQ 2 at
// its own vector; until its handler ends it at the first controller too,
// the first's lines below the cascade wait, and one above it does not.
std::atomic<int> g_rtc_runs{0}, g_line3_runs{0}, g_keyboard_runs{0};
void rtc_ended_at_the_second_only() {
    g_rtc_runs++;
    interrupt_controller_write(0xA0, 0x20);
}
void line3() {
    g_line3_runs++;
    interrupt_controller_write(0x20, 0x20);
}
void keyboard_line() {
    g_keyboard_runs++;
    interrupt_controller_write(0x20, 0x20);
}

TEST_F(Delivery, TheSecondControllersLinesComeThroughTheCascade) {
    set_interrupt_vector(irq_vector(kRealTimeClockLine), rtc_ended_at_the_second_only);
    set_interrupt_vector(irq_vector(3), line3);
    set_interrupt_vector(irq_vector(kKeyboardLine), keyboard_line);
    EXPECT_EQ(irq_vector(kRealTimeClockLine), 0x70);
    {
        AdapterCall call;
        raise_irq(kRealTimeClockLine);
    }
    EXPECT_EQ(g_rtc_runs.load(), 1);
    EXPECT_EQ(interrupt_controller_read(0x20) & (1 << kCascadeLine), 0) << "no request left on the cascade";
    {
        AdapterCall call;
        raise_irq(3);
        raise_irq(kKeyboardLine);
    }
    EXPECT_EQ(g_keyboard_runs.load(), 1) << "above the cascade in service";
    EXPECT_EQ(g_line3_runs.load(), 0) << "below it";
    {
        AdapterCall call;
        interrupt_controller_write(0x20, 0x20);   // the cascade's end, at the first controller
    }
    EXPECT_EQ(g_line3_runs.load(), 1);

    // Masked at the second controller (0xA1), the line waits there.
    {
        AdapterCall call;
        interrupt_controller_write(0xA1, 0x01);
        raise_irq(kRealTimeClockLine);
    }
    EXPECT_EQ(g_rtc_runs.load(), 1);
    {
        AdapterCall call;
        interrupt_controller_write(0xA1, 0x00);
    }
    EXPECT_EQ(g_rtc_runs.load(), 2);
    {
        AdapterCall call;
        interrupt_controller_write(0x20, 0x20);
    }
    for (const int line : {kRealTimeClockLine, 3, kKeyboardLine}) set_interrupt_vector(irq_vector(line), nullptr);
}

}  // namespace
}  // namespace vga
