#pragma once
// OrvixEngine.OrvixException: what the engine raises where its state does not allow an operation.
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
// System.Exception's fields, which it adds nothing to.
struct OrvixException : KestromObject
{
    KestromString* m_Message;
    KestromObject* m_StackTrace;
    KestromObject* m_InnerException;
    static KestromClass* ManagedClass();
};
static_assert(sizeof(OrvixException) == kKestromExceptionSize, "laid out as System.Exception");
} // namespace OrvixEngine
