// The thread that brings the timer's interrupts (and the host's keys) to a
// program that takes them while it runs no access of the adapter's: a busy
// loop on a counter its handler moves.
//
// On the real clock it wakes at each interrupt's time on the host's clock.
// On the virtual clock, where time moves only by accesses, a program whose
// thread has run for kIdleMs of processor time with no access (outside its
// handlers) is waiting for the interrupt: time moves on to the next one.
#ifndef VGA_DOS_INTERRUPT_TIMER_H
#define VGA_DOS_INTERRUPT_TIMER_H

namespace vga {

constexpr int kIdleMs = 2;

// Started when the program first takes a hardware interrupt's vector.
void interrupt_timer_wanted();
// At exit, with the entry lock held: the thread touches the machine no
// more.
void stop_interrupt_timer();

}  // namespace vga

#endif
