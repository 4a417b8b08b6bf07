#pragma once
// OrvixEngine.GUILayoutUtility: one layout tree (a LayoutCache) per behaviour and per window. The
// layout pass of each GUI run records a fresh tree; its end measures and places it; the run's
// other events read the rectangles back from the same tree.
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutGroup.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedTypes.h"
#include "StandIns/Kestrom/KestromThreading.h"

namespace OrvixEngine
{
struct LayoutCache : KestromObject
{
    GUILayoutGroup* topLevel;
    KestromStack* layoutGroups;
    GUILayoutGroup* windows;

    static KestromClass* ManagedClass();
    static LayoutCache* New();
    void Construct();
};

struct GUILayoutUtility
{
    static KestromClass* ManagedClass();

    static Rect Internal_GetWindowRect(int32_t windowID);
    static void Internal_MoveWindow(int32_t windowID, Rect rect);

    static LayoutCache* SelectIDList(int32_t id, bool isWindow);
    static void Begin(int32_t instanceID);
    static void BeginWindow(int32_t windowID, GUIStyle* style, ManagedArray<GUILayoutOption*>* options);
    static void Layout();
    static void LayoutFromEditorWindow();
    static void LayoutFreeGroup(GUILayoutGroup* group);
    static void LayoutSingleGroup(GUILayoutGroup* group);
    static GUIStyle* get_spaceStyle();

    static LayoutCache* get_current();
};
} // namespace OrvixEngine
