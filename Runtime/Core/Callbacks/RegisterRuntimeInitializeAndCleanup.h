#pragma once
// The process-wide registry of start-up and shutdown hooks. Static initialisers
// only announce work here; the core start runs the initialise functions sorted
// by order and the core shutdown runs the clean-ups in reverse.
#include <cstdint>

class RegisterRuntimeInitializeAndCleanup
{
public:
    typedef void (*CallbackFunction)(void* userData);

    enum
    {
        kMaxEntries = 500
    };

    // Declared as a static object by its clients; registers and holds no state.
    RegisterRuntimeInitializeAndCleanup(CallbackFunction initialize, CallbackFunction cleanup, int32_t order = 0,
                                        void* userData = nullptr);

    // Ends the process with status -1 when the table is full.
    static void Register(CallbackFunction initialize, CallbackFunction cleanup, int32_t order, void* userData);
    // Sorts by order, then runs every initialise function not yet run, including
    // those registered meanwhile.
    static void ExecuteInitializations();
    // Every clean-up function in reverse table order, whether or not its
    // initialise function ran; the next ExecuteInitializations runs every entry again.
    static void ExecuteCleanup();

    static int32_t GetEntryCount();
};

// Tests: gives the registry an empty table for the scope's lifetime and puts the
// process's own entries back afterwards.
class RuntimeInitializeTestScope
{
public:
    RuntimeInitializeTestScope();
    ~RuntimeInitializeTestScope();
    RuntimeInitializeTestScope(const RuntimeInitializeTestScope&) = delete;
    RuntimeInitializeTestScope& operator=(const RuntimeInitializeTestScope&) = delete;

private:
    void* m_Saved;
    int32_t m_SavedCount;
};
