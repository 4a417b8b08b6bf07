// The on-screen keyboard's calls into the platform bindings.
#include "Runtime/Mono/ManagedApi/CoreModule/TouchScreenKeyboard.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Application.h"
#include "Runtime/Mono/ManagedApi/CoreModule/CoreModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Opens and drives the on-screen keyboard by forwarding to the platform bindings, and describes
// the keyboard and its argument block to the runtime. Every Open overload leads to the full one,
// which allocates the managed object and then runs Construct to pack the options and call the
// native constructor. After that the accessors work on that object, except for a few static calls
// that concern no particular keyboard. Release happens through Destroy or, for an object still
// holding a native pointer, through the finalizer that ManagedClass installs.
typedef TouchScreenKeyboard_InternalConstructorHelperArguments Arguments;
typedef InstanceInternalCall<bool(TouchScreenKeyboard*)> FlagGetter;
const InstanceInternalCall<void(TouchScreenKeyboard*, Arguments*, KestromString*, KestromString*)>
    s_Construct("OrvixEngine.TouchScreenKeyboard::TouchScreenKeyboard_InternalConstructorHelper");
const InstanceInternalCall<void(TouchScreenKeyboard*)> s_Destroy("OrvixEngine.TouchScreenKeyboard::Destroy");
const InstanceInternalCall<KestromString*(TouchScreenKeyboard*)> s_GetText("OrvixEngine.TouchScreenKeyboard::get_text");
const InstanceInternalCall<void(TouchScreenKeyboard*, KestromString*)>
    s_SetText("OrvixEngine.TouchScreenKeyboard::set_text");
// A plain InternalCall takes no keyboard, so this setting is not tied to one object.
const InternalCall<void(bool)> s_SetHideInput("OrvixEngine.TouchScreenKeyboard::set_hideInput");
const FlagGetter s_GetActive("OrvixEngine.TouchScreenKeyboard::get_active");
const InstanceInternalCall<void(TouchScreenKeyboard*, bool)> s_SetActive("OrvixEngine.TouchScreenKeyboard::set_active");
const FlagGetter s_GetDone("OrvixEngine.TouchScreenKeyboard::get_done");
const FlagGetter s_GetWasCanceled("OrvixEngine.TouchScreenKeyboard::get_wasCanceled");
const InternalCall<bool()> s_GetCanGetSelection("OrvixEngine.TouchScreenKeyboard::get_canGetSelection");
// Takes only the two output pointers and no keyboard, although get_selection is an instance
// method.
const InternalCall<void(int32_t*, int32_t*)> s_GetSelection("OrvixEngine.TouchScreenKeyboard::GetSelectionInternal");
} // namespace

void TouchScreenKeyboard::Construct(KestromString* text, int32_t keyboardType, bool autocorrection, bool multiline,
                                    bool secure, bool alert, KestromString* textPlaceholder)
{
    // The flags become 32-bit integers holding 1 or 0, and the initialiser follows the struct's
    // field order, so the two must change together. Keyboard type 0 with only autocorrection on
    // gives {0, 1, 0, 0, 0}.
    Arguments arguments = {keyboardType, autocorrection ? 1 : 0, multiline ? 1 : 0, secure ? 1 : 0, alert ? 1 : 0};
    // The block lives on the stack and is passed by address, so it is valid only during the call.
    // The two strings travel as separate arguments, outside the block.
    s_Construct(this, &arguments, text, textPlaceholder);
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(KestromString* text, int32_t keyboardType, bool autocorrection,
                                               bool multiline, bool secure, bool alert, KestromString* textPlaceholder)
{
    // Allocation comes first because Construct is an instance method that hands this object to the
    // native constructor.
    auto* keyboard = static_cast<TouchScreenKeyboard*>(KestromAllocateObject(ManagedClass()));
    keyboard->Construct(text, keyboardType, autocorrection, multiline, secure, alert, textPlaceholder);
    return keyboard;
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(KestromString* text, int32_t keyboardType, bool autocorrection,
                                               bool multiline, bool secure)
{
    // Without an alert or placeholder from the caller, alert is off and the placeholder is a new
    // empty managed string rather than null.
    return Open(text, keyboardType, autocorrection, multiline, secure, false, KestromStringFromUTF8(""));
}

TouchScreenKeyboard* TouchScreenKeyboard::Open(KestromString* text, int32_t keyboardType, bool autocorrection,
                                               bool multiline)
{
    // Also leaves secure off, and calls the full overload directly instead of going through the
    // one above.
    return Open(text, keyboardType, autocorrection, multiline, false, false, KestromStringFromUTF8(""));
}

void TouchScreenKeyboard::Destroy()
{
    s_Destroy(this);
}

// Static and typed on KestromObject because its address is stored as the class's finalizer; the
// cast is valid since only this class's record installs it.
void TouchScreenKeyboard::Finalize(KestromObject* object)
{
    auto* keyboard = static_cast<TouchScreenKeyboard*>(object);
    // A null m_Ptr means there is no native record to release. The second test skips the call when
    // the Destroy binding cannot be resolved, so that finalisation does not depend on it being
    // present.
    if (keyboard->m_Ptr != nullptr && s_Destroy.Resolves())
        s_Destroy(keyboard);
}

// Depends only on its argument, so it can be asked about any platform number, not just the running
// one: 8 gives true, 9 falls to the default and gives false. A new platform stays unsupported
// until it is listed.
bool TouchScreenKeyboard::IsSupportedOn(int32_t platform)
{
    switch (platform)
    {
    case 8:
    case 11:
    case 23:
    case 26:
    case 30:
    case 31:
    case 32:
        return true;
    default:
        return false;
    }
}

bool TouchScreenKeyboard::get_isSupported()
{
    return IsSupportedOn(Application::get_platform());
}

KestromString* TouchScreenKeyboard::get_text()
{
    return s_GetText(this);
}

void TouchScreenKeyboard::set_text(KestromString* value)
{
    s_SetText(this, value);
}

void TouchScreenKeyboard::set_hideInput(bool value)
{
    s_SetHideInput(value);
}

bool TouchScreenKeyboard::get_active()
{
    return s_GetActive(this);
}

void TouchScreenKeyboard::set_active(bool value)
{
    s_SetActive(this, value);
}

bool TouchScreenKeyboard::get_done()
{
    return s_GetDone(this);
}

bool TouchScreenKeyboard::get_wasCanceled()
{
    return s_GetWasCanceled(this);
}

bool TouchScreenKeyboard::get_canGetSelection()
{
    return s_GetCanGetSelection();
}

IntRange TouchScreenKeyboard::get_selection()
{
    // Both parts start at zero, so a call that writes nothing yields an empty selection at the
    // start of the text.
    IntRange selection = {0, 0};
    s_GetSelection(&selection.start, &selection.length);
    return selection;
}

KestromClass* TouchScreenKeyboard_InternalConstructorHelperArguments::ManagedClass()
{
    // The block is a value type without a parent, and its fields are entered under the same names
    // and in the same order as in the struct.
    static KestromClass* s_Class =
        ManagedClassDefinition<Arguments>(CoreModuleImage(), "OrvixEngine",
                                          "TouchScreenKeyboard_InternalConstructorHelperArguments", nullptr,
                                          kKestromClassValueType, 0x100108)
            .Field<&Arguments::keyboardType>("keyboardType")
            .Field<&Arguments::autocorrection>("autocorrection")
            .Field<&Arguments::multiline>("multiline")
            .Field<&Arguments::secure>("secure")
            .Field<&Arguments::alert>("alert")
            .Done();
    return s_Class;
}

KestromClass* TouchScreenKeyboard::ManagedClass()
{
    // A lambda initialises the static because the finalizer can only be set once Done has returned
    // the class. Running both steps inside the initialiser means that no caller receives the
    // pointer before the finalizer is in place, and that the work happens once.
    static KestromClass* s_Class = []
    {
        // Open has three overloads, all entered under one managed name, so each needs its exact
        // signature to be selected.
        typedef TouchScreenKeyboard* (*Full)(KestromString*, int32_t, bool, bool, bool, bool, KestromString*);
        typedef TouchScreenKeyboard* (*WithSecure)(KestromString*, int32_t, bool, bool, bool);
        typedef TouchScreenKeyboard* (*Plain)(KestromString*, int32_t, bool, bool);
        ManagedClassDefinition<TouchScreenKeyboard> definition(CoreModuleImage(), "OrvixEngine", "TouchScreenKeyboard",
                                                               nullptr, 0, 0x100101);
        // C++ does not allow taking a constructor's address, so the ordinary method Construct
        // stands behind the managed name .ctor.
        definition.Field<&TouchScreenKeyboard::m_Ptr>("m_Ptr", 0x3)
            .Method<&TouchScreenKeyboard::Construct>(".ctor")
            .Method<static_cast<Full>(&TouchScreenKeyboard::Open)>("Open")
            .Method<static_cast<WithSecure>(&TouchScreenKeyboard::Open)>("Open")
            .Method<static_cast<Plain>(&TouchScreenKeyboard::Open)>("Open")
            .Method<&TouchScreenKeyboard::Destroy>("Destroy")
            .Method<&TouchScreenKeyboard::get_isSupported>("get_isSupported")
            .Method<&TouchScreenKeyboard::get_text>("get_text")
            .Method<&TouchScreenKeyboard::set_text>("set_text")
            .Method<&TouchScreenKeyboard::set_hideInput>("set_hideInput")
            .Method<&TouchScreenKeyboard::get_active>("get_active")
            .Method<&TouchScreenKeyboard::set_active>("set_active")
            .Method<&TouchScreenKeyboard::get_done>("get_done")
            .Method<&TouchScreenKeyboard::get_wasCanceled>("get_wasCanceled")
            .Method<&TouchScreenKeyboard::get_canGetSelection>("get_canGetSelection")
            .Method<&TouchScreenKeyboard::get_selection>("get_selection");
        KestromClass* klass = definition.Done();
        // Without this, a keyboard dropped without an explicit Destroy would not have its native
        // record released by Finalize.
        klass->finalizer = &TouchScreenKeyboard::Finalize;
        return klass;
    }();
    return s_Class;
}

namespace
{
const KestromImageRegistrar s_TouchScreenKeyboardRegistrar(
    []
    {
        // The callback is run for its effect of building both records; the returned pointers are
        // not needed.
        TouchScreenKeyboard_InternalConstructorHelperArguments::ManagedClass();
        TouchScreenKeyboard::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine
