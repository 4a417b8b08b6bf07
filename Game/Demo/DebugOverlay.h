#pragma once
// DebugOverlay: in its OnGUI draws "frame N" (the player's frame count) at the top left of the
// screen with a style of its own (size 20, yellow), made on the first GUI call.
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"

struct DebugOverlay : OrvixEngine::MonoBehaviour
{
    OrvixEngine::GUIStyle* m_Style;

    static KestromClass* ManagedClass();
    void OnGUI();
};
