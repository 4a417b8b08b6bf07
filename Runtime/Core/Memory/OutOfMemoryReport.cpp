// The out-of-memory report: what failed, where, and how full every allocator is.
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// Builds one text from the failed request and, when a 32 KiB scratch buffer can be had, a line of
// used, peak and reserved bytes for the allocators, then sends it to the console and the log.
// Without the scratch buffer, a 512-byte stack buffer carries the request details alone. A
// thread-local flag cuts a nested report on the same thread down to the headline on the console.
static const char kOutOfMemoryHeadline[] = "Could not allocate memory: System out of memory!\n";

// The report allocates and logs; a failure while doing so must not report again and recurse.
static thread_local bool t_ReportingOutOfMemory;

static void PrintAndLog(const char* text)
{
    PrintConsole("%s", text);
    LogMessage(text, 0, "", __LINE__, kLogModeOutOfMemory);
}

void MemoryManager::ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    if (t_ReportingOutOfMemory)
    {
        PrintConsole("%s", kOutOfMemoryHeadline);
        return;
    }
    t_ReportingOutOfMemory = true;

    const size_t kReportBufferSize = 32768;
    char stackBuffer[512];
    char* heapBuffer = static_cast<char*>(
        Allocate(kReportBufferSize, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    char* text = heapBuffer != nullptr ? heapBuffer : stackBuffer;
    const size_t capacity = heapBuffer != nullptr ? kReportBufferSize : sizeof(stackBuffer);

    const int written = snprintf(text, capacity,
                                 "Could not allocate memory: System out of memory!\nTrying to allocate: %zuB with %zu "
                                 "alignment. MemoryLabel: %s\nAllocation happend at: Line:%d in %s\n",
                                 size, alignment, GetMemoryLabelName(label), line, file != nullptr ? file : "");
    // snprintf returns the length it wanted, so a result at or above the capacity means the text
    // was cut, say 600 characters against the 512-byte stack buffer. The fixed headline then
    // replaces it.
    if (written < 0 || static_cast<size_t>(written) >= capacity)
    {
        PrintConsole("%s", kOutOfMemoryHeadline);
        LogMessage(kOutOfMemoryHeadline, 0, "", __LINE__, kLogModeOutOfMemory);
    }
    else if (heapBuffer == nullptr)
        PrintAndLog(text);
    else
    {
        size_t length = static_cast<size_t>(written);
        static const char kOverview[] = "Memory overview\n\n";
        // The title has 17 characters and is copied with its terminator, so 18 free bytes are
        // needed. The length leaves the terminator out, so the next entry overwrites it.
        if (capacity - length > sizeof(kOverview) - 1)
        {
            memcpy(text + length, kOverview, sizeof(kOverview));
            length += sizeof(kOverview) - 1;
            for (int i = 0; i < m_NumAllocators; ++i)
            {
                const BaseAllocator* allocator = m_Allocators[i];
                char entry[256];
                const int entryLength = snprintf(
                    entry, sizeof(entry), "[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->GetName(),
                    allocator->GetUsedBytes(), allocator->GetPeakUsedBytes(), allocator->GetReservedBytes());
                if (entryLength < 0 || entryLength > 255)
                    continue;
                // Strictly less than the capacity, which leaves room for the terminator; the
                // entries that fitted are still reported.
                if (length + static_cast<size_t>(entryLength) >= capacity)
                    break;
                memcpy(text + length, entry, static_cast<size_t>(entryLength) + 1);
                length += static_cast<size_t>(entryLength);
            }
        }
        PrintAndLog(text);
    }
    if (heapBuffer != nullptr)
        Deallocate(heapBuffer, kMemTempAlloc);
    t_ReportingOutOfMemory = false;
}
