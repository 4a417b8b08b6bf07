/*
 * Removes its own game object when the engine reports a press on it.
 */
#include "Game/Demo/Tappable.h"

#include "Game/Demo/DemoImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

using namespace OrvixEngine;

KestromClass* Tappable::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<Tappable>(DemoImage(), "", "Tappable", ManagedClassOf<MonoBehaviour>())
            .Method<&Tappable::OnMousePress>("OnMousePress")
            .Done();
    return s_Class;
}

void Tappable::OnMousePress()
{
    // Passing the game object, not this component, takes the renderer, collider and any other
    // components with it.
    Object::Destroy(get_gameObject());
}

namespace
{
const KestromImageRegistrar s_TappableRegistrar([] { Tappable::ManagedClass(); });
} // namespace
