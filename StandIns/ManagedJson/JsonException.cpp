/*
 * Defines the managed exception class on first use and raises it with the given message; Throw
 * does not return, so callers such as the binary reader need no code after it.
 */
#include "StandIns/ManagedJson/JsonException.h"

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/ManagedJson/JsonImage.h"

KestromClass* JsonSerializationException::ManagedClass()
{
    static KestromClass* s_Class =
        KestromDefineClass(JsonImage(), kJsonNamespace, "JsonSerializationException", KestromCorlib().exceptionClass);
    return s_Class;
}

void JsonSerializationException::Throw(const char* message)
{
    KestromThrow(KestromNewException(ManagedClass(), message));
}

namespace
{
const KestromImageRegistrar s_JsonExceptionRegistrar([] { JsonSerializationException::ManagedClass(); });
} // namespace
