#pragma once
// Counting semaphores: PlatformSemaphore over a POSIX semaphore, created with
// count 0 (a wait spins briefly before it sleeps), and Semaphore, the owning
// object other systems allocate.
#include <semaphore.h>

class PlatformSemaphore
{
public:
    PlatformSemaphore() : m_Created(false) {}
    PlatformSemaphore(const PlatformSemaphore&) = delete;
    PlatformSemaphore& operator=(const PlatformSemaphore&) = delete;

    void Create();
    void Release();
    // Blocks without time-out.
    void WaitForSignal();
    // For tests and polling: takes a pending signal if there is one.
    bool TryWaitForSignal();
    void Signal();
    // Drops every pending signal: the count is 0 again.
    void Reset();

private:
    sem_t m_Semaphore;
    bool m_Created;
};

class Semaphore
{
public:
    Semaphore() { m_Semaphore.Create(); }
    ~Semaphore() { m_Semaphore.Release(); }

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    void WaitForSignal() { m_Semaphore.WaitForSignal(); }
    bool TryWaitForSignal() { return m_Semaphore.TryWaitForSignal(); }
    void Signal() { m_Semaphore.Signal(); }
    void Reset() { m_Semaphore.Reset(); }

private:
    PlatformSemaphore m_Semaphore;
};
