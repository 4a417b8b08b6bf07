#pragma once
// The game's general exception (content, localisation, animation cues, interpolation): a message,
// optionally with the exception that caused it.
#include <cstdint>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLayout.h"

struct GameException : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static KestromClass* ManagedClass();
    static GameException* New(KestromString* message, KestromObject* innerException = nullptr);
    void Construct(KestromString* message) { _message = message; }
    void ConstructWithInner(KestromString* message, KestromObject* innerException)
    {
        _message = message;
        _innerException = innerException;
    }
    [[noreturn]] static void Throw(const char* message);
};
static_assert(sizeof(GameException) == kKestromExceptionSize, "laid out as System.Exception");
