// The media main queue: a locked list swapped out and run by the draining thread.
#include "Platforms/iPhone/Media/MediaMainQueue.h"

#include <mutex>
#include <thread>
#include <vector>

namespace
{
std::mutex s_Mutex;
std::vector<std::function<void()>> s_Work;
std::thread::id s_MainThread = std::this_thread::get_id(); // the thread that ran static initialisers
} // namespace

void PostToMediaMainQueue(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_Work.push_back(std::move(work));
}

int DrainMediaMainQueue()
{
    int ran = 0;
    while (true)
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(s_Mutex);
            work.swap(s_Work);
        }
        if (work.empty())
            return ran;
        for (std::function<void()>& item : work)
        {
            item();
            ++ran;
        }
    }
}

bool IsMediaMainThread()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    return std::this_thread::get_id() == s_MainThread;
}

void SetMediaMainThreadToCurrent()
{
    std::lock_guard<std::mutex> lock(s_Mutex);
    s_MainThread = std::this_thread::get_id();
}
