// POSIX semaphores in the shape the engine expects of its platform semaphore.
#include "Runtime/Core/Threads/Semaphore.h"

#include <cerrno>

#include "Runtime/Core/Threads/AtomicOps.h"

static const int kSpinCount = 100;

void PlatformSemaphore::Create()
{
    sem_init(&m_Semaphore, 0, 0);
    m_Created = true;
}

void PlatformSemaphore::Release()
{
    if (!m_Created)
        return;
    sem_destroy(&m_Semaphore);
    m_Created = false;
}

void PlatformSemaphore::WaitForSignal()
{
    // A signal often follows within microseconds (hand-offs between two threads):
    // a short spin on the user-space check saves the sleep and the wake-up call.
    for (int i = 0; i < kSpinCount; ++i)
    {
        if (sem_trywait(&m_Semaphore) == 0)
            return;
        ProcessorYieldHint();
    }
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

bool PlatformSemaphore::TryWaitForSignal()
{
    int result;
    while ((result = sem_trywait(&m_Semaphore)) != 0 && errno == EINTR)
    {
    }
    return result == 0;
}

void PlatformSemaphore::Signal()
{
    sem_post(&m_Semaphore);
}

// Draining in place rather than destroying and recreating: a thread already
// blocked on the semaphore keeps waiting on a valid object.
void PlatformSemaphore::Reset()
{
    while (TryWaitForSignal())
    {
    }
}
