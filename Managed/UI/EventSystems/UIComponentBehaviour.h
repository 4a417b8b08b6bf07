#pragma once
// UIComponentBehaviour: the base of the UI package's components. Derived classes override its
// life-cycle hooks (virtual in the record, so the engine's message reaches the override) and ask
// IsActive and IsDestroyed.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"

namespace OrvixEngine::EventSystems
{
struct UIComponentBehaviour : MonoBehaviour
{
    static KestromClass* ManagedClass();

    void Awake() {}
    void OnEnable() {}
    void Start() {}
    void OnDisable() {}
    void OnDestroy() {}
    bool IsActive() { return get_isActiveAndEnabled(); }
    void OnRectTransformDimensionsChange() {}
    void OnBeforeTransformParentChanged() {}
    void OnTransformParentChanged() {}
    void OnDidApplyAnimationProperties() {}
    void OnCanvasGroupChanged() {}
    void OnCanvasHierarchyChanged() {}
    // The native object is gone while this wrapper is still held.
    bool IsDestroyed() { return Object::op_Equality(this, nullptr); }

    // Virtual dispatch of the query, for callers that hold a derived component as this base.
    bool IsActiveVirtual();
};
} // namespace OrvixEngine::EventSystems
