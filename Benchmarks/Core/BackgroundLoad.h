#pragma once
// The load shapes the job benchmarks run beside: one CPU-bound loop pinned to
// each processor this process may use, at normal or at the lowest priority (a
// phone's background apps), started before the timed loop and stopped after it.
#include <atomic>
#include <thread>
#include <vector>

enum BackgroundLoadKind
{
    kLoadQuiet = 0,
    kLoadNice0 = 1,
    kLoadNice19 = 2,
};

class BackgroundLoad
{
public:
    // Returns once every loop runs at its priority.
    explicit BackgroundLoad(BackgroundLoadKind kind);
    ~BackgroundLoad();

    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

private:
    std::vector<std::thread> m_Loops;
    std::atomic<bool> m_Stop{false};
    std::atomic<int> m_Started{0};
};
