// Keys let go as a display tells it, reaching a program's own int 9 handler
// as break codes: only when told for a display that tells (the window),
// in their place among the presses of one poll; a few refreshes on for one
// that does not (the terminal).
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "contracts/display.h"
#include "device/interrupt_controller.h"
#include "dos/interrupt_delivery.h"
#include "adapter/machine_fixture.h"

namespace vga {
namespace {

// One poll's events a refresh, as the test scripts them.
class ScriptedPolls final : public Display {
public:
    void show(const Picture &) override {}
    HostEvents poll() override {
        if (polls.empty()) return {};
        HostEvents e = polls.front();
        polls.pop_front();
        return e;
    }
    std::deque<HostEvents> polls;
};

Machine *g_machine = nullptr;
std::vector<uint8_t> g_bytes;

void own_int9() {
    g_bytes.push_back(g_machine->in(0x60));
    g_machine->out(0x20, 0x20);
}

KeyChange up(uint16_t code, uint32_t after = 0) {
    KeyChange c;
    c.code = code, c.up = true, c.after = after;
    return c;
}

KeyChange shift_down(uint16_t code, bool grey) {
    KeyChange c;
    c.code = code, c.grey = grey;
    return c;
}

HostEvents poll(std::vector<uint16_t> keys, std::vector<KeyChange> changes, bool tells = true) {
    HostEvents e;
    e.keys = std::move(keys);
    e.key = !e.keys.empty();
    e.key_changes = std::move(changes);
    e.tells_releases = tells;
    return e;
}

struct ReleaseCase {
    const char *what;
    std::vector<HostEvents> polls;   // one a refresh, then quiet ones
    std::vector<uint8_t> bytes;      // at port 0x60 after 20 refreshes
};

TEST(KeyReleases, BreakCodesComeWhereTheDisplayPutsThem) {
    constexpr uint16_t a = 0x1E61, shifted_a = 0x1E41, up_arrow = 0x4800;
    const ReleaseCase cases[] = {
        {"held for 20 refreshes: no break", {poll({a}, {})}, {0x1E}},
        {"pressed and let go in one poll", {poll({a}, {up(a, 1)})}, {0x1E, 0x9E}},
        {"let go and pressed again in one poll: held",
         {poll({a}, {}), poll({a}, {up(a, 0)})},
         {0x1E, 0x9E, 0x1E}},
        {"let go with Shift let go first: the same key", {poll({shifted_a}, {}), poll({}, {up(a)})}, {0x1E, 0x9E}},
        {"a grey key", {poll({up_arrow}, {}), poll({}, {up(up_arrow)})}, {0xE0, 0x48, 0xE0, 0xC8}},
        {"right Ctrl, a grey shift key",
         {poll({}, {shift_down(0x1D00, true)}), poll({}, {[] {
                                                            KeyChange c = up(0x1D00);
                                                            c.grey = true;
                                                            return c;
                                                        }()})},
         {0xE0, 0x1D, 0xE0, 0x9D}},
        {"a held shift key repeats its make", {poll({}, {shift_down(0x2A00, false)}), poll({}, {shift_down(0x2A00, false)}),
                                               poll({}, {up(0x2A00)})},
         {0x2A, 0x2A, 0xAA}},
        {"a key never pressed is not let go", {poll({}, {up(a)})}, {}},
        {"a display that does not tell lets go by itself", {poll({a}, {}, false)}, {0x1E, 0x9E}},
    };
    deliver_interrupts_to_this_thread();
    for (const ReleaseCase &c : cases) {
        SCOPED_TRACE(c.what);
        auto *display = new ScriptedPolls;
        for (const HostEvents &e : c.polls) display->polls.push_back(e);
        TestMachine t(make_virtual_clock(), {}, nullptr, std::unique_ptr<Display>(display));
        g_machine = t.m.get();
        g_bytes.clear();
        set_interrupt_vector(kFirstIrqVector + kKeyboardLine, own_int9);
        for (int i = 0; i < 20; i++) {
            AdapterCall call;
            t.wretrace();
        }
        {
            AdapterCall call;   // the last byte's interrupt
            (void)t.m->in(0x3DA);
        }
        set_interrupt_vector(kFirstIrqVector + kKeyboardLine, nullptr);
        EXPECT_EQ(g_bytes, c.bytes);
        g_machine = nullptr;
    }
}

}  // namespace
}  // namespace vga
