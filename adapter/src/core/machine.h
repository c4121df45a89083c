// The emulated machine as the program sees it: the bus that carries its port
// accesses, BIOS calls and key polls to the devices, the clock that each
// access advances, and the refreshes that the passing time brings. The
// devices answer their own ports (device/ports.h); how the program's waits
// share the host's processor is wait_pacing.h, and the figures of the run
// are run_figures.h.
#ifndef VGA_MACHINE_H
#define VGA_MACHINE_H

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <vga/adapter.h>

#include "core/clock.h"
#include "device/bios.h"
#include "device/cpu_regs.h"
#include "device/dac.h"
#include "device/beam_timing.h"
#include "device/input_status.h"
#include "device/key_buffer.h"
#include "device/keyboard_controller.h"
#include "core/mouse_cursor.h"
#include "device/mouse_driver.h"
#include "device/real_time_clock.h"
#include "device/time_of_day.h"
#include "device/timer_chip.h"
#include "device/timing.h"
#include "device/vga_registers.h"
#include "device/ports.h"
#include "contracts/display.h"
#include "pacing/poll_run.h"
#include "pacing/run_queue_watch.h"
#include "pacing/turn_pace.h"
#include "pacing/wait_pacing.h"
#include "figures/live_figures.h"
#include "core/monitor.h"
#include "contracts/recorder.h"
#include "figures/retrace_waits.h"
#include "core/recording_thread.h"
#include "figures/run_figures.h"
#include "core/scan_out.h"
#include "core/unseen_work.h"
#include "contracts/settings.h"
#include "figures/unemulated_ports.h"
#include "figures/unserved_calls.h"

namespace vga {

// One entry of the optional traffic log that tests read.
struct TraceEvent {
    enum Kind { In, Out, InBlock, OutBlock, Bios, Refresh } kind;
    uint16_t port;     // In/Out/blocks; for Bios the AX of the request
    uint32_t value;    // the byte, the block's length, or the refresh number
    uint64_t t;        // emulated time in dots
};

struct MachineParts {
    Settings settings;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<Display> display;    // may be null: nothing shown
    std::unique_ptr<Recorder> recorder;  // may be null: nothing recorded
    // The recorder is called on the program's thread, in step with the
    // machine, rather than behind a recording thread of its own: for a
    // recorder looked at while the machine runs (a test's).
    bool record_on_program_thread = false;
    // The lock that the adapter's entry points hold while they use the
    // machine; a wait lets go of it while it sleeps, so the program's other
    // threads can use the adapter meanwhile. Null: one thread, nothing to
    // let go of.
    std::recursive_mutex *entry_lock = nullptr;
    // On the real clock: the calling thread's run-queue delay, how long in
    // all the host has kept it off the processor while it was ready to run
    // (nanoseconds; -1 for not known). A poll that this made late past a
    // change of the status register is held back (held_back_time.h).
    // Empty: only the poll loops' own pace tells (poll_run.h).
    std::function<int64_t()> host_time_taken_ns;
};

// A key poll that found no key finds none again until the next refresh,
// unless the host brings one (a key pressed, a break): refreshes are what
// bring scripted keys and the display's events.
struct NoKeyUntil {
    uint64_t refresh;   // its number
    int64_t host_ns;    // its time on the host's monotonic clock
    int64_t period_ns;  // how long it lasts: the mode's refresh, the next ones' too until a change
};

class Machine {
public:
    Machine(uint8_t *memory, MachineParts parts);
    ~Machine();
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    uint8_t in(uint16_t port);
    void out(uint16_t port, uint8_t value);
    void in_block(uint16_t port, uint8_t *dst, size_t n);
    void out_block(uint16_t port, const uint8_t *src, size_t n);
    void int10(VgaRegs &regs);
    // A software interrupt (0x10, 0x16, 0x21); false when not served.
    bool interrupt(uint8_t number, CpuRegs &regs);
    bool kbhit();
    // Waits for a key and takes it: the character, or 0 and then the scan
    // code for a key without one.
    int getch();
    // Emulated time passes; on the real clock the host's too.
    void delay(uint32_t ms);
    // The processor's hlt: it rests until the next interrupt, here the
    // timer's next (channel 0 at the rate the program set, 18.2 a second
    // by default), interrupts delivered meanwhile as in any wait.
    void halt();
    // The program reads the PC's low memory by address (0 to 0x4FF, at
    // `linear`): the tick count there is brought to the time now. On the
    // virtual clock a read of a byte of the count already read since the
    // last access, the count unchanged, is a wait on it: time moves to its
    // next tick (docs/adapter.md, the virtual clock).
    void low_memory_read(uintptr_t linear);

    // After a key poll that found no key, on the real clock: until when
    // that answer holds. Nothing on the virtual clock (every poll is a bus
    // cycle that moves time), with a key waiting, or after the shut-down.
    std::optional<NoKeyUntil> no_key_until() const;
    // A key press is in the keyboard buffer (or half read by getch).
    bool has_key() const { return pending_scan_ >= 0 || !keys_.empty(); }

    // For the interrupt timer's thread (dos/interrupt_timer.h), the entry
    // lock held: the timer's interrupts due by now raised (on the virtual
    // clock, time moved on to the next one first if the program's thread
    // has spent idle_ms of processor time with no access outside its
    // handlers), and the host's time (monotonic ns) of the next step.
    int64_t interrupt_timer_step(int idle_ms);
    // The BIOS's int 9: the key at port 0x60 into the keyboard buffer, and
    // the end of the interrupt.
    void bios_keyboard_interrupt();

    // Threads asleep in a wait, the entry lock let go: the machine must
    // outlive them.
    int threads_asleep() const { return asleep_; }

    // The end of the run: the recording completed, the host put back, the
    // figures printed. Safe to call more than once.
    void shutdown();
    // DOS's Ctrl+C handler: the run ends as by the break (SIGINT).
    [[noreturn]] void end_by_break();

    std::function<void(const TraceEvent &)> trace;

    uint64_t now() const { return clock_->now(); }
    uint64_t refreshes() const { return refreshes_; }
    uint64_t retraces_seen() const { return status_.retraces_seen(); }
    uint64_t retraces_seen_late() const { return status_.retraces_seen_late(); }
    uint64_t wake_margin() const { return pacing_.wake_margin(); }
    // The emulated time held back for time the host took from the program.
    uint64_t held_back() const { return held_back_; }
    uint64_t frames_presented() const { return monitor_.frames_presented(); }
    // Frames the recordings dropped because their encoders fell behind
    // (the real clock only).
    uint64_t recorded_frames_dropped() const;
    const RetraceWaits &retrace_waits() const { return waits_; }
    const Dac &dac() const { return dac_; }
    const VgaRegisters &vga() const { return vga_; }
    // The planes to draw into directly, past the CPU's routes, as the
    // BIOS's pixels do: for the graphics library the adapter serves.
    VideoPlanes &planes() { return vga_.planes; }
    // A CPU access to video memory through the window the graphics
    // controller maps (a linear address there): the latches, write modes
    // and planes have their say. An address outside the window reads as the
    // floating bus, and a write there is lost.
    uint8_t video_read(uint32_t linear);
    void video_write(uint32_t linear, uint8_t value);
    const VideoBios &bios() const { return bios_; }
    // The C library's standard output, while the screen is the console
    // (console_to_screen()) and shown: drawn as DOS's output is.
    void console_write(const char *text, size_t n);
    // DOS's console is the screen: its output is drawn there while the
    // screen is shown (VGA_CONSOLE; by default while standard output is a
    // terminal, as a DOS program's output not redirected to a file).
    bool console_to_screen() const;
    // The screen is shown and is the console.
    bool console_on_screen() const { return showing() && console_to_screen(); }
    // The program drew on the text screen by a way of its own (conio's
    // screen functions): from now on it is shown, as after a store into
    // text memory.
    void text_drawn();
    const MouseDriver &mouse() const { return mouse_; }
    const UnservedCalls &unserved() const { return unserved_; }
    Display *display() const { return display_.get(); }

private:
    uint64_t access(AccessKind kind = AccessKind::Other);
    // Emulated time passes to `target`, interrupts taken on the way.
    void wait_until(uint64_t target);
    uint64_t hold_late_poll(uint64_t t);
    uint64_t hold_late_turn(AccessKind kind, uint64_t t);
    uint64_t hold_late_work(uint64_t t);
    uint64_t next_status_change(uint64_t t);
    uint64_t run_queue_hold(uint64_t t, uint64_t change);
    bool marked() const { return taken_mark_ >= 0 || taken_mark_ == kNotLooked; }
    void mark_taken_time();
    void catch_up(uint64_t t);
    ScanSource scan_source() const {
        return ScanSource{memory_, dac_, bios_.border(), showing(), &vga_, latched_start_};
    }
    // The picture is the program's: a graphics mode, or a text screen it
    // has drawn on. Otherwise the host's console stands for the screen.
    bool showing() const { return bios_.graphics() || text_shown_; }
    void show_text_screen();
    void follow_console();
    void latch_start_address(uint64_t t);
    void publish_window();
    static bool times_the_beam(uint16_t port);
    void follow_timing(uint64_t t);
    void show_scanned(const Picture &picture, uint64_t began);
    void take_pointer(const PointerReport &report);
    void scripted_pointer();
    void queue_mouse_handler();
    void tell_mouse_cursor();
    void complete_scan();
    void host_events();
    void take_key_press(const HostEvents &e);
    // A key from the host: to the keyboard buffer, or through the keyboard
    // controller and int 9 when the program has its own handler there.
    // `told`: the display tells when the key goes up (key_change), so it is
    // held down until then.
    void host_key(uint16_t code, bool told = false);
    void key_change(const KeyChange &change);
    void release_held_keys();
    void keyboard_interrupts();
    void pause_until_key();
    // Ten milliseconds of the host's, the entry lock let go.
    void nap_unlocked();
    // The timer's interrupts up to `t`, raised when the program takes them.
    void timer_interrupts(uint64_t t);
    bool timer_taken() const;
    // The program takes the real-time clock's periodic interrupt (int 70h)
    // and has turned it on.
    bool rtc_taken() const;
    // The first interrupt the program takes after `t` (UINT64_MAX: none).
    uint64_t next_interrupt_after(uint64_t t) const;
    // A step of a wait: interrupts that came are taken, the lock let go.
    void interrupt_point();
    void update_live_figures();
    bool key_waiting();
    void idle_key_poll();
    void wait_for_key();
    void key_read();
    BiosOutcome keyboard(CpuRegs &regs);
    void to_console(const std::string &text, bool error);
    // A wake later than `same_until` (no earlier than `target`) is held there.
    void sleep_towards(uint64_t target, uint64_t same_until = 0);
    uint64_t hold_clock_at(uint64_t t);
    uint8_t read_port(uint16_t port);
    uint8_t read_device(uint16_t port, uint64_t t);
    void write_port(uint16_t port, uint8_t value);
    void mode_switched(bool was_shown);
    void toggle_key_recording();
    void stop_key_recording(uint64_t t, bool wait);
    // A break: the program's own int 1Bh / 23h handlers' when it has them
    // (dos/break_vectors.h), else the end of the run.
    void act_on_break(int sig);
    void note_time_of_day(uint64_t t);
    bool time_read_again(uintptr_t linear, uint32_t ticks);
    void log(TraceEvent::Kind kind, uint16_t port, uint32_t value) {
        if (trace) trace(TraceEvent{kind, port, value, clock_->now()});
    }

    uint8_t *memory_;
    Settings settings_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Display> display_;
    // Each encodes on a thread of its own (recording_thread.h).
    std::unique_ptr<RecordingThread> recorder_;
    std::unique_ptr<RecordingThread> key_recorder_;   // started and stopped by F10
    std::unique_ptr<RecordingThread> key_recorder_finishing_;   // stopped, its file being completed
    std::string key_recording_path_;
    bool recorded_ = false;          // a recording was made in this run
    uint64_t frames_dropped_ = 0;    // by the recordings that have ended
    Dac dac_;
    VgaRegisters vga_;
    VideoBios bios_;
    BeamTiming timing_;   // as the registers set it
    InputStatus status_;
    TimerChip timer_;
    KeyboardController keyboard_;
    // Keys pressed through the controller and not let go yet. Those whose
    // release the host does not tell (the terminal, VGA_KEY_AFTER) are let
    // go a few refreshes on; the window's when it tells.
    struct HeldKey {
        uint16_t code;
        uint64_t release_at;   // the refresh; kUntilTold for the window's
        bool grey = false;     // right Ctrl, AltGr
    };
    static constexpr uint64_t kUntilTold = UINT64_MAX;
    std::vector<HeldKey> held_;
    uint64_t timer_seen_ = 0;        // the timer's interrupts are raised up to here
    uint64_t accesses_outside_ = 0;  // accesses made outside the program's handlers
    uint64_t idle_look_ = UINT64_MAX;   // accesses_outside_ at the interrupt timer's last step
    int64_t idle_cpu_ns_ = 0;           // the program thread's processor time when they last changed
    PortMap ports_;
    Monitor monitor_;
    ScanOut scan_;
    WaitPacing pacing_;
    RunFigures figures_;
    RetraceWaits waits_;
    LiveFigures live_;
    std::function<int64_t()> host_time_taken_ns_;
    uint64_t held_back_ = 0;
    // The run-queue delay of the thread in a wait, as it stood at a
    // point since which that thread has only waited (slept, or polled the
    // status port without finding the retrace); kNoWait when it has done
    // anything else since, kNotLooked in a wait that did not read it
    // (run_queue_watch.h), kInRetrace after a read that found the retrace
    // (none of what follows is a wait until a read finds none).
    static constexpr int64_t kNoWait = -1, kNotLooked = -2, kInRetrace = -3;
    // The run of status polls the last access was in, and its thread (none
    // after any other access).
    PollRun poll_run_;
    std::thread::id poll_run_thread_;
    // The pace of the last thread's accesses, turn by turn (turn_pace.h).
    TurnPace turn_pace_;
    std::thread::id turn_thread_;
    // The thread's run-queue delay as it stood at its last sleep while
    // racing the beam, or at its last turn too long for the pace alone
    // (-1: none since it came).
    int64_t turn_mark_ = -1;
    int64_t taken_mark_ = kNoWait;
    RunQueueWatch figure_watch_;
    std::thread::id taken_mark_thread_;
    // The run-queue delay of the thread whose read last ended a wait, as it
    // stood then or at its latest sleep since (kNotLooked on a host not
    // watched, kNoWait once the next wait has begun): the host's taking in
    // the program's own work after the wait is measured from it.
    int64_t work_mark_ = kNoWait;
    std::thread::id work_mark_thread_;
    // The status register's next change after change_from_, as last found.
    uint64_t change_from_ = 0, change_at_ = 0;
    uint16_t latched_start_ = 0;    // the CRTC's start address at the last vertical sync
    uint64_t next_sync_ = kRetraceStart;   // when the next vertical sync begins
    uint64_t latest_seen_ = 0;      // the latest time the machine has caught up to
    uint64_t next_refresh_ = 1;     // number of the next refresh to come
    uint64_t refreshes_ = 0;
    KeyBuffer keys_;                // key presses waiting to be read, in the BIOS data area
    TimeOfDay time_of_day_;
    RealTimeClock rtc_{time_of_day_};
    UnseenWork unseen_work_;
    uint64_t idle_poll_access_ = UINT64_MAX;   // the access count at the last key poll that found no key
    uint64_t accesses_ = 0;         // bus cycles so far
    uint64_t time_read_access_ = UINT64_MAX;   // the access count at the last read of the tick count
    static constexpr uint8_t kByInterrupt = 0x80;
    uint8_t time_read_bytes_ = 0;   // and the bytes of the count read since (kByInterrupt: by int 0x1A)
    uint32_t time_read_ticks_ = 0;  // and what it found
    int pending_scan_ = -1;         // the scan code getch gives next, after its 0
    bool pausing_ = false;          // Pause pressed: halted until the next key
    bool in_pause_ = false;         // a thread is in pause_until_key
    std::optional<uint64_t> key_after_at_;   // the refresh that brings VGA_KEY_AFTER's key
    MouseDriver mouse_;
    size_t mouse_step_ = 0;         // VGA_MOUSE's next step
    CursorPicture cursor_picture_;   // the picture shown with the mouse cursor drawn in
    bool cursor_told_ = false;      // the display was told the mouse cursor is drawn
    uint16_t shown_width_ = kMode13Width, shown_height_ = kMode13Height;   // the last picture's size
    UnservedCalls unserved_;
    UnemulatedPorts unemulated_ports_;
    bool shut_down_ = false;
    bool text_shown_ = false;       // the text screen is drawn on since its mode was set
    std::recursive_mutex *entry_lock_;
    // The machine of the program's own segment tells the hooks how it is
    // reached (dos/video_hooks.h); a test's machine of its own memory not.
    bool publishes_window_;
    int asleep_ = 0;
};

}  // namespace vga

#endif
