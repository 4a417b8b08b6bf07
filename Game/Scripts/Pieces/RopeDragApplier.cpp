/*
 * Lets a caller that knows just the game object switch on the drags a rope gives its held body, by
 * passing ApplyDrag on to the RopeBase beside it.
 */
#include "Game/Scripts/Pieces/RopeDragApplier.h"

#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Pieces/RopeBase.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

KestromClass* RopeDragApplier::ManagedClass()
{
    static KestromClass* s_Class = ManagedClassDefinition<RopeDragApplier>(GameImage(), "", "RopeDragApplier",
                                                                           ManagedClassOf<OrvixEngine::MonoBehaviour>())
                                       .Method<&RopeDragApplier::ApplyDrag>("ApplyDrag")
                                       .Done();
    return s_Class;
}

void RopeDragApplier::ApplyDrag()
{
    // An object without a rope is ignored. Repeated calls are harmless, as ApplyDragB returns once
    // the drags are saved.
    if (RopeBase* rope = get_gameObject()->GetComponent<RopeBase>())
        rope->ApplyDragB();
}

namespace
{
const KestromImageRegistrar s_RopeDragApplierRegistrar([] { RopeDragApplier::ManagedClass(); });
} // namespace
