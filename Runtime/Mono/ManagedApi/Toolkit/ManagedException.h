#pragma once
// System.Exception as its fields lie, for managed code that makes one to log rather than to throw:
// "new Exception(message, inner)".
#include <cstdint>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromLayout.h"

struct ManagedSystemException : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static KestromClass* ManagedClass() { return KestromCorlib().exceptionClass; }
    static ManagedSystemException* New(const char* message, KestromObject* innerException)
    {
        auto* exception =
            static_cast<ManagedSystemException*>(KestromNewException(KestromCorlib().exceptionClass, message));
        exception->_innerException = innerException;
        return exception;
    }
};
static_assert(sizeof(ManagedSystemException) == kKestromExceptionSize, "laid out as System.Exception");
