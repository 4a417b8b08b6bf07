#pragma once
// The immediate-mode GUI module: runs the behaviours' OnGUI for every queued input event (front to
// back, until one uses it) and once per display per frame for the repaint (back to front), with a
// layout pass first for behaviours using the automatic layout; events the GUI used leave the queue.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Mono/Behaviours/IIMGUI.h"
#include "Runtime/Player/Input/InputEvent.h"

class GUIEventManager;

class IMGUIModule : public IIMGUI
{
public:
    IMGUIModule();
    ~IMGUIModule() override;

    bool DoBehaviourGUI(int32_t display, MonoBehaviour& behaviour, int32_t useLayout, ScriptingObjectPtr skin,
                        ScriptingMethodPtr onGUI, int32_t instanceID) override;
    void AddGUIBehaviour(BehaviourListNode& node) override;
    int32_t GetTargetDisplayMask(ScriptingClassPtr klass) override;

    // Once a frame: every queued event (but mouse moves) to the GUI; used ones leave the queue.
    void ProcessInputEvents(GUIEventManager& queue);
    // The repaint of one display, built from its latest event.
    void RepaintDisplay(int32_t display);
    // One event to the behaviours of its display; the event's type becomes 12 when the GUI used it.
    void Dispatch(InputEvent& event, bool repaint);

    int32_t GetGUIBehaviourCount() const;
    const InputEvent& GetDisplayEvent(int32_t display) const { return m_DisplayEvents[display]; }
    GUIObjectState* FindContainerState(int32_t instanceID);

private:
    struct SavedDisplay
    {
        int32_t keyboardControl = 0;
        int32_t keyboardFocusHere = 1;
        void* windows = nullptr;
        void* containerStates = nullptr;
        int32_t unused = -1;
    };
    struct DepthNode
    {
        int32_t depth;
        int32_t instanceID;
    };

    GUIObjectState& GetContainerState(int32_t instanceID);

    BehaviourListNode m_Behaviours;
    uint8_t m_MouseUsedLast = 0;
    std::vector<DepthNode> m_DepthList;
    InputEvent m_DisplayEvents[kGUIDisplayCount];
    SavedDisplay m_Saved[kGUIDisplayCount];
    std::unordered_map<int32_t, GUIObjectState> m_Containers;
};

// The module while it runs (between start-up and shutdown), else null.
IMGUIModule* GetIMGUIModule();
void CreateIMGUIModule();
void DestroyIMGUIModule();

// The next keyboard control among the containers in that direction (1 forward, -1 back); 0 for none.
int32_t FindNextKeyboardControl(const std::vector<const GUIObjectState*>& states, int32_t direction);
