/*
 * Describes to the runtime a class whose constructor throws, and offers New, which allocates an
 * object and leaves through that exception before it can return it.
 */
#include "Game/Scripts/Pieces/UnavailableService.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

const char* const UnavailableService::kMessage = "This service is not available on this build";

KestromClass* UnavailableService::ManagedClass()
{
    // The constructor is registered as well, so construction through the class's metadata meets
    // the same exception as New.
    static KestromClass* s_Class =
        ManagedClassDefinition<UnavailableService>(GameImage(), "", "UnavailableService", nullptr)
            .Method<&UnavailableService::Construct>(".ctor")
            .Done();
    return s_Class;
}

UnavailableService* UnavailableService::New()
{
    auto* service = static_cast<UnavailableService*>(KestromAllocateObject(ManagedClass()));
    service->Construct();
    return service;
}

// Touches no field before throwing, so a failed construction leaves no state behind.
void UnavailableService::Construct()
{
    KestromThrowCorlib("Exception", kMessage);
}

namespace
{
const KestromImageRegistrar s_UnavailableServiceRegistrar([] { UnavailableService::ManagedClass(); });
} // namespace
