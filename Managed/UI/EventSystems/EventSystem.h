#pragma once
// EventSystem: turns input into UI events. The first enabled system is the current one; only it
// updates its input modules, picks the active one and lets it process. It holds the selection and
// raycasts a pointer through every registered raycaster, hits sorted into the order the modules use.
#include "Managed/UI/EventSystems/EventData.h"
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedValueList.h"

namespace OrvixEngine::EventSystems
{
struct EventSystem : UIComponentBehaviour
{
    ManagedList<InputModuleBase>* m_InputModules;
    InputModuleBase* m_ActiveInputModule;
    GameObject* m_InitialSelection;
    bool m_NavigationEnabled;
    int32_t m_DragThreshold;
    GameObject* m_SelectedObject;
    bool m_HasFocus;
    bool m_IsSelecting;
    UIEventData* m_SharedEventData;

    // Declared first: the event records name the system (ManagedDeclaredRecord).
    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    static EventSystem* get_current();
    static void set_current(EventSystem* value);
    // The enabled systems, in order of enabling.
    static ManagedList<EventSystem>* EventSystems();

    GameObject* get_selectedObject() { return m_SelectedObject; }
    GameObject* get_initialSelection() { return m_InitialSelection; }
    void set_initialSelection(GameObject* value) { m_InitialSelection = value; }
    bool get_navigationEnabled() { return m_NavigationEnabled; }
    void set_navigationEnabled(bool value) { m_NavigationEnabled = value; }
    int32_t get_dragThresholdPixels() { return m_DragThreshold; }
    void set_dragThresholdPixels(int32_t value) { m_DragThreshold = value; }
    InputModuleBase* get_activeInputModule() { return m_ActiveInputModule; }
    bool get_hasFocus() { return m_HasFocus; }
    bool get_isSelecting() { return m_IsSelecting; }
    GameObject* get_lastSelectedGameObject() { return nullptr; }

    void RefreshModules();
    void SetSelection(GameObject* selected, UIEventData* eventData);
    void SetSelection(GameObject* selected) { SetSelection(selected, GetSharedEventData()); }
    UIEventData* GetSharedEventData();
    void RaycastAll(PointerEventInfo* eventData, ManagedValueList<RaycastResult>* results);
    static int32_t CompareRaycastResults(RaycastResult lhs, RaycastResult rhs);
    bool IsPointerOverObject() { return IsPointerOverObject(-1); }
    bool IsPointerOverObject(int32_t pointerId);

    void OnEnable();
    void OnDisable();
    void OnApplicationFocus(bool hasFocus) { m_HasFocus = hasFocus; }
    void Update();
    // The selection, two empty lines, then the active module's own text.
    KestromString* ToString();

private:
    void SwitchInputModule(InputModuleBase* module);
};

// Sorts hits by CompareRaycastResults with a merge sort: a raycaster without a camera among
// cameras of two depths makes the order cyclic, which an introspective sort may run past the list
// on; a merge sort only ever reads inside it.
void SortRaycastResults(ManagedValueList<RaycastResult>* results);
} // namespace OrvixEngine::EventSystems
