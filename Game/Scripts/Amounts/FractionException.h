#pragma once
// The game's exception for an invalid fractional amount: a message and nothing else.
#include <cstdint>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLayout.h"

struct FractionException : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static KestromClass* ManagedClass();
    static FractionException* New(KestromString* message);
    void Construct(KestromString* message) { _message = message; }
    // Raises a new one with the UTF-8 message.
    [[noreturn]] static void Throw(const char* message);
};
static_assert(sizeof(FractionException) == kKestromExceptionSize, "laid out as System.Exception");
