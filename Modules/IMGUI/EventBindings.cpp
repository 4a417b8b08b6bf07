// The managed event and GUI utility calls (see EventBindings.h).
#include "Modules/IMGUI/EventBindings.h"

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Core/Utilities/SystemCopyBuffer.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingStringArg.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// Overlays the managed struct in place through a pointer, so the order and type of the fields must
// match it; the assertion below catches only a change of size.
struct ManagedRect
{
    float x, y, width, height;
};
static_assert(sizeof(ManagedRect) == 16, "OrvixEngine.Rect is four floats");

// GetGUIEventTypeAsSeen hides these types when the mouse is outside the top clip. A type not
// listed here, such as 4, is reported wherever the mouse is.
bool IsMouseDrivenType(int32_t type)
{
    return type == 0 || type == 1 || type == 9 || type == 10 || type == 16;
}

// Raises the managed exception both for a null object and for one whose native event is gone, as
// after Event_Cleanup. The dereference at the end relies on the raise not returning.
InputEvent& GetEventRef(ScriptingObjectPtr self)
{
    InputEvent* event = self != nullptr
                            ? reinterpret_cast<InputEvent*>(static_cast<void*>(GetCachedPtrFromScriptingObject(self)))
                            : nullptr;
    if (event == nullptr)
        RaiseNullReferenceException("GetRef");
    return *event;
}

// The managed object owns the new event through its cached pointer until Event_Cleanup deletes it.
// An earlier pointer is overwritten, not freed, so call this once per object. The ignore type
// keeps an event that was never filled from passing for input.
void Event_Init(ScriptingObjectPtr self, int32_t displayIndex)
{
    InputEvent* event = new InputEvent(displayIndex);
    event->type = kGUIEventIgnore;
    SetCachedPtrOfScriptingObject(self, event);
}

void Event_Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    // Deleting null does nothing, so a second cleanup is harmless. Clearing the pointer afterwards
    // makes later getters raise an exception instead of reading freed memory.
    delete reinterpret_cast<InputEvent*>(static_cast<void*>(GetCachedPtrFromScriptingObject(self)));
    SetCachedPtrOfScriptingObject(self, nullptr);
}

int32_t Event_get_rawType(ScriptingObjectPtr self)
{
    return GetEventRef(self).type;
}

int32_t Event_get_type(ScriptingObjectPtr self)
{
    // Unlike the raw type, this depends on the GUI state of the event's display, so the same event
    // can give different answers as clips or the enabled flag change.
    return GetGUIEventTypeAsSeen(GetEventRef(self));
}

void Event_Internal_GetMousePosition(ScriptingObjectPtr self, Vector2f* out)
{
    *out = GetEventRef(self).mousePosition;
}

int32_t Event_get_modifiers(ScriptingObjectPtr self)
{
    return GetEventRef(self).modifiers;
}

uint16_t Event_get_character(ScriptingObjectPtr self)
{
    return GetEventRef(self).character;
}

ScriptingStringPtr Event_get_commandName(ScriptingObjectPtr self)
{
    return CreateScriptingString(GetEventRef(self).commandName.c_str());
}

int32_t Event_get_keyCode(ScriptingObjectPtr self)
{
    return GetEventRef(self).keyCode;
}

// The state takes a copy: the managed event may free its native event while the state still runs.
void Event_Internal_SetNativeEvent(const InputEvent* event)
{
    // A null event leaves the event already held by the state as it is.
    if (event == nullptr)
        return;
    // The event's own display index picks the state; when there is none for it, the event is
    // dropped.
    if (GUIDisplayState* state = GetGUIDisplayState(event->displayIndex))
        state->SetEvent(*event);
}

void Event_set_displayIndex(ScriptingObjectPtr self, int32_t displayIndex)
{
    // Stored without a range check. GetGUIEventTypeAsSeen treats an index outside 0 to
    // kGUIDisplayCount - 1 as a display without state.
    GetEventRef(self).displayIndex = displayIndex;
}

bool Event_PopEvent(ScriptingObjectPtr self)
{
    // Resolved before the queue is looked up, so a dead event raises even when there is no queue.
    // Without a queue the result is false and the event keeps its contents.
    InputEvent& event = GetEventRef(self);
    GUIEventManager* queue = GetGUIEventManager();
    return queue != nullptr && queue->PopEvent(event);
}

void GUI_set_changed(bool changed)
{
    // Stored as exactly 1 or 0.
    GetCurrentGUIState().changed = changed ? 1 : 0;
}

void GUILayoutUtility_Internal_GetWindowRect(int32_t, ManagedRect* out)
{
    *out = ManagedRect{0, 0, 0, 0};
}

void GUILayoutUtility_Internal_MoveWindow(int32_t, const ManagedRect*) {}

float GUIUtility_Internal_GetPixelsPerPoint()
{
    return GetCurrentGUIState().pixelsPerPoint;
}

ScriptingStringPtr GUIUtility_get_systemCopyBuffer()
{
    return CreateScriptingString(GetSystemCopyBuffer().c_str());
}

void GUIUtility_set_systemCopyBuffer(ScriptingStringArg text)
{
    SetSystemCopyBuffer(text.ToUTF8());
}

void GUIUtility_Internal_ExitGUI() {}

int32_t GUIUtility_Internal_GetGUIDepth()
{
    return GetCurrentGUIState().guiNesting;
}

void RegisterCalls()
{
    // The casts to a plain pointer remove the signatures, so the compiler cannot check them: each
    // native parameter list must be kept in step with its managed declaration by hand. The name
    // text must match the managed namespace, class and method too.
    const InternalCallEntry entries[] = {
        {"OrvixEngine.Event::Init", reinterpret_cast<const void*>(&Event_Init)},
        {"OrvixEngine.Event::Cleanup", reinterpret_cast<const void*>(&Event_Cleanup)},
        {"OrvixEngine.Event::get_rawType", reinterpret_cast<const void*>(&Event_get_rawType)},
        {"OrvixEngine.Event::get_type", reinterpret_cast<const void*>(&Event_get_type)},
        {"OrvixEngine.Event::Internal_GetMousePosition",
         reinterpret_cast<const void*>(&Event_Internal_GetMousePosition)},
        {"OrvixEngine.Event::get_modifiers", reinterpret_cast<const void*>(&Event_get_modifiers)},
        {"OrvixEngine.Event::get_character", reinterpret_cast<const void*>(&Event_get_character)},
        {"OrvixEngine.Event::get_commandName", reinterpret_cast<const void*>(&Event_get_commandName)},
        {"OrvixEngine.Event::get_keyCode", reinterpret_cast<const void*>(&Event_get_keyCode)},
        {"OrvixEngine.Event::Internal_SetNativeEvent", reinterpret_cast<const void*>(&Event_Internal_SetNativeEvent)},
        {"OrvixEngine.Event::set_displayIndex", reinterpret_cast<const void*>(&Event_set_displayIndex)},
        {"OrvixEngine.Event::PopEvent", reinterpret_cast<const void*>(&Event_PopEvent)},
        {"OrvixEngine.GUI::set_changed", reinterpret_cast<const void*>(&GUI_set_changed)},
        {"OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_GetWindowRect",
         reinterpret_cast<const void*>(&GUILayoutUtility_Internal_GetWindowRect)},
        {"OrvixEngine.GUILayoutUtility::INTERNAL_CALL_Internal_MoveWindow",
         reinterpret_cast<const void*>(&GUILayoutUtility_Internal_MoveWindow)},
        {"OrvixEngine.GUIUtility::Internal_GetPixelsPerPoint",
         reinterpret_cast<const void*>(&GUIUtility_Internal_GetPixelsPerPoint)},
        {"OrvixEngine.GUIUtility::get_systemCopyBuffer",
         reinterpret_cast<const void*>(&GUIUtility_get_systemCopyBuffer)},
        {"OrvixEngine.GUIUtility::set_systemCopyBuffer",
         reinterpret_cast<const void*>(&GUIUtility_set_systemCopyBuffer)},
        {"OrvixEngine.GUIUtility::Internal_ExitGUI", reinterpret_cast<const void*>(&GUIUtility_Internal_ExitGUI)},
        {"OrvixEngine.GUIUtility::Internal_GetGUIDepth",
         reinterpret_cast<const void*>(&GUIUtility_Internal_GetGUIDepth)},
    };
    RegisterInternalCallTable(entries);
}
} // namespace

int32_t GetGUIEventTypeAsSeen(const InputEvent& event)
{
    const int32_t type = event.type;
    // The range is checked before the lookup, so an index of -1 never reaches it and the event
    // keeps its raw type.
    GUIDisplayState* state = event.displayIndex >= 0 && event.displayIndex < kGUIDisplayCount
                                 ? GetGUIDisplayState(event.displayIndex)
                                 : nullptr;
    if (state == nullptr)
        return type;
    // The condition groups as (in clip or not mouse driven). With the mouse outside the top clip,
    // type 1 becomes kGUIEventIgnore while type 4 stays 4.
    if (state->enabled != 0)
        return state->clipStack.IsMouseInTopClip() || !IsMouseDrivenType(type) ? type : kGUIEventIgnore;
    // A disabled GUI still sees layout and repaint, so it keeps its place and is drawn, and used
    // events stay used; every other type is hidden from it.
    return type == kGUIEventRepaint || type == kGUIEventLayout || type == kGUIEventUsed ? type : kGUIEventIgnore;
}

// Only queues RegisterCalls; the table itself is registered when the callbacks are run. The check
// makes repeated calls harmless, since a second entry would register the whole table again.
void RegisterIMGUIInternalCalls()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    if (!registrations.IsRegistered(&RegisterCalls))
        registrations.Register(&RegisterCalls);
}
