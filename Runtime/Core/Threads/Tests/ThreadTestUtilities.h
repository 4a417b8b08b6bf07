#pragma once
// Waiting helpers for threaded tests: wait for a condition another thread makes
// true, with a generous cap so that a broken primitive fails instead of hanging.
#include <ctime>

template <typename Condition> bool WaitUntil(Condition condition)
{
    // About 20 s in 1 ms steps; only reached when something is broken.
    for (int i = 0; i < 20000; ++i)
    {
        if (condition())
            return true;
        timespec interval = {0, 1000000};
        nanosleep(&interval, nullptr);
    }
    return condition();
}
