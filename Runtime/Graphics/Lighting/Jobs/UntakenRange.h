// A job block's items that no thread has taken yet, as one word: the thread running the block takes
// them from the front a stretch at a time, and a thread that has run out of blocks cuts the back off
// the largest remainder; each is one exchange of the word.
#pragma once

#include <atomic>
#include <cstdint>

// [low word, high word) of the items.
inline uint64_t PackUntaken(int32_t first, int32_t end)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(first)) |
           (static_cast<uint64_t>(static_cast<uint32_t>(end)) << 32);
}
inline int32_t UntakenFirst(uint64_t untaken)
{
    return static_cast<int32_t>(static_cast<uint32_t>(untaken));
}
inline int32_t UntakenEnd(uint64_t untaken)
{
    return static_cast<int32_t>(static_cast<uint32_t>(untaken >> 32));
}

// Takes at most `stretch` items off the front into [first, stop); false when none are left.
inline bool TakeUntakenFront(std::atomic<uint64_t>& untaken, int32_t stretch, int32_t& first, int32_t& stop)
{
    uint64_t value = untaken.load();
    for (;;)
    {
        first = UntakenFirst(value);
        const int32_t end = UntakenEnd(value);
        if (first >= end)
            return false;
        stop = end - first > stretch ? first + stretch : end;
        if (untaken.compare_exchange_weak(value, PackUntaken(stop, end)))
            return true;
    }
}

// The share (any record with an `m_Untaken` word) with the most untaken items, at least `atLeast`,
// among those considered; `seen` is its word as read.
template <typename Share> struct LargestUntaken
{
    explicit LargestUntaken(int32_t atLeast) : most(atLeast - 1) {}
    void Consider(Share& share)
    {
        const uint64_t untaken = share.m_Untaken.load();
        if (UntakenEnd(untaken) - UntakenFirst(untaken) > most)
        {
            victim = &share;
            seen = untaken;
            most = UntakenEnd(untaken) - UntakenFirst(untaken);
        }
    }
    // Cuts the back half off the victim's items into [cut, end); false when another thread changed
    // them since they were read.
    bool CutBackHalf(int32_t& cut, int32_t& end)
    {
        const int32_t first = UntakenFirst(seen);
        end = UntakenEnd(seen);
        cut = first + (end - first) / 2;
        return victim->m_Untaken.compare_exchange_strong(seen, PackUntaken(first, cut));
    }

    Share* victim = nullptr;
    uint64_t seen = 0;
    int32_t most;
};
