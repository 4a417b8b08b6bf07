#pragma once
// ToggleGroup: makes its registered toggles exclusive: turning one on turns the others off, and
// unless switching off is allowed the last toggle that is on stays on.
#include "Managed/UI/EventSystems/UIComponentBehaviour.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedList.h"

namespace OrvixEngine::UI
{
struct Toggle;

struct ToggleGroup : EventSystems::UIComponentBehaviour
{
    bool m_AllowSwitchOff;
    ManagedList<Toggle>* m_Toggles;

    static KestromClass* DeclaredClass();
    static KestromClass* ManagedClass();
    void Construct();

    bool get_allowSwitchOff() { return m_AllowSwitchOff; }
    void set_allowSwitchOff(bool value) { m_AllowSwitchOff = value; }
    // Registration order, no duplicates.
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Every other registered toggle goes off (each raising its event); an unregistered or null
    // toggle raises the argument error and switches nothing.
    void NotifyToggleOn(Toggle* toggle);
    bool AnyTogglesOn();
    // The registered toggles that are on, in list order.
    ManagedList<Toggle>* ActiveToggles();
    // Even where switching off is not allowed; the flag is restored.
    void SetAllTogglesOff();
};
} // namespace OrvixEngine::UI
