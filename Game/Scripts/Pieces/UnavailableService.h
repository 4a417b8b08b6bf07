#pragma once
// A service that cannot be had on this build: making one always fails with the class library's
// exception, so a caller that reaches for it learns so at once instead of getting a silent stand-in.
#include "StandIns/Kestrom/KestromLayout.h"

struct UnavailableService : KestromObject
{
    static const char* const kMessage;

    static KestromClass* ManagedClass();
    // Throws; never answers.
    static UnavailableService* New();
    void Construct();
};
