// The destroy helper and the marked-object clean-up.
#include "Game/Scripts/Common/DestroyHelpers.h"

#include "Game/Scripts/Common/FrameTimeDisplay.h"
#include "Game/Scripts/Common/GameImage.h"
#include "Game/Scripts/Common/NullCheck.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"

KestromClass* DestroyHelper::ManagedClass()
{
    // Both forms are registered: DestroyTarget is called on an instance and forwards to the static
    // Destroy, so the two have the same effect.
    static KestromClass* s_Class = ManagedClassDefinition<DestroyHelper>(GameImage(), "", "DestroyHelper", nullptr)
                                       .Method<&DestroyHelper::DestroyTarget>("DestroyTarget")
                                       .Method<&DestroyHelper::Destroy>("Destroy")
                                       .Done();
    return s_Class;
}

DestroyHelper* DestroyHelper::New()
{
    return static_cast<DestroyHelper*>(KestromAllocateObject(ManagedClass()));
}

// Passes the target on untested, so null and already destroyed objects are left to the engine's
// own Destroy.
void DestroyHelper::Destroy(OrvixEngine::Object* target)
{
    OrvixEngine::Object::Destroy(target);
}

KestromClass* MarkedObjectCleaner::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<MarkedObjectCleaner>(GameImage(), "", "MarkedObjectCleaner",
                                                    ManagedClassOf<OrvixEngine::MonoBehaviour>())
            .Method<&MarkedObjectCleaner::DestroyUnlessMarked>("DestroyUnlessMarked")
            .Done();
    return s_Class;
}

// Destroys the whole object that carries the component, not just the component.
void MarkedObjectCleaner::DestroyUnlessMarked(OrvixEngine::Component* component)
{
    OrvixEngine::GameObject* object = NotNull(component)->get_gameObject();
    // The object is tested first, so a destroyed one is never asked for its components. The toggle
    // counts by its presence alone; the value it holds is not read.
    if (OrvixEngine::Object::op_Implicit(object) &&
        !OrvixEngine::Object::op_Implicit(object->GetComponent<FlagToggle>()))
        OrvixEngine::Object::Destroy(object);
}

namespace
{
const KestromImageRegistrar s_DestroyHelpersRegistrar(
    []
    {
        DestroyHelper::ManagedClass();
        MarkedObjectCleaner::ManagedClass();
    });
} // namespace
