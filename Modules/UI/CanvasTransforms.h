#pragma once
// What the canvas files share about transforms: a component's transform, the nearest registered
// canvas at or above a transform, and the components on the transforms a change system reports.
#include "Modules/UI/Canvas.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"

namespace UI
{
inline Transform* TransformOf(const Orvix::Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_object_cast<Transform>(gameObject->GetTransformComponent()) : nullptr;
}

template <class T> T* ComponentOn(const Transform* transform)
{
    const GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return gameObject != nullptr ? static_cast<T*>(gameObject->FindComponentOfType(T::GetClassTypeRecord())) : nullptr;
}

// The nearest registered canvas on the transform or above it.
inline Canvas* FindEnclosingCanvas(Transform* transform)
{
    for (Transform* t = transform; t != nullptr; t = t->GetParent())
    {
        Canvas* canvas = ComponentOn<Canvas>(t);
        if (canvas != nullptr && canvas->IsAddedToManager())
            return canvas;
    }
    return nullptr;
}

// Calls `visit` with the T on each transform changed for the system since it last asked.
template <class T, class Visit> void ForEachChangedComponent(TransformChangeDispatch::System system, Visit visit)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (dispatch == nullptr || system < 0)
        return;
    dynamic_array<TransformElement> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(system, changed);
    for (const TransformElement& element : changed)
        if (T* component = ComponentOn<T>(element.hierarchy->m_Transforms[element.index]))
            visit(*component);
}
} // namespace UI
