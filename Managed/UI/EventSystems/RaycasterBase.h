#pragma once
// RaycasterBase and RaycasterRegistry: a raycaster appends what lies under a pointer to a list of
// hits; every enabled raycaster is registered, in order of enabling, for the event system to call.
#include <limits>

#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

namespace OrvixEngine::EventSystems
{
struct RaycasterBase : UIComponentBehaviour
{
    // Declared first: hit records name their raycaster (ManagedDeclaredRecord).
    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();

    // Virtual, in slot order.
    void Raycast(PointerEventInfo*, ManagedValueList<RaycastResult>*) {}
    Camera* get_eventCamera() { return nullptr; }
    int32_t get_priority() { return 0; }
    int32_t get_sortOrderPriority() { return std::numeric_limits<int32_t>::min(); }
    int32_t get_renderOrderPriority() { return std::numeric_limits<int32_t>::min(); }

    void OnEnable();
    void OnDisable();
    // One line: the game object, the event camera and the two priorities.
    KestromString* ToString();

    // Through the class's overrides.
    void RaycastVirtual(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results);
    Camera* EventCameraVirtual();
    int32_t SortOrderPriorityVirtual();
    int32_t RenderOrderPriorityVirtual();
};

struct RaycasterRegistry
{
    static KestromClass* ManagedClass();
    static void AddRaycaster(RaycasterBase* raycaster);
    static void RemoveRaycaster(RaycasterBase* raycaster);
    static ManagedList<RaycasterBase>* GetRaycasters();
};
} // namespace OrvixEngine::EventSystems
