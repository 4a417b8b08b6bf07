#pragma once
// Game objects for audio tests and benchmarks: an active one with a transform, and a component made,
// configured, added and woken as a loaded scene's would be.
#include <vector>

#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"

// An active game object with a transform at `position`, remembered in `owned` for destruction.
inline GameObject& NewAudioTestObject(const char* name, const Vector3f& position, std::vector<GameObject*>& owned)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    static_cast<Transform*>(gameObject->GetTransformComponent())->SetPosition(position);
    owned.push_back(gameObject);
    return *gameObject;
}

template <class T, class Configure> T* AddAudioTestComponent(GameObject& gameObject, Configure configure)
{
    T* component = static_cast<T*>(
        Object::Produce(T::GetClassTypeRecord(), T::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    configure(*component);
    gameObject.AddComponentInternal(component);
    component->AwakeAfterLoad(0);
    return component;
}
