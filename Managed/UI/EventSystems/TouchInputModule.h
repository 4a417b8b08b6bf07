#pragma once
// TouchInputModule: the older touch-only module; without touch support the left mouse button acts
// as one touch. It sends no navigation events.
#include "Managed/UI/EventSystems/PointerInputModuleBase.h"

namespace OrvixEngine::EventSystems
{
struct TouchInputModule : PointerInputModuleBase
{
    Vector2 m_PreviousMousePosition;
    Vector2 m_MousePosition;
    bool m_ForceModuleActive;

    static KestromClass* ManagedClass();
    void Construct() { PointerInputModuleBase::Construct(); }

    bool get_forceModuleActive() { return m_ForceModuleActive; }
    void set_forceModuleActive(bool value) { m_ForceModuleActive = value; }
    bool UseFakeInput();
    void UpdateState();
    bool IsSupported();
    bool ShouldActivate();
    void Process();
    void Deactivate() { ClearSelection(); }
    // Whether the mouse stands in for touches, then the left mouse record (faked) or each pointer
    // record as a "[id, record]" pair.
    KestromString* ToString();

private:
    void FakeTouches();
};
} // namespace OrvixEngine::EventSystems
