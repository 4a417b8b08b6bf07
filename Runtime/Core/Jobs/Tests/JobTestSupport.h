#pragma once
// Test fixtures for the job system: a whole job system sized by a processor
// count override and torn down after each test, and small job functions.
#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Platform/PlatformQueries.h"

class JobSystemTest : public ::testing::Test
{
protected:
    // The main queue gets processorCount - 1 workers (at least 1).
    void StartJobSystem(int processorCount)
    {
        SetProcessorCountOverride(processorCount);
        InitializeJobSystem();
    }
    void TearDown() override
    {
        CleanupJobSystem();
        SetProcessorCountOverride(0);
    }
};

inline void CountJob(void* counter)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

inline void CountForEachJob(void* counter, unsigned)
{
    static_cast<std::atomic<int>*>(counter)->fetch_add(1);
}

inline bool SameThread(pthread_t a, pthread_t b)
{
    return pthread_equal(a, b) != 0;
}
