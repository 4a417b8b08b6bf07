/*
 * Builds the runtime class records of the two exception types and registers them with the game
 * image. Each record is made on the first ManagedClass call and reused after that. GameErrorA sits
 * directly on the class library's exception, while GameErrorB sits on GameException and borrows
 * its constructor.
 */
#include "Game/Scripts/Pieces/GameErrors.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* GameErrorA::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GameErrorA>(GameImage(), "", "GameErrorA", KestromCorlib().exceptionClass)
            .Method<&GameErrorA::Construct>(".ctor")
            .Method<&GameErrorA::ConstructWithMessage>(".ctor")
            .Done();
    return s_Class;
}

KestromClass* GameErrorB::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GameErrorB>(GameImage(), "", "GameErrorB", ManagedClassOf<GameException>())
            .Method<&GameException::Construct>(".ctor")
            .Done();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_GameErrorsRegistrar(
    []
    {
        GameErrorA::ManagedClass();
        GameErrorB::ManagedClass();
    });
} // namespace
