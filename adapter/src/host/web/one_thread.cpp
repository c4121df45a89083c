// A page has one thread, the program's: a signal to another thread (an
// emulated interrupt's, dos/interrupt_delivery.cpp) has no thread to reach,
// and the program's own thread is never signalled this way.
#include <pthread.h>

#include <cerrno>

extern "C" int pthread_kill(pthread_t, int) { return ESRCH; }
