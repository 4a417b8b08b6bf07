#pragma once
// PhysicsRaycaster and Physics2DRaycaster: hits of 3D and 2D colliders along the event camera's ray
// through the pointer. A positive maxHits casts into a reused buffer; 0 (or a negative value from
// data, which could size no buffer) takes every hit in a new array.
#include "Managed/UI/EventSystems/RaycasterBase.h"
#include "Runtime/Mono/ManagedApi/Physics2DModule/Physics2D.h"
#include "Runtime/Mono/ManagedApi/PhysicsModule/Physics.h"

namespace OrvixEngine::EventSystems
{
struct PhysicsRaycaster : RaycasterBase
{
    Camera* m_EventCamera;
    int32_t m_LayerMask;
    int32_t m_MaxHits;
    int32_t m_HitBufferSize;
    ManagedArray<RaycastHit>* m_Hits;

    static KestromClass* ManagedClass();
    void Construct();

    Camera* get_eventCamera();
    int32_t get_depth();
    int32_t get_effectiveLayerMask();
    int32_t get_layerMask() { return m_LayerMask; }
    void set_layerMask(int32_t value) { m_LayerMask = value; }
    int32_t get_maxHits() { return m_MaxHits; }
    void set_maxHits(int32_t value) { m_MaxHits = value; }
    bool ComputeRayAndClipDistance(PointerEventInfo* eventData, Ray* ray, float* clipDistance);
    void Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results);

protected:
    // The hit limit as a cast uses it: a negative stored value counts as no limit.
    int32_t HitLimit() const { return m_MaxHits > 0 ? m_MaxHits : 0; }
};

struct Physics2DRaycaster : PhysicsRaycaster
{
    ManagedArray<RaycastHit2D>* m_Hits2D;

    static KestromClass* ManagedClass();
    void Construct() { PhysicsRaycaster::Construct(); }
    void Raycast(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results);
};
} // namespace OrvixEngine::EventSystems
