#pragma once
// Tests and benchmarks that compare job results across worker counts: a job system with the given
// number of workers for the scope's lifetime, and none at all for 0 (the jobs then run at once).
#include "Runtime/Core/Jobs/JobSystem.h"

class JobWorkersTestScope
{
public:
    explicit JobWorkersTestScope(int workers) : m_Workers(workers)
    {
        if (m_Workers > 0)
            CreateJobSystem("Orvix Job System", "Worker Thread", m_Workers);
    }
    ~JobWorkersTestScope()
    {
        if (m_Workers > 0)
            DestroyJobSystem();
    }
    JobWorkersTestScope(const JobWorkersTestScope&) = delete;
    JobWorkersTestScope& operator=(const JobWorkersTestScope&) = delete;

private:
    int m_Workers;
};

// Runs the work without a job system (0) or on that many workers.
template <typename Work> void RunWithJobWorkers(int workers, Work work)
{
    JobWorkersTestScope scope(workers);
    work();
}
