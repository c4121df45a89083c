#include "core/machine.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "device/bios_data_area.h"
#include "device/conventional_memory.h"
#include "dos/interrupt_delivery.h"
#include "device/dos_services.h"
#include "device/interrupt_controller.h"
#include "device/keyboard_bios.h"
#include "device/text_window.h"
#include "core/mouse_cursor.h"
#include "dos/break_vectors.h"
#include "dos/mouse_handler.h"
#include "device/timing.h"
#include "dos/console_stream.h"
#include "dos/video_hooks.h"
#include "signals/break_signals.h"
#include "contracts/host_clock.h"
#include "contracts/pc_keys.h"
#include "record/recording_name.h"
#include "pacing/held_back_time.h"

namespace vga {

namespace {
// How long a key the host gives no release for is held: about 57 ms.
constexpr uint64_t kHeldRefreshes = 4;
constexpr uint8_t kKeyboardVector = kFirstIrqVector + kKeyboardLine;
constexpr size_t kVideoMemorySize = 65536;   // the A000 segment

// On the real clock the program's time runs on while an encoder falls
// behind: a frame it cannot take is dropped (and counted). On the virtual
// clock time stands still while the program waits, so it waits, and every
// frame is recorded.
WhenQueueFull when_queue_full(const Clock &clock) { return clock.real() ? WhenQueueFull::Drop : WhenQueueFull::Wait; }

std::unique_ptr<RecordingThread> recording_for(std::unique_ptr<Recorder> format, const Clock &clock,
                                               bool on_program_thread) {
    if (!format) return nullptr;
    if (on_program_thread) return std::make_unique<RecordingThread>(std::move(format), RecordingThread::kOnThisThread);
    return std::make_unique<RecordingThread>(std::move(format), when_queue_full(clock));
}

}  // namespace

Machine::Machine(uint8_t *memory, MachineParts parts)
    : memory_(memory),
      settings_(std::move(parts.settings)),
      clock_(std::move(parts.clock)),
      display_(std::move(parts.display)),
      recorder_(recording_for(std::move(parts.recorder), *clock_, parts.record_on_program_thread)),
      vga_(memory, conventional_memory() + 0xB0000),
      bios_(memory, dac_, &vga_, conventional_memory()),
      status_(clock_->now(), timing_),
      monitor_(display_.get(), recorder_.get()),
      scan_(timing_),
      pacing_(clock_->real(), timing_, clock_->exact_sleeps()),
      host_time_taken_ns_(clock_->real() ? std::move(parts.host_time_taken_ns) : nullptr),
      keys_(conventional_memory() + bda::kBase),
      time_of_day_(clock_->real() ? TimeOfDay::host_ticks_now() : 0),
      key_after_at_(settings_.key_after),
      entry_lock_(parts.entry_lock),
      publishes_window_(memory == vga_memory()) {
    recorded_ = recorder_ != nullptr;
    ports_.claim(status_.ports());
    ports_.claim(dac_.ports());
    ports_.claim(vga_.ports());
    ports_.claim(timer_.ports());
    ports_.claim(keyboard_.ports());
    ports_.claim(rtc_.ports());
    PortTable controllers;
    for (const uint16_t port : {0x20, 0x21, 0xA0, 0xA1})
        controllers.push_back(Port{port, [port](uint64_t) { return interrupt_controller_read(port); },
                                   [port](uint8_t v, uint64_t) { interrupt_controller_write(port, v); }});
    ports_.claim(controllers);
    timer_seen_ = clock_->now();
    if (key_after_at_ && *key_after_at_ == 0) {
        keys_.push(kKeyEscape);
        key_after_at_.reset();
    }
}

Machine::~Machine() { shutdown(); }

// One bus cycle. Time moves, the refreshes it passed are shown, and a break
// that arrived meanwhile ends the program here.
uint64_t Machine::access(AccessKind kind) {
    accesses_++;
    if (!in_interrupt_handler()) accesses_outside_++;
    if (!text_shown_ && text_stored() && bios_.text()) show_text_screen();
    uint64_t t = hold_late_turn(kind, hold_late_work(clock_->tick()));
    if (kind == AccessKind::StatusRead) {
        t = hold_late_poll(t);
    } else {
        taken_mark_ = kNoWait;
        poll_run_thread_ = std::thread::id();
    }
    turn_pace_.at(kind, t);
    catch_up(t);
    timer_interrupts(t);
    if (keyboard_.waiting()) keyboard_interrupts();
    if (const int sig = pending_break()) act_on_break(sig);
    return t;
}


namespace {
// The same key on the keyboard, whatever Shift, Ctrl or Alt made of its code.
bool same_key(uint16_t a, uint16_t b) {
    bool grey_a, grey_b;
    return physical_scan(a, grey_a) == physical_scan(b, grey_b) && grey_a == grey_b;
}
}  // namespace

void Machine::host_key(uint16_t code, bool told) {
    if (!program_handles(kKeyboardVector)) {
        keys_.push(code);
        return;
    }
    const uint64_t release_at = told ? kUntilTold : refreshes_ + kHeldRefreshes;
    keyboard_.press(code);
    // Held already (a repeat): the keyboard's typematic make.
    for (HeldKey &h : held_)
        if (same_key(h.code, code) && !h.grey) {
            h.release_at = release_at;
            return;
        }
    held_.push_back(HeldKey{code, release_at});
}

// A key let go, or a shift key pressed, as the window tells it. Only a key
// the controller has sent down goes up: one pressed before the program's
// handler came, or the one that ended a pause, went to the buffer instead.
void Machine::key_change(const KeyChange &c) {
    if (!program_handles(kKeyboardVector)) return;
    for (size_t i = 0; i < held_.size(); i++) {
        const HeldKey &h = held_[i];
        if (!same_key(h.code, c.code) || h.grey != c.grey) continue;
        if (!c.up) {   // held already: the typematic make
            keyboard_.press_shift(c.code, c.grey);
            return;
        }
        keyboard_.release(h.code, h.grey);
        held_.erase(held_.begin() + (long)i);
        return;
    }
    if (c.up || pausing_) return;
    keyboard_.press_shift(c.code, c.grey);
    held_.push_back(HeldKey{c.code, kUntilTold, c.grey});
}

void Machine::release_held_keys() {
    for (size_t i = 0; i < held_.size();) {
        if (held_[i].release_at > refreshes_) {
            i++;
            continue;
        }
        keyboard_.release(held_[i].code);
        held_.erase(held_.begin() + (long)i);
    }
}

// One byte an interrupt: the next once the last one's handler has ended.
void Machine::keyboard_interrupts() {
    if (irq_busy(kKeyboardLine)) return;
    keyboard_.next();
    raise_irq(kKeyboardLine);
}

void Machine::bios_keyboard_interrupt() {
    (void)in(0x60);
    if (const uint16_t code = keyboard_.bios_code()) keys_.push(code);
    interrupt_controller_write(0x20, 0x20);
}

bool Machine::timer_taken() const { return program_handles(kFirstIrqVector + kTimerLine) || program_handles(0x1C); }

// Requests beyond a tenth of a second's are lost: a program held off that
// long by the host gets its handler run back to back at most that often.
void Machine::timer_interrupts(uint64_t t) {
    if (t <= timer_seen_) return;
    const uint64_t from = timer_seen_;
    timer_seen_ = t;
    if (timer_taken()) {
        if (const uint64_t n = timer_.interrupts_between(from, t))
            raise_irq(kTimerLine, (uint32_t)std::min<uint64_t>(n, UINT32_MAX),
                      std::max<uint32_t>(1, timer_.interrupts_per_second() / 10));
    }
    if (rtc_taken()) {
        if (const uint64_t n = rtc_.interrupts_between(from, t))
            raise_irq(kRealTimeClockLine, (uint32_t)std::min<uint64_t>(n, UINT32_MAX),
                      std::max<uint32_t>(1, rtc_.rate_hz() / 10));
    }
}

bool Machine::rtc_taken() const { return rtc_.periodic_on() && program_handles(irq_vector(kRealTimeClockLine)); }

uint64_t Machine::next_interrupt_after(uint64_t t) const {
    uint64_t next = UINT64_MAX;
    if (timer_taken()) next = timer_.next_interrupt_after(t);
    if (rtc_taken()) next = std::min(next, rtc_.next_interrupt_after(t));
    return next;
}

void Machine::interrupt_point() {
    if (!interrupt_waiting_here()) return;
    asleep_++;
    if (entry_lock_) entry_lock_->unlock();
    deliver_waiting_interrupts();
    if (entry_lock_) entry_lock_->lock();
    asleep_--;
}

int64_t Machine::interrupt_timer_step(int idle_ms) {
    const int64_t now_ns = host_now_ns();
    if (shut_down_ || in_pause_) return now_ns + (int64_t)idle_ms * 1000000;
    if (clock_->real()) {
        // A thread asleep in a wait wakes for the interrupts itself, at
        // their times (sleep_towards), and holds the clock back to its
        // wait's end if the host woke it late: raised here, they would come
        // from past that end.
        if (asleep_ > 0) return now_ns + 10 * 1000000;
        const uint64_t t = clock_->now();
        catch_up(t);
        timer_interrupts(t);
        if (keyboard_.waiting()) keyboard_interrupts();
        const uint64_t next = next_interrupt_after(std::max(t, timer_seen_));
        return next == UINT64_MAX ? now_ns + 10 * 1000000 : std::max(now_ns, clock_->host_ns(next));
    }
    // Idle by the processor time the program's thread spent since its last
    // access, not by the host's time: a thread the host kept off the
    // processor, or one blocked in a write, has not been waiting on a
    // counter, and a run stays the same under any load.
    const int64_t cpu = interrupt_thread_cpu_ns();
    if (accesses_outside_ != idle_look_ || cpu < 0) {
        idle_look_ = accesses_outside_;
        idle_cpu_ns_ = cpu;
    } else if (asleep_ == 0 && cpu - idle_cpu_ns_ >= (int64_t)idle_ms * 1000000) {
        // To the next interrupt: the timer's, or the refresh that brings
        // the host's keys to a program with its own keyboard handler.
        idle_cpu_ns_ = cpu;
        uint64_t next = UINT64_MAX;
        next = next_interrupt_after(std::max(clock_->now(), timer_seen_));
        if (program_handles(kKeyboardVector)) next = std::min(next, timing_.frame_start(next_refresh_));
#ifdef __EMSCRIPTEN__
        // A page's program reads the data area as plain memory, where no
        // fault makes a read an access: with no handler to wait for, it is
        // waiting on the BIOS's clock, as a read of the tick count that
        // found it unchanged is natively.
        if (next == UINT64_MAX) next = time_of_day_.next_tick_time(clock_->now());
#endif
        if (next != UINT64_MAX) {
            clock_->advance_to(next);
            catch_up(clock_->now());
            timer_interrupts(clock_->now());
            if (keyboard_.waiting()) keyboard_interrupts();
        }
    }
    return now_ns + (int64_t)idle_ms * 1000000;
}

// A poll in a run of polls (a wait for the retrace, for a line's blank, for
// the picture to begin) that came late past a change of the status
// register is held back to that change: the program reads what it would
// have polled into, with the time after it that it would have had
// (held_back_time.h). Late by the host's doing, that is: a run whose loop
// has gone round fast, and now took many times as long (poll_run.h), or one
// whose thread the host kept on a run queue meanwhile. Otherwise the read
// gives what the beam shows then, the latches keeping what it passed.
uint64_t Machine::hold_late_poll(uint64_t t) {
    const std::thread::id me = std::this_thread::get_id();
    const bool in_run = poll_run_thread_ == me;
    poll_run_thread_ = me;
    if (!in_run) {
        // The program's work ends here: the run's own lateness is the
        // run's to hold back.
        poll_run_.begin();
        work_mark_ = kNoWait;
        return t;
    }
    const uint64_t change = next_status_change(latest_seen_);
    uint64_t to = poll_run_.polled(latest_seen_, t, change);
    if (to == t && t >= change + PollRun::kLatePoll) to = run_queue_hold(t, change);
    if (to >= t) return t;
    return hold_clock_at(to);
}

// In a program racing the beam, an access that a turn many times as long as
// its kind's quickest brought late past a change of the status register is
// held back to where the quickest would have brought it (turn_pace.h): the
// host took the time, in the program's work between its waits or inside an
// access, where no poll loop shows it.
uint64_t Machine::hold_late_turn(AccessKind kind, uint64_t t) {
    if (!clock_->real()) return t;   // its turns are bus cycles: the host takes nothing
    const std::thread::id me = std::this_thread::get_id();
    if (turn_thread_ != me) {
        turn_thread_ = me;
        turn_pace_.forget();
        turn_mark_ = -1;
    }
    if (!turn_pace_.has_last()) return t;
    const uint64_t from = turn_pace_.last();
    // Racing when the turn began: a turn the host made long may end past
    // the time the program is taken to race for.
    const bool racing = pacing_.races_the_beam(from);
    // A turn too long for the pace alone to judge: what the kernel counts
    // since the thread's last sleep, or its last such look.
    uint64_t taken = 0;
    if (racing && t - from > TurnPace::kLongestHeld && host_time_taken_ns_) {
        const int64_t figure = host_time_taken_ns_();
        if (turn_mark_ >= 0 && figure > turn_mark_) taken = host_ns_to_dots(figure - turn_mark_);
        turn_mark_ = figure;
    }
    const uint64_t to = turn_pace_.judge(kind, t, next_status_change(from), racing, taken);
    if (to >= t) return t;
    return hold_clock_at(to);
}

// An access of the program's own work after a wait (its drawing, the next
// wait's first poll) that the host made late past the start of a retrace, by
// keeping the thread on a run queue since the wait ended, is held back by
// that time, to no earlier than the last access: the program comes to its
// next wait as it would have on an idle host, before the retrace, and does
// not lose it. Only the host's taking is held back, never the program's own
// computing: a frame that takes longer than a refresh still misses the
// retrace, as on the real machine. The check costs a division an access;
// the host's figure is read only where a retrace began since the last
// access.
uint64_t Machine::hold_late_work(uint64_t t) {
    if (work_mark_ == kNoWait || t < timing_.next_retrace_start(latest_seen_)) return t;
    if (work_mark_thread_ != std::this_thread::get_id()) return t;
    if (work_mark_ == kNotLooked) {
        // Nothing to measure against on a host not watched: the waits from
        // now on read the figure, as after a poll made late.
        figure_watch_.retrace_lost(latest_seen_);
        work_mark_ = kNoWait;
        return t;
    }
    const int64_t taken = host_time_taken_ns_();
    if (taken < work_mark_) return t;
    const uint64_t back = std::min(host_ns_to_dots(taken - work_mark_), t - latest_seen_);
    work_mark_ = taken;
    if (back == 0) return t;
    return hold_clock_at(t - back);
}

// The register's value stays the same from one change to the next, so a
// run of polls between two changes (the last stretch before the retrace,
// polled some hundreds of times) walks the beam's edges once.
uint64_t Machine::next_status_change(uint64_t t) {
    if (t < change_from_ || t >= change_at_) {
        change_from_ = t;
        change_at_ = status_.next_change(t);
    }
    return change_at_;
}

// Where the run-queue delay since the wait's mark covers the lateness of a
// poll: as far back as it does, towards `change`.
uint64_t Machine::run_queue_hold(uint64_t t, uint64_t change) {
    if (!marked() || taken_mark_thread_ != std::this_thread::get_id()) return t;
    if (taken_mark_ == kNotLooked) {
        figure_watch_.retrace_lost(latest_seen_);
        return t;
    }
    const int64_t taken = host_time_taken_ns_();
    if (taken < taken_mark_) return t;
    const uint64_t back = std::min(host_ns_to_dots(taken - taken_mark_), t - change);
    taken_mark_ = taken;
    return t - back;
}

// The beam takes the rows it began since the last access (scan_out.h), and
// every refresh that began since is counted: the key that VGA_KEY_AFTER
// brings, and the host's events, come at refreshes.
void Machine::catch_up(uint64_t t) {
    latest_seen_ = std::max(latest_seen_, t);
    if (t >= scan_.due())
        scan_.advance(t, scan_source(), [this](const Picture &p, uint64_t began) { show_scanned(p, began); });
    if (t >= next_sync_) latch_start_address(t);
    if (t < timing_.frame_start(next_refresh_)) return;
    const uint64_t newest = timing_.frame(t);
    refreshes_ += newest - next_refresh_ + 1;
    next_refresh_ = newest + 1;
    if (key_after_at_ && refreshes_ >= *key_after_at_) {
        host_key(kKeyEscape);
        key_after_at_.reset();
    }
    if (!held_.empty()) release_held_keys();
    log(TraceEvent::Refresh, 0, (uint32_t)newest);
#ifdef __EMSCRIPTEN__
    // A page's data area is plain memory that no fault brings up to date
    // when read (device/page_low_memory.h): its time is kept at each refresh.
    note_time_of_day(t);
#endif
    update_live_figures();
    scripted_pointer();
    host_events();
}

// VGA_MOUSE's steps whose refresh has come, in the pixels of the picture
// shown now.
void Machine::scripted_pointer() {
    const std::vector<MouseStep> &steps = settings_.mouse_script;
    for (; mouse_step_ < steps.size() && steps[mouse_step_].refresh <= refreshes_; mouse_step_++) {
        const MouseStep &m = steps[mouse_step_];
        PointerReport r;
        r.width = shown_width_, r.height = shown_height_;
        r.x = (int16_t)std::min<int>(m.x, shown_width_ - 1);
        r.y = (int16_t)std::min<int>(m.y, shown_height_ - 1);
        r.buttons = m.buttons;
        take_pointer(r);
    }
}

void Machine::take_pointer(const PointerReport &r) {
    mouse_.pointer(r.x, r.y, r.width, r.height, r.buttons);
    queue_mouse_handler();
}

// The picture as shown has the mouse's cursor in it; video memory never
// does (mouse_cursor.h).
void Machine::show_scanned(const Picture &picture, uint64_t began) {
    shown_width_ = (uint16_t)picture.width();
    shown_height_ = (uint16_t)picture.height();
    monitor_.refresh(with_mouse_cursor(picture, mouse_, vga_, dac_, cursor_picture_), began);
}

// The display hears whether the driver's cursor is in the picture.
void Machine::tell_mouse_cursor() {
    const bool drawn = mouse_.cursor_shown() && showing();
    if (drawn == cursor_told_ || !display_) return;
    cursor_told_ = drawn;
    display_->mouse_cursor_shown(drawn);
}

// The program's mouse event handler, for each event it asked for, called
// as the driver's interrupt called it: on the program's thread at its next
// safe point (dos/interrupt_delivery.h), never inside an adapter call. A
// call the delivery's queue has no room for is lost, as an interrupt the
// CPU had no time for.
void Machine::queue_mouse_handler() {
    MouseHandlerCall call;
    while (mouse_.take_handler_call(call)) queue_interrupt_call(mouse_handler_interrupt(call));
}

// The CRTC takes the start address for the next refresh at the start of
// vertical sync. Its registers change only at a port write, which comes
// after the access's catching up: the value now is the value the sync saw.
// The rows the beam took up to now were of refreshes begun before this
// sync, so the latch comes after them.
void Machine::latch_start_address(uint64_t t) {
    latched_start_ = vga_.crtc.start_address();
    next_sync_ = timing_.next_retrace_start(t);
}

// The figures of the last second, kept every tenth of a second of host
// time: for the display (the window's overlay) and, with VGA_STATS=live,
// a line on stderr each second.
void Machine::update_live_figures() {
    // Kept for nobody, they would cost a look at the clock and the counts at
    // every refresh.
    if (!display_ && !settings_.stats_live) return;
    RunningCounts c;
    c.refreshes = refreshes_;
    c.frames_presented = monitor_.frames_presented();
    c.retraces_seen = status_.retraces_seen();
    c.late = waits_.late();
    c.frames_timed = waits_.frames();
    c.frame_dots = waits_.frame_dots();
    c.held_back = held_back_;
    if (!live_.update(host_now_ns(), c, waits_)) return;
    std::string line;
    if (live_.line_due(line) && settings_.stats_live) std::fprintf(stderr, "%s\n", line.c_str());
    if (!display_) return;
    live_.set_dac(dac_.entries());
    display_->figures(live_.snapshot());
}

// The refresh the beam is in, its rows still to come taken now (scan_out.h).
void Machine::complete_scan() {
    scan_.complete(scan_source(), [this](const Picture &p, uint64_t began) { show_scanned(p, began); });
}

void Machine::host_events() {
    if (!display_) return;
    const HostEvents e = display_->poll();
    take_key_press(e);
    for (const PointerReport &r : e.pointer) take_pointer(r);
    if (e.toggle_recording) toggle_key_recording();
    if (e.brk) act_on_break(SIGINT);
    if (pausing_) pause_until_key();
}

// Each key press the display names goes to the keyboard buffer as it gave
// it (or through the controller, with the releases and shift keys a window
// tells in their places among the presses); a press it cannot name (the
// window closed) reads as Escape. Pause halts the program, and the key
// after it only ends the halt, as the PC's BIOS had it: that key is never
// buffered. A window closed during a pause ends it too, and still reads as
// Escape, so the program ends as usual.
void Machine::take_key_press(const HostEvents &e) {
    size_t change = 0;
    const auto changes_up_to = [&](size_t presses) {
        for (; change < e.key_changes.size() && e.key_changes[change].after <= presses; change++)
            key_change(e.key_changes[change]);
    };
    for (size_t i = 0; i < e.keys.size(); i++) {
        changes_up_to(i);
        const uint16_t code = e.keys[i];
        if (code == kKeyPause) pausing_ = true;   // Pause again during a pause: still halted
        else if (pausing_) pausing_ = false;
        else host_key(code, e.tells_releases);
    }
    changes_up_to(e.keys.size());
    if (e.key && e.keys.empty()) {
        pausing_ = false;
        host_key(kKeyEscape);
    }
}

// The program halted: no access, so no emulated time, no refresh and no
// recorded frame, on either clock (the real one leaves the halt out of its
// count), until a key ends it. The display is looked at every 10 ms of the
// host's time; a break still ends the program, and F10 still starts or
// stops a recording (which then begins with the picture after the pause).
// The halt never holds the entry lock while it sleeps: another thread of
// the program, or an exit handler run on another thread (a library's, as
// Xlib's exit was), may come in meanwhile. One that comes to the halt
// itself waits it out; one that puts the adapter away ends it.
void Machine::pause_until_key() {
    if (in_pause_) {
        while (pausing_ && !shut_down_) nap_unlocked();
        return;
    }
    in_pause_ = true;
    clock_->hold();
    display_->paused(true);
    live_.set_paused(true);
    while (pausing_) {
        update_live_figures();
        if (const int sig = pending_break()) act_on_break(sig);
        nap_unlocked();   // a signal cuts it short
        if (shut_down_) {
            in_pause_ = false;
            return;
        }
        if (const int sig = pending_break()) act_on_break(sig);
        const HostEvents e = display_->poll();
        take_key_press(e);
        if (e.toggle_recording) toggle_key_recording();
        if (e.brk) act_on_break(SIGINT);
    }
    live_.set_paused(false);
    display_->paused(false);
    clock_->resume();
    in_pause_ = false;
}

void Machine::nap_unlocked() {
    asleep_++;
    if (entry_lock_) entry_lock_->unlock();
    host_nap_ns(10 * 1000 * 1000);
    if (entry_lock_) entry_lock_->lock();
    asleep_--;
}

// A key is waiting: in the keyboard buffer, half-read by getch, or in the
// host's own input (a terminal's), where it stays until it is read.
bool Machine::key_waiting() {
    return pending_scan_ >= 0 || !keys_.empty() || (display_ && display_->key_waiting());
}

// Returns with a key in the buffer. A key in the host's input is read from
// there now; otherwise the wait is a run of key polls, paced as kbhit's.
void Machine::wait_for_key() {
    while (keys_.empty()) {
        uint16_t code;
        if (display_ && display_->take_waiting_key(code)) {
            host_key(code);
            if (!keys_.empty()) return;
        }
        access();
        host_events();
        interrupt_point();
        if (const uint64_t until = pacing_.after_key_wait(!keys_.empty(), timing_.frame_start(next_refresh_)))
            sleep_towards(until);
    }
}

// A program that reads keys away gets VGA_KEY_AFTER's next one as many
// refreshes after the last was read (at least one), so a headless run of a
// program that waits for several keys goes on.
void Machine::key_read() {
    if (settings_.key_after && !key_after_at_ && keys_.empty())
        key_after_at_ = refreshes_ + std::max<uint64_t>(1, *settings_.key_after);
}

// A recording into a new file in the format of VGA_RECORD_FORMAT (checked
// when the adapter started), beside any VGA_RECORD one.
void Machine::toggle_key_recording() {
    const uint64_t t = clock_->now();
    if (key_recorder_) {
        stop_key_recording(t, false);
        return;
    }
    // The one stopped before is complete by now (a press or two later); if
    // not, its completion is waited for here.
    key_recorder_finishing_.reset();
    const RecordingFormat *format = find_recording_format(settings_.record_format);
    if (!format) return;
    std::string error;
    const std::string path = fresh_recording_path(program_invocation_short_name, format->name, settings_.host.tmpdir, error);
    if (path.empty()) {
        std::fprintf(stderr, "vga: recording not started: %s\n", error.c_str());
        return;
    }
    RecordOptions options;
    options.exact_rate = settings_.record_exact_rate;
    options.start = t;
    key_recorder_ = recording_for(format->open(path, options), *clock_, false);
    if (!key_recorder_) return;
    recorded_ = true;
    key_recording_path_ = path;
    monitor_.set_key_recorder(key_recorder_.get());
    std::fprintf(stderr, "vga: recording to %s (F10 stops it)\n", path.c_str());
}

// Stopped while the program runs (`wait` false), the file is completed on
// the recording's own thread, which says when it is saved: the encoder's
// last frames and the container's last writes are not the program's time.
void Machine::stop_key_recording(uint64_t t, bool wait) {
    if (!key_recorder_) return;
    monitor_.set_key_recorder(nullptr);
    frames_dropped_ += key_recorder_->dropped();
    const std::string path = key_recording_path_;
    auto saved = [path](bool whole) {
        if (whole) std::fprintf(stderr, "vga: recording saved to %s\n", path.c_str());
    };
    if (wait) {
        saved(key_recorder_->finish(t));
        key_recorder_.reset();
        return;
    }
    key_recorder_->finish_without_waiting(t, saved);
    key_recorder_finishing_ = std::move(key_recorder_);
}

uint64_t Machine::recorded_frames_dropped() const {
    return frames_dropped_ + (recorder_ ? recorder_->dropped() : 0) + (key_recorder_ ? key_recorder_->dropped() : 0);
}

// Gives the host core back, waking once a refresh on the way (when its
// picture is whole) so the picture reaches the display on time. The entry
// lock is let go meanwhile: another thread may use the machine while this
// one sleeps, and it is looked at afresh on each wake.
//
// A wake later than `target` is held there, or at `same_until` where the
// sleep woke early for an edge (by the margin): a status read sleeps only
// through time in which every poll would have read what it read
// (wait_pacing.h), so the read gives the state of the moment the program
// would have polled next (a wake late past the margin's end meets the edge
// as it happens, and polls no margin's worth after it), and the emulated clock goes on from that moment,
// not from past the edge the program waits for (a wake the host made late
// can then never turn a wait's first loop into a wait for the next retrace,
// nor step over a line's blank); a delay lasts what it asked for, and a wait
// for a key ends at the refresh that brings keys. The time held back is the
// scheduler latency's, not the program's.
void Machine::sleep_towards(uint64_t target, uint64_t same_until) {
    // The thread's next access begins no turn of its pace: it slept.
    turn_pace_.forget();
    const uint64_t hold_at = std::max(target, same_until);
    for (uint64_t t = clock_->now(); t < target; t = clock_->now()) {
        // In mode 0x13 the wake is when the picture becomes whole, so that
        // it is handed over then, on time and not in the last stretch before
        // the retrace; the refreshes that began meanwhile are counted then.
        const uint64_t on_the_way =
            showing() && scan_.whole_at() > t ? scan_.whole_at() : timing_.frame_start(next_refresh_);
        uint64_t wake = std::min(target, on_the_way);
        wake = std::min(wake, next_interrupt_after(std::max(t, timer_seen_)));
        if (host_time_taken_ns_) mark_taken_time();
        asleep_++;
        if (entry_lock_) entry_lock_->unlock();
        clock_->sleep_until(wake);
        if (entry_lock_) entry_lock_->lock();
        asleep_--;
        uint64_t woke = clock_->now();
        // The margin covers the host's own lateness, all of it.
        pacing_.woke(wake, woke);
        // A late wake is held at its sleep's end below: the program's work
        // after it is measured from here, not from before the sleep.
        if (work_mark_ >= 0 && work_mark_thread_ == std::this_thread::get_id()) work_mark_ = host_time_taken_ns_();
        woke = std::min(woke, hold_at);
        // A racing program's long turns after the sleep are measured from
        // the kernel's figure as it stands now.
        if (host_time_taken_ns_ && turn_thread_ == std::this_thread::get_id() && pacing_.races_the_beam(woke))
            turn_mark_ = host_time_taken_ns_();
        catch_up(woke);
        timer_interrupts(woke);
        // The wake's own work (the refresh's picture handed over at its
        // start, the figures) is the host's time too: a wake late past
        // `hold_at`, or carried past it by that work, goes on from there.
        if (clock_->now() > hold_at) hold_clock_at(hold_at);
        if (const int sig = pending_break()) act_on_break(sig);
        interrupt_point();
    }
}

// The emulated clock goes back to `t`, or to the latest time an access has
// seen (another thread's, while this one slept) where that is later. From
// the clock as it is now: the time the access itself has taken since its
// tick is the host's too (a thread taken off the processor at the kernel's
// figure's read, say), and is held back with the rest.
uint64_t Machine::hold_clock_at(uint64_t t) {
    const uint64_t now = clock_->now(), to = std::max(t, latest_seen_);
    if (now <= to) return now;
    clock_->hold_back(now - to);
    held_back_ += now - to;
    return clock_->now();
}

// At the first read of a run of polls, or before a sleep: the run-queue
// delay of the calling thread as the host counts it, at the start of its
// wait, or later in it once the figure is watched again (run_queue_watch.h).
void Machine::mark_taken_time() {
    const std::thread::id me = std::this_thread::get_id();
    if (!marked() || taken_mark_thread_ != me) {
        taken_mark_thread_ = me;
        taken_mark_ = figure_watch_.look_at_wait(latest_seen_) ? host_time_taken_ns_() : kNotLooked;
    } else if (taken_mark_ == kNotLooked && figure_watch_.look_within_wait(latest_seen_)) {
        taken_mark_ = host_time_taken_ns_();
    } else {
        return;
    }
    if (taken_mark_ >= 0) figure_watch_.looked(taken_mark_, latest_seen_);
}

uint8_t Machine::read_port(uint16_t port) {
    const bool status = port == kInputStatusPort;
    const bool polling = status && poll_run_thread_ == std::this_thread::get_id();
    const AccessKind kind = status ? AccessKind::StatusRead : AccessKind::Read;
    uint64_t t = access(kind);
    uint8_t v = read_device(port, t);
    while (const uint64_t until = pacing_.after_read(port, v, t)) {
        sleep_towards(until, pacing_.same_until());
        t = access(kind);
        v = read_device(port, t);
    }
    // A read that found the retrace ends the wait for it: what the program
    // does next is its own work, of which only the host's taking across a
    // retrace is held back (hold_late_work), until a read that finds none
    // begins the next run of polls. A run's first read
    // marks the host's figure (run_queue_watch.h), so that a poll the host
    // holds off can be measured against it.
    if (status && (v & kRetraceBit)) poll_run_thread_ = std::thread::id();
    if (status && host_time_taken_ns_) {
        if (v & kRetraceBit) {
            // The read that ends a wait (a clear poll before it) marks the
            // figure for the program's work after it, while the host is
            // watched.
            if (polling) {
                work_mark_thread_ = std::this_thread::get_id();
                work_mark_ = figure_watch_.look_within_wait(latest_seen_) ? host_time_taken_ns_() : kNotLooked;
            }
            taken_mark_ = kInRetrace;
        } else if (!marked() || taken_mark_thread_ != std::this_thread::get_id()) mark_taken_time();
    }
    return v;
}

// A read of the status port is also a step of the program's retrace wait.
uint8_t Machine::read_device(uint16_t port, uint64_t t) {
    const uint64_t seen = status_.retraces_seen();
    const uint8_t v = ports_.read(port, t);
    if (!ports_.claimed(port)) unemulated_ports_.note(port, false);
    if (port == kInputStatusPort) {
        waits_.status_read(t, status_.retraces_seen() != seen);
        vga_.attribute.reset_flip_flop();
    }
    return v;
}

void Machine::write_port(uint16_t port, uint8_t value) {
    const uint64_t t = access(AccessKind::Write);
    pacing_.after_other();
    ports_.write(port, value, t);
    if (!ports_.claimed(port)) unemulated_ports_.note(port, true);
    if (times_the_beam(port)) follow_timing(t);
    if (publishes_window_) publish_window();
}

uint8_t Machine::in(uint16_t port) {
    const uint8_t v = read_port(port);
    log(TraceEvent::In, port, v);
    return v;
}

void Machine::out(uint16_t port, uint8_t value) {
    write_port(port, value);
    log(TraceEvent::Out, port, value);
}

// The misc output's clock, the sequencer's dot clock and character width,
// and the CRTC's totals and sync time the beam.
bool Machine::times_the_beam(uint16_t port) {
    return port == 0x3C2 || port == 0x3C5 || port == 0x3D5 || port == 0x3B5;
}

// A new timing takes effect at the next refresh, whose start stays where it
// was; the sync after it may move.
void Machine::follow_timing(uint64_t t) {
    timing_.follow(frame_shape(vga_), t);
    next_sync_ = timing_.next_retrace_start(std::max(t, latest_seen_));
    change_at_ = 0;   // the edges found were the old timing's
}

// The hooks of a program compiled with them learn how the window reaches
// the planes now (dos/video_hooks.h).
void Machine::publish_window() {
    set_window_planar(!vga_.planes.direct());
    uint8_t *plain = vga_.planes.plain_store_cells();
    set_window_plain_store(plain, vga_.sequencer.map_mask());
    set_window_unchanged_loads_store(!plain && vga_.graphics.read_mode() == 0);
}

uint8_t Machine::video_read(uint32_t linear) {
    return vga_.planes.in_window(linear) ? vga_.planes.read(linear) : kFloatingBus;
}

void Machine::video_write(uint32_t linear, uint8_t value) {
    if (vga_.planes.in_window(linear)) vga_.planes.write(linear, value);
}

void Machine::in_block(uint16_t port, uint8_t *dst, size_t n) {
    for (size_t i = 0; i < n; i++) dst[i] = read_port(port);
    log(TraceEvent::InBlock, port, (uint32_t)n);
}

void Machine::out_block(uint16_t port, const uint8_t *src, size_t n) {
    for (size_t i = 0; i < n; i++) write_port(port, src[i]);
    log(TraceEvent::OutBlock, port, (uint32_t)n);
}

void Machine::int10(VgaRegs &regs) {
    CpuRegs r = CpuRegs::from(regs);
    interrupt(0x10, r);
    r.to(regs);
}

// A request the adapter does not serve leaves the registers as they came.
bool Machine::interrupt(uint8_t number, CpuRegs &regs) {
    access();
    if (number == 0x10) log(TraceEvent::Bios, regs.ax(), regs.bh());
    const CpuRegs asked = regs;
    const bool was_shown = showing();
    BiosOutcome o;
    switch (number) {
    case 0x10:
        pacing_.after_other();
        // A text mode's registers and colours go in with the mode set: the
        // refresh the beam is in shows the picture being left, made whole
        // before it.
        if (regs.ah() == 0x00 && was_shown && text_mode(regs.al() & 0x7F)) complete_scan();
        // A service on the text screen DOS left finds its registers and
        // font there first.
        if (regs.ah() != 0x00) bios_.power_on_text();
        o = bios_.serve(regs);
        break;
    case 0x16:
        o = keyboard(regs);
        break;
    case 0x21:
        pacing_.after_other();
        if (regs.ah() == 0x2C || regs.ah() == 0x2A) o = time_of_day_.dos(regs, clock_->now());
        else o = dos_services(regs);
        break;
    case 0x1A:
        pacing_.after_other();
        // A read right after a read that found the same count (this call's
        // own bus cycle between them) waits for the next tick, as a read of
        // the count in memory does.
        if (regs.ah() == 0x00 && !clock_->real()) {
            const uint64_t t = clock_->now();
            const bool again = time_read_access_ + 1 == accesses_ && time_read_bytes_ == kByInterrupt &&
                               time_read_ticks_ == time_of_day_.ticks(t);
            if (again) {
                clock_->advance_to(time_of_day_.next_tick_time(t));
                catch_up(clock_->now());
            }
        }
        o = time_of_day_.bios(regs, clock_->now());
        if (regs.ah() == 0x00) {
            time_read_access_ = accesses_;
            time_read_bytes_ = kByInterrupt;
            time_read_ticks_ = (uint32_t)regs.cx() << 16 | regs.dx();
        }
        note_time_of_day(clock_->now());
        break;
    case 0x33:
        pacing_.after_other();
        o = mouse_.serve(regs);
        if (o.served && (asked.ax() == 0x0000 || asked.ax() == 0x0021) && display_) display_->mouse_used();
        // The handler's calls go to the thread that installs it.
        if (o.served && (asked.ax() == 0x000C || asked.ax() == 0x0014)) deliver_interrupts_to_this_thread();
        tell_mouse_cursor();
        break;
    case 0x11:   // the equipment word, as the data area has it
    case 0x12: { // the conventional memory in KiB
        pacing_.after_other();
        const uint8_t *d = conventional_memory() + bda::kBase + (number == 0x11 ? bda::kEquipment : bda::kMemoryKiB);
        regs.set_ax((uint16_t)(d[0] | d[1] << 8));
        break;
    }
    default:
        pacing_.after_other();
        o.served = false;
        break;
    }
    if (!o.served) {
        regs = asked;
        unserved_.record(number, asked, o.why);
        return false;
    }
    if (number == 0x10) follow_timing(clock_->now());
    if (publishes_window_) publish_window();
    if (o.mode_switched) mode_switched(was_shown);
    if (o.drew_text) text_drawn();
    if (!o.console.empty()) to_console(o.console, o.console_error);
    if (o.ends_program) std::exit(o.exit_status);
    return true;
}

// The keyboard BIOS sees what kbhit sees: a key waiting in the host's input
// is read into the buffer first. A look is a key poll, and like kbhit it
// never waits; a read waits for a key.
BiosOutcome Machine::keyboard(CpuRegs &regs) {
    if (regs.ah() == 0x02 || regs.ah() == 0x12) {   // the shift flags, as the data area has them
        pacing_.after_other();
        const uint8_t *flags = conventional_memory() + bda::kBase + bda::kKeyboardFlags;
        regs.set_al(flags[0]);
        if (regs.ah() == 0x12) regs.set_ah(flags[1]);
        return BiosOutcome{};
    }
    uint16_t code;
    if (keys_.empty() && display_ && display_->take_waiting_key(code)) host_key(code);
    if (keys_.empty()) host_events();
    for (;;) {
        const size_t before = keys_.size();
        BiosOutcome o = keyboard_bios(regs, keys_);
        if (keys_.size() < before) key_read();
        if (!o.wants_key) {
            pacing_.after_other();
            const bool look = regs.ah() == 0x01 || regs.ah() == 0x11;
            if (look && (regs.flags & CpuRegs::kZero)) idle_key_poll();
            return o;
        }
        wait_for_key();
    }
}

// What DOS prints: drawn on the screen as the BIOS's teletype output once
// the screen is shown and is the console (console_to_screen()); before that
// (a text screen not drawn on), or with the console elsewhere, to the
// host's standard output or error, where the program's own output goes,
// in order with it and at once.
void Machine::to_console(const std::string &text, bool error) {
    if (showing() && console_to_screen()) {
        for (const char c : text) bios_.console_out((uint8_t)c);
        return;
    }
    FILE *to = error ? stderr : stdout;
    std::fwrite(text.data(), 1, text.size(), to);
    std::fflush(to);
}

bool Machine::console_to_screen() const {
    switch (settings_.console) {
    case ConsoleOutput::Screen: return true;
    case ConsoleOutput::Host: return false;
    default: return settings_.host.stdout_terminal;
    }
}

void Machine::console_write(const char *text, size_t n) {
    access();
    pacing_.after_other();
    to_console(std::string(text, n), false);
    if (publishes_window_) publish_window();
}

// While the picture is shown a break waits for the next access, so that
// the shut-down completes the recording and puts the host back; in a text
// mode not drawn on there is neither a picture nor a terminal to give back,
// and a break ends the process at once. A text mode set begins a screen
// that is not drawn on: it is shown from the program's first drawing.
void Machine::mode_switched(bool was_shown) {
    waits_.forget();
    mouse_.mode_set(bios_.mode());
    tell_mouse_cursor();
    if (bios_.text()) {
        text_shown_ = false;
        watch_text_stores();
    }
    if (showing()) {
        monitor_.forget();
        set_host_held(true);
        if (!was_shown && display_) display_->enter_graphics();
    } else if (was_shown) {
        // The refresh the beam is in shows what it has of the picture, the
        // rest as video memory holds it now.
        complete_scan();
        if (recorder_) recorder_->pause(clock_->now());
        if (key_recorder_) key_recorder_->pause(clock_->now());
        if (display_) display_->leave_graphics();
        set_host_held(false);
    }
    follow_console();
}

// The program has drawn on the text screen: from now on it is shown as a
// graphics mode's picture is (the window, the recordings), from the next
// refresh the beam begins.
void Machine::show_text_screen() {
    text_shown_ = true;
    bios_.power_on_text();
    monitor_.forget();
    set_host_held(true);
    if (display_) display_->enter_graphics();
    follow_console();
    tell_mouse_cursor();
}

// The C library's standard output follows DOS's (dos/console_stream.h).
void Machine::follow_console() {
    if (publishes_window_) set_console_on_screen(!shut_down_ && console_on_screen());
}

void Machine::text_drawn() {
    if (!text_shown_ && bios_.text()) show_text_screen();
}

// Never waits: a loop that works between polls runs at the host's speed.
bool Machine::kbhit() {
    access();
    pacing_.after_other();
    if (!key_waiting()) host_events();
    const bool key = key_waiting();
    if (!key) idle_key_poll();
    return key;
}

// On the virtual clock, a key poll that found no key after one that found
// none, with no other access between: the video memory the program changed
// meanwhile is the work it did, a bus cycle a byte (unseen_work.h).
void Machine::idle_key_poll() {
    if (clock_->real()) return;
    const bool only_polls = idle_poll_access_ + 1 == accesses_;
    idle_poll_access_ = accesses_;
    if (!only_polls) {
        unseen_work_.forget();
        unseen_work_.changed_since_last(memory_, kVideoMemorySize);
        return;
    }
    const uint64_t changed = unseen_work_.changed_since_last(memory_, kVideoMemorySize);
    if (!changed) return;
    clock_->advance_to(clock_->now() + changed * kVirtualStep);
    catch_up(clock_->now());
}

int Machine::getch() {
    access();
    pacing_.after_other();
    if (pending_scan_ >= 0) {
        const int scan = pending_scan_;
        pending_scan_ = -1;
        return scan;
    }
    wait_for_key();
    const uint16_t code = keys_.pop();
    key_read();
    if ((code & 0xFF) == 0) {
        pending_scan_ = code >> 8;
        return 0;
    }
    return code & 0xFF;
}

void Machine::delay(uint32_t ms) { wait_until(clock_->now() + (uint64_t)ms * kDotClockHz / 1000); }

void Machine::halt() {
    const uint64_t now = clock_->now();
    uint64_t next = timer_.next_interrupt_after(now);
    if (rtc_taken()) next = std::min(next, rtc_.next_interrupt_after(now));
    wait_until(next == UINT64_MAX ? now + kDotClockHz / 1000 : next);   // a timer that raises none: a moment
}

void Machine::wait_until(uint64_t target) {
    access();
    pacing_.after_other();
    while (clock_->now() < target) {
        if (clock_->real()) sleep_towards(target);
        else access();
        interrupt_point();
    }
}

void Machine::note_time_of_day(uint64_t t) {
    const uint32_t ticks = time_of_day_.ticks(t);
    note_ticks(conventional_memory(), ticks, time_of_day_.midnight());
}

// A read of a byte of the count (0x46C..0x46F) that has already been read
// since the last bus cycle, the count the same: the program reads the count
// over and over, waiting on it. (A count read a byte or a word at a time
// reads each part once a round.)
bool Machine::time_read_again(uintptr_t linear, uint32_t ticks) {
    const uint8_t byte = (uint8_t)(1u << (linear - (bda::kBase + bda::kTicks)));
    const bool this_round = time_read_access_ == accesses_ && time_read_ticks_ == ticks;
    const bool again = this_round && (time_read_bytes_ & byte);
    time_read_access_ = accesses_;
    time_read_ticks_ = ticks;
    time_read_bytes_ = this_round && !again ? (uint8_t)(time_read_bytes_ | byte) : byte;
    return again;
}

void Machine::low_memory_read(uintptr_t linear) {
    uint64_t t = clock_->now();
    const bool count = linear >= bda::kBase + bda::kTicks && linear < bda::kBase + bda::kTicks + 4;
    if (count && !clock_->real() && time_read_again(linear, time_of_day_.ticks(t))) {
        clock_->advance_to(time_of_day_.next_tick_time(t));
        t = clock_->now();
        catch_up(t);
        time_read_ticks_ = time_of_day_.ticks(t);
    }
    note_time_of_day(t);
}

std::optional<NoKeyUntil> Machine::no_key_until() const {
    if (has_key() || shut_down_ || !clock_->real()) return std::nullopt;
    const int64_t at = clock_->host_ns(timing_.frame_start(next_refresh_));
    return NoKeyUntil{next_refresh_, at, clock_->host_ns(timing_.frame_start(next_refresh_ + 1)) - at};
}

void Machine::act_on_break(int sig) {
    if (sig == SIGINT && program_takes_breaks()) {
        break_taken();
        pausing_ = false;   // as any key, a break ends the Pause key's halt
        raise_break_interrupts();
        return;
    }
    shutdown();
    die_by_signal(sig);
}

void Machine::end_by_break() {
    shutdown();
    die_by_signal(SIGINT);
}

void Machine::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    follow_console();
    const uint64_t t = clock_->now();
    if (showing())
        complete_scan();
    monitor_.detach();
    if (recorder_) {
        recorder_->finish(t);
        frames_dropped_ += recorder_->dropped();
    }
    recorder_.reset();
    stop_key_recording(t, true);
    key_recorder_finishing_.reset();
    if (display_ && showing()) display_->leave_graphics();
    set_emergency_display(nullptr);
    display_.reset();
    set_host_held(false);
    if (settings_.stats)
        figures_.print(RunCounts{t, refreshes_, status_.retraces_seen(), monitor_.frames_presented(),
                                 unserved_.describe(), status_.retraces_seen_late(), held_back_, recorded_,
                                 frames_dropped_});
}

}  // namespace vga
