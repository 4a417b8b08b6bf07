#pragma once
// The game's one way to pointer and back-key input: an input service registered once and found here,
// so the pause menu can lock input as a whole and the source of input can be swapped. The calls go
// through the interface, so any object that implements it serves.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"

struct IInputService : KestromObject
{
    static KestromClass* ManagedClass();

    // The operations, in interface order: the lock (every pointer query answers false while it is
    // set), the primary pointer went down, the secondary went down, the primary went up, the primary
    // is held, a back key exists, the back key went down, whether pieces take drag inputs.
    bool IsLocked() { return false; }
    void SetLocked(bool) {}
    bool PointerDown() { return false; }
    bool SecondaryDown() { return false; }
    bool PointerUp() { return false; }
    bool PointerHeld() { return false; }
    bool BackAvailable() { return false; }
    bool BackRequested() { return false; }
    bool UsesDragInputs() { return false; }

    // The same through the interface, on any implementation.
    static bool IsLockedOf(KestromObject* service);
    static void SetLockedOf(KestromObject* service, bool locked);
    static bool PointerDownOf(KestromObject* service);
    static bool PointerUpOf(KestromObject* service);
    static bool PointerHeldOf(KestromObject* service);
    static bool BackRequestedOf(KestromObject* service);
    static bool UsesDragInputsOf(KestromObject* service);
};

// Where the service is registered. The registration survives scene loads and is never cleared.
struct InputAccess
{
    static const char* const kMissingMessage;
    static const char* const kReplacedMessage;

    static KestromClass* ManagedClass();
    // Before any registration: one error logged, null.
    static KestromObject* get_Instance();
    // A second registration logs an error and wins.
    static void set_Instance(KestromObject* service);
    // Tests only: back to no registration (the game never unregisters).
    static void ResetForTests();
};
