// OrvixEngine.TouchScreenKeyboard's internal calls. The managed keyboard's first field holds its
// native record; every instance call on a keyboard without one (never opened, or destroyed) answers
// false, "" or nothing instead of raising.
#include "Platforms/iPhone/Bindings/PlatformBindings.h"
#include "Platforms/iPhone/Keyboard/Keyboard.h"
#include "Platforms/iPhone/Keyboard/TouchScreenKeyboardNative.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectApi.h"
#include "Runtime/Mono/ScriptingSelf.h"

namespace
{
// The options the managed constructor packs: type, then four flags (non-zero is true).
struct KeyboardArguments
{
    // The record is read in place through a pointer from the managed side, so the order and the
    // 32-bit width of these fields must stay in step with what is packed there. This value is
    // passed on unchanged; the four after it are reduced to true or false.
    int32_t keyboardType;
    int32_t autocorrection;
    int32_t multiline;
    int32_t secure;
    int32_t alert;
};

// Gives the address of the first field, which lies directly behind the object header, rather than
// the pointer stored in it. Callers can thus replace or clear the record in place. A null object
// has no slot and yields null.
TouchScreenKeyboardNative** RecordSlot(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return nullptr;
    return reinterpret_cast<TouchScreenKeyboardNative**>(reinterpret_cast<char*>(self) + kKestromObjectHeaderSize);
}

// Covers both ways of having no record: a null object and an empty first field.
bool HasRecord(ScriptingObjectPtr self)
{
    TouchScreenKeyboardNative** slot = RecordSlot(self);
    return slot != nullptr && *slot != nullptr;
}

// Unlike the other instance calls, this one raises when the object is null, and also when the
// arguments are. Both are checked before the slot is touched.
void TouchScreenKeyboard_CUSTOM_InternalConstructorHelper(ScriptingObjectPtr self, KeyboardArguments* arguments,
                                                          ScriptingStringArg text, ScriptingStringArg placeholder)
{
    TouchScreenKeyboardNative** slot = RecordSlot(self);
    if (slot == nullptr || arguments == nullptr)
        RaiseNullReferenceException("GetRef");
    // A second construction over the same object must not leak the first record.
    delete *slot;
    *slot = new TouchScreenKeyboardNative(text.ToUTF8(), arguments->keyboardType, arguments->autocorrection != 0,
                                          arguments->multiline != 0, arguments->secure != 0, arguments->alert != 0,
                                          placeholder.ToUTF8());
}

void TouchScreenKeyboard_CUSTOM_Destroy(ScriptingObjectPtr self)
{
    TouchScreenKeyboardNative** slot = RecordSlot(self);
    if (slot == nullptr || *slot == nullptr)
        return;
    // Clearing the field after the delete makes a second Destroy return at the check above and
    // makes HasRecord answer false from then on.
    delete *slot;
    *slot = nullptr;
}

ScriptingStringPtr TouchScreenKeyboard_Get_Custom_PropText(ScriptingObjectPtr self)
{
    // The record only decides whether there is an answer. The text comes from the keyboard
    // functions, which are not told which object asks, so two managed keyboards that both own a
    // record read the same text.
    const core::string text = HasRecord(self) ? KeyboardGetText() : core::string();
    return CreateScriptingStringWithLength(text.c_str(), static_cast<int32_t>(text.size()));
}

void TouchScreenKeyboard_Set_Custom_PropText(ScriptingObjectPtr self, ScriptingStringArg value)
{
    if (HasRecord(self))
        KeyboardSetText(value.ToUTF8().c_str());
}

// Takes no object, so it applies even when no managed keyboard owns a record.
void TouchScreenKeyboard_Set_Custom_PropHideInput(bool value)
{
    KeyboardSetInputHidden(value);
}

bool TouchScreenKeyboard_Get_Custom_PropActive(ScriptingObjectPtr self)
{
    // The record is tested first; without one the keyboard is not asked at all.
    return HasRecord(self) && KeyboardIsActive();
}

void TouchScreenKeyboard_Set_Custom_PropActive(ScriptingObjectPtr self, bool value)
{
    if (!HasRecord(self))
        return;
    if (value)
        KeyboardShow();
    else
        KeyboardDismiss();
}

bool TouchScreenKeyboard_Get_Custom_PropDone(ScriptingObjectPtr self)
{
    return HasRecord(self) && KeyboardIsDone();
}

bool TouchScreenKeyboard_Get_Custom_PropWasCanceled(ScriptingObjectPtr self)
{
    return HasRecord(self) && KeyboardWasCanceled();
}

bool TouchScreenKeyboard_Get_Custom_PropCanGetSelection()
{
    // Asks about the keyboard itself instead of a record, since no object is passed in.
    return KeyboardExists();
}

void TouchScreenKeyboard_CUSTOM_GetSelectionInternal(int32_t* start, int32_t* length)
{
    // Both places are needed, as the keyboard fills them together. If either is null, the other
    // keeps its old value.
    if (start != nullptr && length != nullptr)
        KeyboardGetSelection(*start, *length);
}
} // namespace

void RegisterKeyboardInternalCalls()
{
    // Each name is the managed class and method that the function serves. The casts drop the
    // function types, so the compiler cannot notice a changed parameter list: alter a signature
    // here only together with its managed declaration.
    const InternalCallEntry calls[] = {
        {"OrvixEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_CUSTOM_InternalConstructorHelper)},
        {"OrvixEngine.TouchScreenKeyboard::Destroy",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_CUSTOM_Destroy)},
        {"OrvixEngine.TouchScreenKeyboard::get_text",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Get_Custom_PropText)},
        {"OrvixEngine.TouchScreenKeyboard::set_text",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Set_Custom_PropText)},
        {"OrvixEngine.TouchScreenKeyboard::set_hideInput",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Set_Custom_PropHideInput)},
        {"OrvixEngine.TouchScreenKeyboard::get_active",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Get_Custom_PropActive)},
        {"OrvixEngine.TouchScreenKeyboard::set_active",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Set_Custom_PropActive)},
        {"OrvixEngine.TouchScreenKeyboard::get_done",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Get_Custom_PropDone)},
        {"OrvixEngine.TouchScreenKeyboard::get_wasCanceled",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Get_Custom_PropWasCanceled)},
        {"OrvixEngine.TouchScreenKeyboard::get_canGetSelection",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_Get_Custom_PropCanGetSelection)},
        {"OrvixEngine.TouchScreenKeyboard::GetSelectionInternal",
         reinterpret_cast<const void*>(&TouchScreenKeyboard_CUSTOM_GetSelectionInternal)},
    };
    RegisterInternalCallTable(calls);
}
