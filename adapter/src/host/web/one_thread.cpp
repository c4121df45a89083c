// A page has one thread, the program's: a signal to another thread (an
// emulated interrupt's, dos/interrupt_delivery.cpp) has no thread to reach,
// and the program's own thread is never signalled this way.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_kill(pthread_t, int) { return ESRCH; }

// Nor a clock of one thread's processor time: the interrupts' idle watch
// measures the program's work in its steps instead (program_steps.cpp).
extern "C" int pthread_getcpuclockid(pthread_t, clockid_t *) { return ENOENT; }
