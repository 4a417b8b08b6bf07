#pragma once
// One drawn rope segment: a two-point line from a joint's anchor on its own body to the connected
// anchor on the connected body, kept in place every frame.
#include "Runtime/Mono/ManagedApi/CoreModule/Renderer.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Joint2D.h"

struct RopeLine : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GameObject* from;
    OrvixEngine::GameObject* to;
    int32_t sortingLayerID;
    int32_t sortingOrder;
    OrvixEngine::AnchoredJoint2D* joint;
    OrvixEngine::GameObject* lineObject;
    OrvixEngine::LineRenderer* line;

    static const char* const kLineObjectName;
    static KestromClass* ManagedClass();

    void Attach(OrvixEngine::AnchoredJoint2D* newJoint, OrvixEngine::Material* material);
    void Release();
    void Update();
    void OnDestroy() { Release(); }

private:
    void PlaceEnds();
};
