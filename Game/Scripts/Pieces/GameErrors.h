#pragma once
// The two small exception types of the piece behaviours: one of the class library's kind, one of
// the game's own.
#include "Game/Scripts/Common/GameException.h"

struct GameErrorA : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static KestromClass* ManagedClass();
    void Construct() {}
    void ConstructWithMessage(KestromString* message) { _message = message; }
};
static_assert(sizeof(GameErrorA) == kKestromExceptionSize, "laid out as System.Exception");

struct GameErrorB : GameException
{
    static KestromClass* ManagedClass();
};
