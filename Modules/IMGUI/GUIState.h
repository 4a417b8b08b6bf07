#pragma once
// The per-display state of the immediate-mode GUI: what scripts change while their GUI code runs
// (tints, enabled, changed, the container being drawn), the event being processed, pixels per point
// and the clip stack; and the small stack of current displays the dispatcher pushes around GUI code.
#include <cstdint>
#include <string>
#include <vector>

#include "Modules/IMGUI/GUIClip.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Player/Input/InputEvent.h"

enum
{
    kGUIDisplayCount = 8,
    // Event types the GUI adds to the input queue's mouse kinds.
    kGUIEventKeyDown = 4,
    kGUIEventScrollWheel = 6,
    kGUIEventRepaint = 7,
    kGUIEventLayout = 8,
    kGUIEventIgnore = 11,
    kGUIEventUsed = 12,
};

// Shared by every display: whether hover states of styles are used.
struct GUIFlags
{
    int32_t word0 = 1;
    int32_t word1 = 0;
    uint8_t hoverEnabled = 1;
};

// The per-container record the managed GUI code and the keyboard-focus search use.
struct GUIObjectState
{
    int32_t passFlag = 0;
    int32_t firstKeyboardControl = -1;
    int32_t lastKeyboardControl = -1;
    int32_t previousKeyboardControl = -1;
    int32_t nextKeyboardControl = -1;
    bool hasKeyboardControl = false;
    std::vector<int32_t> controlIDs;
    int32_t counter = 0;

    // What a GUI pass begins with.
    void BeginPass();
};

struct GUIDisplayState
{
    explicit GUIDisplayState(int32_t index);
    GUIDisplayState(const GUIDisplayState&) = delete;
    GUIDisplayState& operator=(const GUIDisplayState&) = delete;

    // The state keeps its own copy of the event it processes: a managed event's native record may be
    // freed while the state still refers to it, and the next dispatch writes into the state's event.
    void SetEvent(const InputEvent& source) { event = source; }
    InputEvent& GetEvent() { return event; }

    // A GUI pass of the container: parameters reset, nesting counted; and its end.
    void BeginContainer(GUIObjectState& container);
    void EndContainer();

    int32_t keyboardControl = 0;
    void* containerStates = nullptr;
    void* windows = nullptr;
    ColorRGBA color = ColorRGBA(1, 1, 1, 1);
    ColorRGBA backgroundColor = ColorRGBA(1, 1, 1, 1);
    ColorRGBA contentColor = ColorRGBA(1, 1, 1, 1);
    int32_t enabled = 1;
    int32_t changed = 0;
    int32_t depth = 0;
    int32_t keyboardFocusHere = 1;
    core::string text;
    std::u16string text16;
    std::u16string mouseTooltip;
    GUIObjectState* currentContainer = nullptr;
    GUIClipStack clipStack;
    uint8_t mouseUsed = 0;
    GUIFlags* guiFlags = nullptr;
    InputEvent event;
    int32_t displayIndex = 0;
    int32_t guiNesting = 0;
    float pixelsPerPoint = 1.0f;
};

// The eight display states, made when the module starts and freed when it stops; tests make them too.
void CreateGUIDisplayStates();
void DestroyGUIDisplayStates();
bool HasGUIDisplayStates();
// Null (with an error) for an index outside 0-7 or before the states exist.
GUIDisplayState* GetGUIDisplayState(int32_t display);
// The state of the display on top of the current-display stack, display 0 when it is empty.
GUIDisplayState& GetCurrentGUIState();
// False (with an error, nothing pushed) for an index outside 0-7.
bool PushCurrentGUIDisplay(int32_t display);
void PopCurrentGUIDisplay();
int32_t GetCurrentGUIDisplayDepth();
// The flags record, made by whoever asks first; freed with the display states.
GUIFlags& GetGUIFlags();
