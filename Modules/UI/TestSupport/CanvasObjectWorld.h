#pragma once
// Tests and benchmarks of canvases on real game objects: a game object world with the rect
// transform, behaviour and canvas classes, and game objects with rect transforms in it.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

// The world's message table gets `registerCallbacks` (may be null) before the classes initialise.
inline GameObjectWorld* NewCanvasObjectWorld(void (*registerCallbacks)())
{
    return new GameObjectWorld({&kCanvasGroupChangedMessage}, registerCallbacks, &RegisterRectTransformClass,
                               &RegisterBehaviourClass, &RegisterCanvasClass, &RegisterCanvasGroupClass,
                               &RegisterCanvasRendererClass);
}

// An active game object with a rect transform under the parent's.
inline GameObject* NewRectGameObject(const char* name, GameObject* parent = nullptr)
{
    GameObject* gameObject = NewObject<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    UI::RectTransform* rect = NewObject<UI::RectTransform>();
    rect->SetDefaultValues();
    gameObject->AddComponentInternal(rect);
    if (parent != nullptr)
        rect->SetParent(GameObjectWorld::TransformOf(parent), Transform::kLocalPositionStays);
    gameObject->Activate();
    return gameObject;
}

template <class T> T* AddCanvasComponent(GameObject& gameObject)
{
    return static_cast<T*>(AddComponent(gameObject, T::GetClassTypeRecord(), nullptr));
}
