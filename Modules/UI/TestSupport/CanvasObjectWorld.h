#pragma once
// Tests and benchmarks of canvases on real game objects: a game object world with the rect
// transform, behaviour and canvas classes, and game objects with rect transforms in it.
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasGroup.h"
#include "Modules/UI/CanvasQuadGeometry.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Graphics/Mesh/SharedGeometry.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/ComponentAddition.h"
#include "Runtime/Objects/Transforms/RectTransform.h"
#include "Runtime/Player/Loading/TestSupport/GameObjectWorld.h"

// The world's message table gets `registerCallbacks` (may be null) before the classes initialise;
// `extra` classes (cameras, say) register after the canvas ones.
template <class... Extra> GameObjectWorld* NewCanvasObjectWorld(void (*registerCallbacks)(), Extra... extra)
{
    return new GameObjectWorld({&kCanvasGroupChangedMessage, &kCanvasHierarchyChangedMessage}, registerCallbacks,
                               &RegisterRectTransformClass, &RegisterBehaviourClass, &RegisterCanvasClass,
                               &RegisterCanvasGroupClass, &RegisterCanvasRendererClass, extra...);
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

// A graphic under the parent: a 10 x 10 quad at (x, 0) drawn with material 5, or one quad per
// sub-mesh when subMeshes > 1. Materials count as live through the test's live function.
inline UI::CanvasRenderer* NewCanvasImage(GameObject* parent, float x, int32_t subMeshes = 1)
{
    GameObject* gameObject = NewRectGameObject("Image", parent);
    UI::CanvasRenderer* renderer = AddCanvasComponent<UI::CanvasRenderer>(*gameObject);
    SharedGeometry* geometry = UI::CreateCanvasQuadGeometry(subMeshes, x, 0, 10, 10, 20);
    if (subMeshes > 1)
    {
        geometry->m_SubMeshes.resize(size_t(subMeshes));
        for (int32_t s = 0; s < subMeshes; ++s)
        {
            SubMesh& sub = geometry->m_SubMeshes[size_t(s)];
            sub.firstByte = uint32_t(s) * 12u;
            sub.indexCount = 6;
            sub.firstVertex = uint32_t(s) * 4u;
            sub.vertexCount = 4;
        }
    }
    renderer->SetGeometry(geometry, MinMaxAABB(Vector3f(x, 0, 0), Vector3f(x + 10, 10, 0)), "Quad", 0);
    geometry->Release();
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(5, 0);
    return renderer;
}
