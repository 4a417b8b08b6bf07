#pragma once
// Json.JsonSerializationException: a text or value the package cannot turn into the asked type.
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromException.h"

struct JsonSerializationException
{
    static KestromClass* ManagedClass();
    [[noreturn]] static void Throw(const char* message);
};
