#pragma once

#include <pthread.h>

namespace tonewell::gl
{
// A recursive mutex whose holder inherits the priority of a thread waiting for it, so a
// render thread blocked on the message thread's short hold does not wait behind lower
// priority work. Lockable (lock, try_lock, unlock) for std::lock_guard.
class InheritingMutex
{
public:
    InheritingMutex()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init (&attributes);
        pthread_mutexattr_settype (&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setprotocol (&attributes, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init (&mutex, &attributes);
        pthread_mutexattr_destroy (&attributes);
    }
    ~InheritingMutex() { pthread_mutex_destroy (&mutex); }
    InheritingMutex (const InheritingMutex&) = delete;
    InheritingMutex& operator= (const InheritingMutex&) = delete;

    void lock() { pthread_mutex_lock (&mutex); }
    bool try_lock() { return pthread_mutex_trylock (&mutex) == 0; }
    void unlock() { pthread_mutex_unlock (&mutex); }

private:
    pthread_mutex_t mutex;
};
} // namespace tonewell::gl
