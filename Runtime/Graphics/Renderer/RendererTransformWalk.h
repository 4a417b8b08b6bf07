#pragma once
// For renderer transform-update callbacks: each renderer component of one type on the game objects
// of a run of changed transforms, with its transform.
#include <cstdint>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformHierarchy.h"

template <class RendererType, class Visit>
void ForEachRendererOfTransforms(const TransformElement* transforms, uint32_t count, Visit visit)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->m_Transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvix::Component* component = gameObject->GetComponentAt(c);
            if (component != nullptr && component->GetTypeRecord() == RendererType::GetClassTypeRecord())
                visit(*static_cast<RendererType*>(component), *transform);
        }
    }
}
