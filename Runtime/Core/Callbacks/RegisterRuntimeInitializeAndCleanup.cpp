// Static table of start-up hooks. It is filled before main and before the memory
// manager exists, so it never allocates (except to save it in tests).
#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"

namespace
{
struct RuntimeInitializeEntry
{
    int32_t order;
    void* userData;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction initialize;
    RegisterRuntimeInitializeAndCleanup::CallbackFunction cleanup;
    bool done;
};
} // namespace

// Constant-initialised: registrations from any translation unit's static
// initialisers find it ready.
static RuntimeInitializeEntry s_Entries[RegisterRuntimeInitializeAndCleanup::kMaxEntries];
static int32_t s_EntryCount = 0;

RegisterRuntimeInitializeAndCleanup::RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize,
                                                                         CallbackFunction cleanup, int32_t order,
                                                                         void* userData)
{
    Register(initialize, cleanup, order, userData);
}

void RegisterRuntimeInitializeAndCleanup::Register(CallbackFunction initialize, CallbackFunction cleanup, int32_t order,
                                                   void* userData)
{
    if (s_EntryCount >= kMaxEntries)
    {
        char message[160];
        snprintf(message, sizeof(message),
                 "RegisterRuntimeInitializeAndCleanup::Register has reached the limit %d MaxLimit %d", s_EntryCount,
                 static_cast<int>(kMaxEntries));
        ErrorString(message);
        exit(-1);
    }
    RuntimeInitializeEntry& entry = s_Entries[s_EntryCount++];
    entry.order = order;
    entry.userData = userData;
    entry.initialize = initialize;
    entry.cleanup = cleanup;
    entry.done = false;
}

// Insertion sort: at most 500 entries, no allocation, and equal orders keep their
// registration order.
static void SortEntriesByOrder()
{
    for (int32_t i = 1; i < s_EntryCount; ++i)
    {
        const RuntimeInitializeEntry entry = s_Entries[i];
        int32_t j = i;
        for (; j > 0 && s_Entries[j - 1].order > entry.order; --j)
            s_Entries[j] = s_Entries[j - 1];
        s_Entries[j] = entry;
    }
}

void RegisterRuntimeInitializeAndCleanup::ExecuteInitializations()
{
    SortEntriesByOrder();
    // The count is read again after every call: entries registered by an
    // initialise function run in this same walk.
    for (int32_t i = 0; i < s_EntryCount; ++i)
    {
        RuntimeInitializeEntry& entry = s_Entries[i];
        if (entry.initialize == nullptr || entry.done)
            continue;
        // Marked before the call, so that a nested run never starts it twice.
        entry.done = true;
        entry.initialize(entry.userData);
    }
}

void RegisterRuntimeInitializeAndCleanup::ExecuteCleanup()
{
    for (int32_t i = s_EntryCount - 1; i >= 0; --i)
    {
        if (s_Entries[i].cleanup != nullptr)
            s_Entries[i].cleanup(s_Entries[i].userData);
        // The core can start again in the same process (the player run twice, a benchmark repeated):
        // what was cleaned up must be initialised again then.
        s_Entries[i].done = false;
    }
}

int32_t RegisterRuntimeInitializeAndCleanup::GetEntryCount()
{
    return s_EntryCount;
}

RuntimeInitializeTestScope::RuntimeInitializeTestScope()
    : m_Saved(new RuntimeInitializeEntry[RegisterRuntimeInitializeAndCleanup::kMaxEntries]), m_SavedCount(s_EntryCount)
{
    memcpy(m_Saved, s_Entries, sizeof(s_Entries));
    memset(s_Entries, 0, sizeof(s_Entries));
    s_EntryCount = 0;
}

RuntimeInitializeTestScope::~RuntimeInitializeTestScope()
{
    RuntimeInitializeEntry* saved = static_cast<RuntimeInitializeEntry*>(m_Saved);
    memcpy(s_Entries, saved, sizeof(s_Entries));
    s_EntryCount = m_SavedCount;
    delete[] saved;
}
