// The display states and the current-display stack (see GUIState.h).
#include "Modules/IMGUI/GUIState.h"

#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"

namespace
{
// Eight display states sit behind pointers, and a stack of display indices selects the current
// one, with display 0 used when the stack is empty. GetCurrentGUIState creates missing states on
// demand, while GetGUIDisplayState hands back null for them. BeginContainer and EndContainer
// bracket one GUI pass on a state.
GUIDisplayState* s_States[kGUIDisplayCount] = {};
GUIFlags* s_Flags = nullptr;
std::vector<int32_t> s_CurrentDisplays;

bool IsValidDisplay(int32_t display)
{
    return display >= 0 && display < kGUIDisplayCount;
}
} // namespace

void GUIObjectState::BeginPass()
{
    passFlag = 1;
    // Resets the focus search to its starting values; controlIDs is left as it is.
    firstKeyboardControl = lastKeyboardControl = previousKeyboardControl = nextKeyboardControl = -1;
    hasKeyboardControl = false;
    counter = 0;
}

GUIDisplayState::GUIDisplayState(int32_t index) : guiFlags(&GetGUIFlags()), event(index), displayIndex(index)
{
    // Until an event is set, the state matches neither repaint nor layout.
    event.type = kGUIEventIgnore;
}

void GUIDisplayState::BeginContainer(GUIObjectState& container)
{
    // Borrowed, not owned: the container must live until EndContainer clears the pointer.
    currentContainer = &container;
    container.BeginPass();
    color = backgroundColor = contentColor = ColorRGBA(1, 1, 1, 1);
    enabled = 1;
    changed = 0;
    depth = 1;
    ++guiNesting;
}

void GUIDisplayState::EndContainer()
{
    // Mostly empty already; the engine string's clear is a call even then.
    if (!text.empty())
        text.clear();
    text16.clear();
    mouseTooltip.clear();
    currentContainer = nullptr;
    --guiNesting;
}

void CreateGUIDisplayStates()
{
    for (int32_t i = 0; i < kGUIDisplayCount; ++i)
        if (s_States[i] == nullptr)
            s_States[i] = new GUIDisplayState(i);
}

void DestroyGUIDisplayStates()
{
    for (GUIDisplayState*& state : s_States)
    {
        delete state;
        state = nullptr;
    }
    // The flags go after the states, which hold pointers to them.
    delete s_Flags;
    s_Flags = nullptr;
    s_CurrentDisplays.clear();
}

bool HasGUIDisplayStates()
{
    return s_States[0] != nullptr;
}

GUIDisplayState* GetGUIDisplayState(int32_t display)
{
    if (!IsValidDisplay(display))
    {
        ErrorString(FormatString("GUI display index %d is outside 0 to 7", display).c_str());
        return nullptr;
    }
    return s_States[display];
}

GUIDisplayState& GetCurrentGUIState()
{
    // The index needs no range check, as PushCurrentGUIDisplay refuses invalid ones.
    const int32_t display = s_CurrentDisplays.empty() ? 0 : s_CurrentDisplays.back();
    if (s_States[display] == nullptr)
        CreateGUIDisplayStates();
    return *s_States[display];
}

bool PushCurrentGUIDisplay(int32_t display)
{
    if (!IsValidDisplay(display))
    {
        ErrorString(FormatString("GUI display index %d is outside 0 to 7", display).c_str());
        return false;
    }
    s_CurrentDisplays.push_back(display);
    return true;
}

void PopCurrentGUIDisplay()
{
    if (!s_CurrentDisplays.empty())
        s_CurrentDisplays.pop_back();
}

int32_t GetCurrentGUIDisplayDepth()
{
    return int32_t(s_CurrentDisplays.size());
}

GUIFlags& GetGUIFlags()
{
    if (s_Flags == nullptr)
        s_Flags = new GUIFlags();
    return *s_Flags;
}
