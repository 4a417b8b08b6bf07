// The engine exception's record and constructors.
#include "Runtime/Mono/ManagedApi/CoreModule/OrvixException.h"

#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
KestromClass* OrvixException::ManagedClass()
{
    typedef void (OrvixException::*Plain)();
    typedef void (OrvixException::*WithMessage)(KestromString*);
    static KestromClass* s_Class =
        ManagedClassDefinition<OrvixException>(CoreModuleImage(), "OrvixEngine", "OrvixException",
                                               KestromCorlib().exceptionClass)
            .Method<static_cast<Plain>(&OrvixException::Construct)>(".ctor")
            .Method<static_cast<WithMessage>(&OrvixException::Construct)>(".ctor")
            .Method<&OrvixException::get_HResult>("get_HResult")
            .Done();
    return s_Class;
}

OrvixException* OrvixException::New()
{
    auto* exception = static_cast<OrvixException*>(KestromAllocateObject(ManagedClass()));
    exception->Construct();
    return exception;
}

OrvixException* OrvixException::New(KestromString* message)
{
    auto* exception = static_cast<OrvixException*>(KestromAllocateObject(ManagedClass()));
    exception->Construct(message);
    return exception;
}

void OrvixException::Construct()
{
    Construct(KestromStringFromUTF8("An engine operation failed."));
}

void OrvixException::Construct(KestromString* message)
{
    _message = message;
    _HResult = kHResult;
}

namespace
{
const KestromImageRegistrar s_OrvixExceptionRegistrar([] { OrvixException::ManagedClass(); });
} // namespace
} // namespace OrvixEngine
