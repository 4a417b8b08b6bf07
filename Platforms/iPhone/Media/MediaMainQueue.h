#pragma once
// Work the media code posts to the main thread (key-loading completion, seek completion, callbacks
// from other threads). The player's frame drains it; tests drain it themselves.
#include <functional>

void PostToMediaMainQueue(std::function<void()> work);
// Runs everything posted so far, including work posted while draining; returns how many ran.
int DrainMediaMainQueue();
// Whether the calling thread is the one that drains the queue (the first to drain, or set here).
bool IsMediaMainThread();
void SetMediaMainThreadToCurrent();
