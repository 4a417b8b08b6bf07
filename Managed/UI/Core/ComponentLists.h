#pragma once
// The package's component queries into pooled lists: the components of one class or interface on
// a game object (or its parents), in the engine's order. Every list goes back with ReleaseComponents.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::UI
{
// The components of the class (or implementing the interface) on the game object; inactive ones
// kept.
ManagedList<Component>* GetComponentsOf(GameObject* gameObject, KestromClass* type);
// The components of the class on the game object and its parents, nearest first; those on inactive
// game objects left out.
ManagedList<Component>* GetComponentsInParentsOf(GameObject* gameObject, KestromClass* type);
void ReleaseComponents(ManagedList<Component>* list);
// A behaviour counts while it is active and enabled; any other component always.
bool IsActiveComponent(Component* component);
} // namespace OrvixEngine::UI
