// The managed style, style state and content calls (see GUIStyleBindings.h).
#include "Modules/IMGUI/GUIStyleBindings.h"

#include <unordered_set>

#include "Modules/IMGUI/GUIState.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Objects/BaseClasses/Object.h"

namespace
{
// Connects managed GUI code to the native style records. A managed object carries a pointer to its
// GUIStyle or GUIStyleState; GetRef turns the object into that record, raising on null, and the
// accessors read or write through it. A style lends out pointers into its own memory for its
// states and offsets, while a state made by its own Init is listed in s_OwnedStates and freed by
// its Cleanup. Labels take another path: ConvertGUIContent copies the managed content into one
// shared record, which is passed on to DoGUILabel. RegisterGUIStyleInternalCalls registers the
// table that ties managed names to these functions.
struct ManagedColor
{
    float r, g, b, a;
};
// The managed side passes a pointer to its own struct and the fields are read straight through it,
// so the layout must match: four 4-byte floats, 16 bytes.
static_assert(sizeof(ManagedColor) == 16, "OrvixEngine.Color is four floats");
struct ManagedRect
{
    float x, y, width, height;
};
static_assert(sizeof(ManagedRect) == 16, "OrvixEngine.Rect is four floats");

// States made by Init, as opposed to those a style lends out of its own record: only these are freed.
std::unordered_set<GUIStyleState*> s_OwnedStates;

// Accepts a null object, which the Cleanup calls rely on. The records here are not Objects, so the
// cached pointer goes through void* before it is cast to the record's type.
void* GetNativePtr(ScriptingObjectPtr object)
{
    return object != nullptr ? static_cast<void*>(GetCachedPtrFromScriptingObject(object)) : nullptr;
}

// Raises for a null object and also for one whose Cleanup has already cleared the pointer. The
// type T is not checked: the caller must name the record that the managed class really holds.
template <class T> T& GetRef(ScriptingObjectPtr object)
{
    T* native = static_cast<T*>(GetNativePtr(object));
    if (native == nullptr)
        RaiseNullReferenceException("GetRef");
    return *native;
}

// Looks the field up by name on the object's class. A missing field and a null string both give an
// empty string. The object itself must not be null; ConvertGUIContent tests that first.
std::u16string ReadStringField(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = GetScriptingFieldByName(GetScriptingObjectClass(object), name);
    if (field == nullptr)
        return std::u16string();
    // The field's offset is added to the object's address, so the reference is read in place
    // without a managed call.
    ScriptingStringPtr string =
        *reinterpret_cast<ScriptingStringPtr*>(reinterpret_cast<char*>(object) + GetScriptingFieldOffset(field));
    if (string == nullptr)
        return std::u16string();
    // The length is passed along, so a zero character inside the managed string does not cut the
    // copy short.
    return std::u16string(reinterpret_cast<const char16_t*>(GetScriptingStringChars(string)),
                          size_t(GetScriptingStringLength(string)));
}

// Gives 0 for a missing field, a null reference or a wrapper without a native object, which is the
// "none" value of NativeGUIContent::image. Keeping an ID instead of a pointer means the content
// record does not hold on to the object.
int32_t ReadObjectFieldInstanceID(ScriptingObjectPtr object, const char* name)
{
    ScriptingFieldPtr field = GetScriptingFieldByName(GetScriptingObjectClass(object), name);
    if (field == nullptr)
        return 0;
    ScriptingObjectPtr value =
        *reinterpret_cast<ScriptingObjectPtr*>(reinterpret_cast<char*>(object) + GetScriptingFieldOffset(field));
    Object* native = value != nullptr ? GetCachedPtrFromScriptingObject(value) : nullptr;
    return native != nullptr ? native->GetInstanceID() : 0;
}

void GUIStyleState_Init(ScriptingObjectPtr self)
{
    GUIStyleState* state = new GUIStyleState();
    // Cleanup frees a state only if it finds it in this set, so a state allocated here has to be
    // entered.
    s_OwnedStates.insert(state);
    SetCachedPtrOfScriptingObject(self, state);
}

void GUIStyleState_Cleanup(ScriptingObjectPtr self)
{
    GUIStyleState* state = static_cast<GUIStyleState*>(GetNativePtr(self));
    if (state == nullptr)
        return;
    // A state lent by a style lives in the style's record: freeing it would free part of the style.
    if (s_OwnedStates.erase(state) != 0)
        delete state;
    // Clearing the pointer makes a second Cleanup return early, and makes later accessors raise
    // instead of reaching a freed record.
    SetCachedPtrOfScriptingObject(self, nullptr);
}

// The state stores an instance ID, so the wrapper is looked up on every call; ID 0 means no
// background and gives null.
ScriptingObjectPtr GUIStyleState_GetBackgroundInternal(ScriptingObjectPtr self)
{
    const GUIStyleState& state = GetRef<GUIStyleState>(self);
    return state.background != 0 ? GetScriptingWrapperForInstanceID(state.background) : nullptr;
}

void GUIStyleState_INTERNAL_set_textColor(ScriptingObjectPtr self, const ManagedColor* color)
{
    GUIStyleState& state = GetRef<GUIStyleState>(self);
    state.textColor = ColorRGBA(color->r, color->g, color->b, color->a);
}

void GUIStyle_Init(ScriptingObjectPtr self)
{
    SetCachedPtrOfScriptingObject(self, new GUIStyle());
}

// Deleting a null record does nothing, but the pointer can only be cleared on a real object, hence
// the separate test of self. The states and offsets are arrays inside the record, so pointers lent
// from it end with it.
void GUIStyle_Cleanup(ScriptingObjectPtr self)
{
    delete static_cast<GUIStyle*>(GetNativePtr(self));
    if (self != nullptr)
        SetCachedPtrOfScriptingObject(self, nullptr);
}

ScriptingStringPtr GUIStyle_get_name(ScriptingObjectPtr self)
{
    return CreateScriptingString(GetRef<GUIStyle>(self).name.c_str());
}

// Lends a pointer into the style's own array, following the order of GUIStyleStateIndex: index 4
// gives kGUIStateOnNormal. The pointer is not entered in s_OwnedStates, so cleaning up the state
// that wraps it leaves the style whole.
void GUIStyle_INTERNAL_CALL_GetStyleStatePtr(ScriptingObjectPtr self, int32_t index, void** out)
{
    GUIStyle& style = GetRef<GUIStyle>(self);
    if (index < 0 || index >= kGUIStateCount)
        RaiseSystemException("IndexOutOfRangeException", "Style state index %d is outside 0 to 7", index);
    *out = &style.states[index];
}

// Works like the state call, in the order of GUIStyleOffsetIndex: index 2 gives the padding and
// index 3 the overflow.
void GUIStyle_INTERNAL_CALL_GetRectOffsetPtr(ScriptingObjectPtr self, int32_t index, void** out)
{
    GUIStyle& style = GetRef<GUIStyle>(self);
    if (index < 0 || index >= kGUIOffsetCount)
        RaiseSystemException("IndexOutOfRangeException", "Style offset index %d is outside 0 to 3", index);
    *out = &style.offsets[index];
}

void GUIStyle_set_alignment(ScriptingObjectPtr self, int32_t value)
{
    GetRef<GUIStyle>(self).alignment = value;
}
float GUIStyle_get_fixedWidth(ScriptingObjectPtr self)
{
    return GetRef<GUIStyle>(self).fixedWidth;
}
float GUIStyle_get_fixedHeight(ScriptingObjectPtr self)
{
    return GetRef<GUIStyle>(self).fixedHeight;
}
bool GUIStyle_get_stretchWidth(ScriptingObjectPtr self)
{
    return GetRef<GUIStyle>(self).stretchWidth;
}
void GUIStyle_set_stretchWidth(ScriptingObjectPtr self, bool value)
{
    GetRef<GUIStyle>(self).stretchWidth = value;
}
bool GUIStyle_get_stretchHeight(ScriptingObjectPtr self)
{
    return GetRef<GUIStyle>(self).stretchHeight;
}
void GUIStyle_set_fontSize(ScriptingObjectPtr self, int32_t value)
{
    GetRef<GUIStyle>(self).fontSize = value;
}

// A null font, or a wrapper whose native font is gone, sets the default to ID 0.
void GUIStyle_SetDefaultFont(ScriptingObjectPtr font)
{
    Object* native = font != nullptr ? GetCachedPtrFromScriptingObject(font) : nullptr;
    SetDefaultGUIStyleFont(native != nullptr ? native->GetInstanceID() : 0);
}

ScriptingObjectPtr GUIUtility_Internal_GetDefaultSkin()
{
    const int32_t skin = GetDefaultGUISkinInstanceID();
    return skin != 0 ? GetScriptingWrapperForInstanceID(skin) : nullptr;
}

// The style arrives as a bare native pointer, not as a managed object, so GetRef cannot be used
// and the null test is made by hand. Null content does not raise: it is converted to an empty
// record and the label call goes ahead.
void GUI_INTERNAL_CALL_DoLabel(const ManagedRect* position, ScriptingObjectPtr content, void* style)
{
    const NativeGUIContent& native = ConvertGUIContent(content);
    if (style == nullptr)
        RaiseNullReferenceException("GetRef");
    DoGUILabel(GetCurrentGUIState(), Rectf(position->x, position->y, position->width, position->height), native,
               *static_cast<const GUIStyle*>(style));
}

void RegisterCalls()
{
    // The casts drop the function types, so the compiler cannot check an entry: its parameters and
    // result have to agree with the managed declaration of that name.
    const InternalCallEntry entries[] = {
        {"OrvixEngine.GUIStyleState::Init", reinterpret_cast<const void*>(&GUIStyleState_Init)},
        {"OrvixEngine.GUIStyleState::Cleanup", reinterpret_cast<const void*>(&GUIStyleState_Cleanup)},
        {"OrvixEngine.GUIStyleState::GetBackgroundInternal",
         reinterpret_cast<const void*>(&GUIStyleState_GetBackgroundInternal)},
        {"OrvixEngine.GUIStyleState::INTERNAL_set_textColor",
         reinterpret_cast<const void*>(&GUIStyleState_INTERNAL_set_textColor)},
        {"OrvixEngine.GUIStyle::Init", reinterpret_cast<const void*>(&GUIStyle_Init)},
        {"OrvixEngine.GUIStyle::Cleanup", reinterpret_cast<const void*>(&GUIStyle_Cleanup)},
        {"OrvixEngine.GUIStyle::get_name", reinterpret_cast<const void*>(&GUIStyle_get_name)},
        {"OrvixEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr",
         reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_GetStyleStatePtr)},
        {"OrvixEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr",
         reinterpret_cast<const void*>(&GUIStyle_INTERNAL_CALL_GetRectOffsetPtr)},
        {"OrvixEngine.GUIStyle::set_alignment", reinterpret_cast<const void*>(&GUIStyle_set_alignment)},
        {"OrvixEngine.GUIStyle::get_fixedWidth", reinterpret_cast<const void*>(&GUIStyle_get_fixedWidth)},
        {"OrvixEngine.GUIStyle::get_fixedHeight", reinterpret_cast<const void*>(&GUIStyle_get_fixedHeight)},
        {"OrvixEngine.GUIStyle::get_stretchWidth", reinterpret_cast<const void*>(&GUIStyle_get_stretchWidth)},
        {"OrvixEngine.GUIStyle::set_stretchWidth", reinterpret_cast<const void*>(&GUIStyle_set_stretchWidth)},
        {"OrvixEngine.GUIStyle::get_stretchHeight", reinterpret_cast<const void*>(&GUIStyle_get_stretchHeight)},
        {"OrvixEngine.GUIStyle::set_fontSize", reinterpret_cast<const void*>(&GUIStyle_set_fontSize)},
        {"OrvixEngine.GUIStyle::SetDefaultFont", reinterpret_cast<const void*>(&GUIStyle_SetDefaultFont)},
        {"OrvixEngine.GUIUtility::Internal_GetDefaultSkin",
         reinterpret_cast<const void*>(&GUIUtility_Internal_GetDefaultSkin)},
        {"OrvixEngine.GUI::INTERNAL_CALL_DoLabel", reinterpret_cast<const void*>(&GUI_INTERNAL_CALL_DoLabel)},
    };
    RegisterInternalCallTable(entries);
}
} // namespace

// The result refers to a static record, so it holds only until the next conversion; a caller that
// needs two contents at once must copy the first.
const NativeGUIContent& ConvertGUIContent(ScriptingObjectPtr content)
{
    static NativeGUIContent s_Content;
    if (content == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        // The record still holds the previous content, so each field has to be emptied here.
        s_Content.text.clear();
        s_Content.tooltip.clear();
        s_Content.image = 0;
        return s_Content;
    }
    s_Content.text = ReadStringField(content, "m_Text");
    s_Content.tooltip = ReadStringField(content, "m_Tooltip");
    s_Content.image = ReadObjectFieldInstanceID(content, "m_Image");
    return s_Content;
}

void RegisterGUIStyleInternalCalls()
{
    CallbackArray<void()>& registrations = ScriptingRuntime::GetInternalCallRegistrations();
    // The test keeps a repeated call from registering the same table twice.
    if (!registrations.IsRegistered(&RegisterCalls))
        registrations.Register(&RegisterCalls);
}
