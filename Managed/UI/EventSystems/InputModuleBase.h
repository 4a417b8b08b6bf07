#pragma once
// InputModuleBase: the base of every input module. It binds the module to the event system of its
// game object, reads input through an InputSource, and holds what all modules share: the first
// valid hit, a move vector's direction, and the hover walk sending enter and exit.
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/InputSource.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

namespace OrvixEngine::EventSystems
{
struct InputModuleBase : UIComponentBehaviour
{
    ManagedValueList<RaycastResult>* m_RaycastCache;
    MoveEventInfo* m_MoveEventInfo;
    EventSystem* m_EventSystem;
    UIEventData* m_SharedEventData;
    InputSource* m_InputOverride;
    InputSource* m_DefaultInputSource;

    // Declared first: event records name the active module (ManagedDeclaredRecord).
    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    EventSystem* get_eventSystem() { return m_EventSystem; }
    InputSource* get_inputSource();
    void set_inputOverride(InputSource* source) { m_InputOverride = source; }

    // Virtual, in slot order.
    void Process() {}
    MoveEventInfo* GetMoveEventInfo(float x, float y, float deadZone);
    UIEventData* GetSharedEventData();
    bool IsPointerOverObject(int32_t) { return false; }
    bool ShouldActivate() { return get_enabled() && get_gameObject()->get_activeInHierarchy(); }
    void Deactivate() {}
    void Activate() {}
    void UpdateState() {}
    bool IsSupported() { return true; }
    // The class's full name, as for any object; the pointer modules describe their records.
    KestromString* ToString();

    void OnEnable();
    void OnDisable();

    static RaycastResult FirstValidRaycast(ManagedValueList<RaycastResult>* candidates);
    static MoveDirection ClassifyMove(float x, float y) { return ClassifyMove(x, y, 0.6f); }
    static MoveDirection ClassifyMove(float x, float y, float deadZone);
    static GameObject* FindCommonAncestor(GameObject* a, GameObject* b);
    void UpdateHover(PointerEventInfo* data, GameObject* newTarget);
};
} // namespace OrvixEngine::EventSystems
