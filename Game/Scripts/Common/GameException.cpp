// The game exception's record.
#include "Game/Scripts/Common/GameException.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

// Registers an exception class derived from the corlib's exception class and raises it from native
// code. Throw makes a managed string of the text, New allocates and fills the object, and
// KestromThrow raises it. Both constructors are registered as ".ctor" and differ in their
// parameters.
KestromClass* GameException::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GameException>(GameImage(), "", "GameException", KestromCorlib().exceptionClass)
            .Method<&GameException::Construct>(".ctor")
            .Method<&GameException::ConstructWithInner>(".ctor")
            .Done();
    return s_Class;
}

GameException* GameException::New(KestromString* message, KestromObject* innerException)
{
    // ManagedClass() builds the record on demand, so New does not depend on the registrar's
    // callback having run.
    auto* exception = static_cast<GameException*>(KestromAllocateObject(ManagedClass()));
    exception->ConstructWithInner(message, innerException);
    return exception;
}

void GameException::Throw(const char* message)
{
    KestromThrow(New(KestromStringFromUTF8(message)));
}

namespace
{
const KestromImageRegistrar s_GameExceptionRegistrar([] { GameException::ManagedClass(); });
} // namespace
