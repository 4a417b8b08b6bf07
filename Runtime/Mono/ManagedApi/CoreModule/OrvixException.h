#pragma once
// OrvixEngine.OrvixException: what the engine raises where its state does not allow an operation.
// Built by either of its ordinary constructors it reports the HResult -2147467261 (0x80004003).
#include <cstdint>

#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine
{
// System.Exception's fields, which it adds nothing to.
struct OrvixException : KestromObject
{
    KestromString* _message;
    KestromString* _stackTraceString;
    KestromObject* _innerException;
    int32_t _HResult;

    static constexpr int32_t kHResult = -2147467261;
    static KestromClass* ManagedClass();

    // new OrvixException() and new OrvixException(message).
    static OrvixException* New();
    static OrvixException* New(KestromString* message);
    void Construct();
    void Construct(KestromString* message);
    int32_t get_HResult() const { return _HResult; }
};
static_assert(sizeof(OrvixException) == kKestromExceptionSize, "laid out as System.Exception");
} // namespace OrvixEngine
