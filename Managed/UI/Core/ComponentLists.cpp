/*
 * Answers component queries with lists from a shared pool: a list is taken, filled by the game
 * object and handed to the caller, who holds it until ReleaseComponents puts it back.
 */
#include "Managed/UI/Core/ComponentLists.h"

#include "Runtime/Mono/ManagedApi/CoreModule/UICollections.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedCast.h"

namespace OrvixEngine::UI
{
namespace
{
// Must draw from the same pool, that of Component*, to which ReleaseComponents returns the list.
ManagedList<Component>* TakeList()
{
    return static_cast<ManagedList<Component>*>(SharedListPool<Component*>::Get());
}
} // namespace

ManagedList<Component>* GetComponentsOf(GameObject* gameObject, KestromClass* type)
{
    ManagedList<Component>* list = TakeList();
    gameObject->GetComponentsInternal(TypeOfClass(type), false, false, true, false, list);
    return list;
}

ManagedList<Component>* GetComponentsInParentsOf(GameObject* gameObject, KestromClass* type)
{
    ManagedList<Component>* list = TakeList();
    // The last three flags are the opposite of those in GetComponentsOf.
    gameObject->GetComponentsInternal(TypeOfClass(type), false, true, false, true, list);
    return list;
}

void ReleaseComponents(ManagedList<Component>* list)
{
    SharedListPool<Component*>::Release(list);
}

bool IsActiveComponent(Component* component)
{
    // The cast gives null for a component that is no Behaviour; having no enabled state, it counts
    // as active.
    if (Behaviour* behaviour = ManagedAs<Behaviour>(component))
        return behaviour->get_isActiveAndEnabled();
    return true;
}
} // namespace OrvixEngine::UI
