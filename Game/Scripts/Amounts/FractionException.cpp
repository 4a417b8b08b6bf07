// The fraction exception's record.
#include "Game/Scripts/Amounts/FractionException.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// The runtime's exception class is the parent, so a handler for that class catches this one too.
// The struct's fields mirror the parent's layout and are not registered again here.
KestromClass* FractionException::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<FractionException>(GameImage(), "", "FractionException", KestromCorlib().exceptionClass)
            .Method<&FractionException::Construct>(".ctor")
            .Done();
    return s_Class;
}

FractionException* FractionException::New(KestromString* message)
{
    auto* exception = static_cast<FractionException*>(KestromAllocateObject(ManagedClass()));
    exception->Construct(message);
    return exception;
}

// The text becomes a managed string before the raise, so a caller may pass the c_str() of a
// temporary, as Fraction::NearestAllowed does.
void FractionException::Throw(const char* message)
{
    KestromThrow(New(KestromStringFromUTF8(message)));
}

namespace
{
const KestromImageRegistrar s_FractionExceptionRegistrar([] { FractionException::ManagedClass(); });
} // namespace
