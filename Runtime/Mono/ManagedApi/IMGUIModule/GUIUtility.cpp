// The GUI pass's begin and end, the hooks, the skin in force, labels and window functions.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIUtility.h"

#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/Event.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUILayoutUtility.h"
#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedAttributes.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromDelegates.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromReflection.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Runs the bookkeeping around one GUI pass and calls out to script delegates. BeginGUI stores the
// skin mode and instance ID in managed statics, resets the skin and the changed flag, and may
// start layout; EndGUI or EndGUIFromException then leaves the native pass. Skin changes go through
// DoSetSkin, whether they come from the start of a pass, a script or a window. The static fields
// exist only once the owning ManagedClass has run, so the accessors call it before they read a
// field handle.
const InternalCall<float()> s_GetPixelsPerPoint("OrvixEngine.GUIUtility::Internal_GetPixelsPerPoint");
const InternalCall<KestromString*()> s_GetSystemCopyBuffer("OrvixEngine.GUIUtility::get_systemCopyBuffer");
const InternalCall<void(KestromString*)> s_SetSystemCopyBuffer("OrvixEngine.GUIUtility::set_systemCopyBuffer");
const InternalCall<GUISkin*(int32_t)> s_GetDefaultSkin("OrvixEngine.GUIUtility::Internal_GetDefaultSkin");
const InternalCall<void()> s_ExitGUI("OrvixEngine.GUIUtility::Internal_ExitGUI");
const InternalCall<int32_t()> s_GetGUIDepth("OrvixEngine.GUIUtility::Internal_GetGUIDepth");
const InternalCall<void(bool)> s_SetChanged("OrvixEngine.GUI::set_changed");
const InternalCall<void(Rect*, GUIContent*, void*)> s_DoLabel("OrvixEngine.GUI::INTERNAL_CALL_DoLabel");

// Values of EndGUI's layoutType. Zero skips layout, and a value other than these two lays nothing
// out either.
const int32_t kLayoutOfTree = 1;
const int32_t kLayoutOfScreen = 2;

// Handles filled in by GUIUtility::ManagedClass, except s_SkinField, which GUI::ManagedClass
// fills.
KestromField* s_SkinModeField;
KestromField* s_OriginalIDField;
KestromField* s_TakeCaptureField;
KestromField* s_ReleaseCaptureField;
KestromField* s_ProcessEventField;
KestromField* s_EndContainerField;
KestromField* s_SkinField;

// The handle is taken by reference because it may still be null when the caller names it:
// ManagedClass fills it first, and only then is it read. Passed by value, the first use would
// carry the old null. T has to match the type the field was added with.
template <class T> T& UtilityStatic(KestromField*& field)
{
    GUIUtility::ManagedClass();
    return ManagedStatic<T>(field);
}

// Returns the static itself, so assigning to the result changes the skin in force.
GUISkin*& CurrentSkin()
{
    GUI::ManagedClass();
    return ManagedStatic<GUISkin*>(s_SkinField);
}

int32_t CurrentEventType()
{
    Event* event = Event::get_current();
    // Raises the managed exception a script would see for a null reference, instead of crashing on
    // the native pointer.
    if (event == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    return event->get_type();
}

bool InvokeBoolHook(KestromObject* hook, void** arguments)
{
    KestromObject* result = KestromDelegateInvoke(hook, arguments);
    // The delegate's bool arrives boxed. A null result counts as false.
    return result != nullptr && *static_cast<const bool*>(RuntimeObjectUnbox(result));
}

// System.Exception's inner exception, read through the one record of its fields.
KestromObject* InnerException(KestromObject* exception)
{
    // The object need not be a GUIExitException: the cast works for other exceptions because the
    // struct has System.Exception's layout.
    return static_cast<GUIExitException*>(exception)->_innerException;
}

// The global state every pass starts from: the default skin of the stored mode, nothing changed.
void ResetGlobalState()
{
    // Null makes DoSetSkin ask for the default skin, which depends on the stored mode, so the mode
    // has to be written before this runs.
    GUI::DoSetSkin(nullptr);
    GUI::set_changed(false);
}
} // namespace

KestromClass* GUIExitException::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GUIExitException>(IMGUIModuleImage(), "OrvixEngine", "GUIExitException",
                                                 KestromCorlib().exceptionClass, 0, 0x100101)
            .Done();
    return s_Class;
}

// Message and inner exception are not filled in. That is enough here, since IsExitGUIException
// looks only at the class.
GUIExitException* GUIExitException::New()
{
    return static_cast<GUIExitException*>(KestromAllocateObject(ManagedClass()));
}

GUITargetAttribute* GUITargetAttribute::New(int32_t displayMask)
{
    auto* attribute = static_cast<GUITargetAttribute*>(KestromAllocateObject(ManagedClass()));
    attribute->displayMask = displayMask;
    return attribute;
}

// Finds the method by name on the given type and returns the mask of its first GUITargetAttribute.
// A mask of 3 on the method gives 3; a method without the attribute gives -1.
int32_t GUITargetAttribute::GetGUITargetAttrValue(ManagedSystemType* klass, KestromString* method)
{
    if (klass == nullptr || klass->type == nullptr || method == nullptr)
        return -1;
    const std::string name = KestromStringToUTF8(method);
    // Non-public methods are included, so a private OnGUI is found too. The flags ask for instance
    // methods, not static ones.
    const KestromMethod* found = KestromFindMethodByName(
        klass->type->klass, name.c_str(), kKestromBindingInstance | kKestromBindingPublic | kKestromBindingNonPublic);
    if (found == nullptr)
        return -1;
    // Asks for attributes by their common base class and picks out the wanted one by exact class,
    // so a class derived from GUITargetAttribute would not match.
    for (KestromObject* attribute : GetManagedMethodAttributes(found, KestromCorlib().attributeClass, true))
        if (attribute->klass == ManagedClass())
            return static_cast<GUITargetAttribute*>(attribute)->displayMask;
    return -1;
}

KestromClass* GUITargetAttribute::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<GUITargetAttribute>(IMGUIModuleImage(), "OrvixEngine", "GUITargetAttribute",
                                                   KestromCorlib().attributeClass, 0, 0x100101)
            .Field<&GUITargetAttribute::displayMask>("displayMask", 0x3)
            .Method<&GUITargetAttribute::GetGUITargetAttrValue>("GetGUITargetAttrValue")
            .Done();
    return s_Class;
}

void GUIUtility::BeginGUI(int32_t skinMode, int32_t instanceID, int32_t useGUILayout)
{
    // Both values are stored before the reset, which picks the default skin by this mode. EndGUI
    // reads the ID back later.
    UtilityStatic<int32_t>(s_SkinModeField) = skinMode;
    UtilityStatic<int32_t>(s_OriginalIDField) = instanceID;
    ResetGlobalState();
    // With zero no layout is begun for this ID, though EndGUI still selects its list at the end.
    if (useGUILayout != 0)
        GUILayoutUtility::Begin(instanceID);
}

// Finishes a pass that ran normally. Internal_ExitGUI is reached whether or not the layout work
// throws.
void GUIUtility::EndGUI(int32_t layoutType)
{
    try
    {
        // Zero is tested first, so a pass without layout does not need a current event at this
        // point; CurrentEventType throws when there is none.
        if (layoutType != 0 && CurrentEventType() == kEventLayout)
        {
            if (layoutType == kLayoutOfTree)
                GUILayoutUtility::Layout();
            else if (layoutType == kLayoutOfScreen)
                GUILayoutUtility::LayoutFromEditorWindow();
        }
        // A window function may have left its own list selected, as CallWindowDelegate does not
        // switch back. This returns to the list of the ID given to BeginGUI.
        GUILayoutUtility::SelectIDList(UtilityStatic<int32_t>(s_OriginalIDField), false);
        GUIContent::ClearStaticCache();
    }
    catch (...)
    {
        // The native pass is left before the exception travels on. The matching call for the
        // normal path stands outside the try, so a failure there does not lead to a second exit.
        Internal_ExitGUI();
        throw;
    }
    Internal_ExitGUI();
}

// Replaces EndGUI when the script threw: it leaves the native pass without doing layout, then
// returns true only for an exit exception.
bool GUIUtility::EndGUIFromException(KestromObject* exception)
{
    Internal_ExitGUI();
    return ShouldRethrowException(exception);
}

bool GUIUtility::EndContainerGUIFromException(KestromObject* exception)
{
    KestromObject* hook = EndContainerGUIFromExceptionHook();
    if (hook == nullptr)
        return false;
    // Delegate arguments are passed as an array of pointers. An object goes in as it is, whereas
    // ProcessEvent passes the addresses of its values.
    void* arguments[1] = {exception};
    return InvokeBoolHook(hook, arguments);
}

bool GUIUtility::ShouldRethrowException(KestromObject* exception)
{
    return IsExitGUIException(exception);
}

bool GUIUtility::IsExitGUIException(KestromObject* exception)
{
    KestromClass* invocation = KestromCorlib().targetInvocationExceptionClass;
    // Reflection wraps what a method throws, possibly several times, so the wrappers are peeled
    // off first. Two TargetInvocationExceptions around a GUIExitException give true. A wrapper
    // with nothing inside ends the loop and gives false, as does null.
    while (exception != nullptr && exception->klass == invocation && InnerException(exception) != nullptr)
        exception = InnerException(exception);
    // Compares the exact class, so a class derived from GUIExitException does not count.
    return exception != nullptr && exception->klass == GUIExitException::ManagedClass();
}

bool GUIUtility::ProcessEvent(int32_t instanceID, void* nativeEventPtr)
{
    KestromObject* hook = ProcessEventHook();
    if (hook == nullptr)
        return false;
    // Both entries are addresses of the parameters, including the address of the event pointer
    // rather than the pointer itself. They stay valid because the delegate is invoked before this
    // method returns.
    void* arguments[2] = {&instanceID, &nativeEventPtr};
    return InvokeBoolHook(hook, arguments);
}

void GUIUtility::TakeCapture()
{
    // Without a hook the call does nothing. The null argument array fits a delegate that takes no
    // arguments.
    if (KestromObject* hook = TakeCaptureHook())
        KestromDelegateInvoke(hook, nullptr);
}

void GUIUtility::RemoveCapture()
{
    if (KestromObject* hook = ReleaseCaptureHook())
        KestromDelegateInvoke(hook, nullptr);
}

void GUIUtility::CheckOnGUI()
{
    // A depth of 1 or more means a pass is running; 0 or less raises the exception in the calling
    // script.
    if (Internal_GetGUIDepth() <= 0)
        KestromThrowCorlib("ArgumentException", "You can only call GUI functions from inside OnGUI.");
}

GUISkin* GUIUtility::GetDefaultSkin()
{
    // Uses the mode stored by the latest BeginGUI, so the answer can differ from one pass to the
    // next.
    return Internal_GetDefaultSkin(UtilityStatic<int32_t>(s_SkinModeField));
}

float GUIUtility::get_pixelsPerPoint()
{
    return s_GetPixelsPerPoint();
}

KestromString* GUIUtility::get_systemCopyBuffer()
{
    return s_GetSystemCopyBuffer();
}

void GUIUtility::set_systemCopyBuffer(KestromString* value)
{
    s_SetSystemCopyBuffer(value);
}

GUISkin* GUIUtility::Internal_GetDefaultSkin(int32_t skinMode)
{
    return s_GetDefaultSkin(skinMode);
}

void GUIUtility::Internal_ExitGUI()
{
    s_ExitGUI();
}

int32_t GUIUtility::Internal_GetGUIDepth()
{
    return s_GetGUIDepth();
}

KestromObject*& GUIUtility::TakeCaptureHook()
{
    return UtilityStatic<KestromObject*>(s_TakeCaptureField);
}

KestromObject*& GUIUtility::ReleaseCaptureHook()
{
    return UtilityStatic<KestromObject*>(s_ReleaseCaptureField);
}

KestromObject*& GUIUtility::ProcessEventHook()
{
    return UtilityStatic<KestromObject*>(s_ProcessEventField);
}

KestromObject*& GUIUtility::EndContainerGUIFromExceptionHook()
{
    return UtilityStatic<KestromObject*>(s_EndContainerField);
}

KestromClass* GUIUtility::CaptureHookClass()
{
    // Nested in GUIUtility, so that class is built first. ManagedClass must not call back into
    // this method, or the two static initialisers would wait on each other.
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClass(), "CaptureHook", ManagedTypeRecord<void>(), {});
    return s_Class;
}

KestromClass* GUIUtility::ProcessEventHookClass()
{
    static KestromClass* s_Class =
        KestromDefineNestedDelegateClass(ManagedClass(), "ProcessEventHook", ManagedTypeRecord<bool>(),
                                         {ManagedTypeRecord<int32_t>(), ManagedTypeRecord<void*>()});
    return s_Class;
}

KestromClass* GUIUtility::ExceptionHookClass()
{
    // The parameter is typed as the base exception class, so the hook can be handed exceptions of
    // other kinds than GUIExitException.
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClass(), "ExceptionHook", ManagedTypeRecord<bool>(), {&KestromCorlib().exceptionClass->type});
    return s_Class;
}

KestromClass* GUIUtility::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GUIUtility>(IMGUIModuleImage(), "OrvixEngine", "GUIUtility", nullptr)
                .Method<&GUIUtility::BeginGUI>("BeginGUI")
                .Method<&GUIUtility::EndGUI>("EndGUI")
                .Method<&GUIUtility::EndGUIFromException>("EndGUIFromException")
                .Method<&GUIUtility::EndContainerGUIFromException>("EndContainerGUIFromException")
                .Method<&GUIUtility::ShouldRethrowException>("ShouldRethrowException")
                .Method<&GUIUtility::IsExitGUIException>("IsExitGUIException")
                .Method<&GUIUtility::ProcessEvent>("ProcessEvent")
                .Method<&GUIUtility::TakeCapture>("TakeCapture")
                .Method<&GUIUtility::RemoveCapture>("RemoveCapture")
                .Method<&GUIUtility::CheckOnGUI>("CheckOnGUI")
                .Method<&GUIUtility::GetDefaultSkin>("GetDefaultSkin")
                .Method<&GUIUtility::get_pixelsPerPoint>("get_pixelsPerPoint")
                .Method<&GUIUtility::get_systemCopyBuffer>("get_systemCopyBuffer")
                .Method<&GUIUtility::set_systemCopyBuffer>("set_systemCopyBuffer")
                .Method<&GUIUtility::Internal_GetDefaultSkin>("Internal_GetDefaultSkin")
                .Method<&GUIUtility::Internal_ExitGUI>("Internal_ExitGUI")
                .Method<&GUIUtility::Internal_GetGUIDepth>("Internal_GetGUIDepth")
                .Done();
        // The statics are added once the class exists. The type given here must agree with the one
        // the accessors pass to UtilityStatic: int32_t for the mode and ID, an object reference
        // for the hooks.
        s_SkinModeField = AddManagedStaticField<int32_t>(klass, "s_SkinMode", 0x13);
        s_OriginalIDField = AddManagedStaticField<int32_t>(klass, "s_OriginalID", 0x13);
        s_TakeCaptureField = AddManagedStaticField<KestromObject*>(klass, "takeCapture", 0x13);
        s_ReleaseCaptureField = AddManagedStaticField<KestromObject*>(klass, "releaseCapture", 0x13);
        s_ProcessEventField = AddManagedStaticField<KestromObject*>(klass, "processEvent", 0x13);
        s_EndContainerField = AddManagedStaticField<KestromObject*>(klass, "endContainerGUIFromException", 0x13);
        return klass;
    }();
    return s_Class;
}

GUISkin* GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return CurrentSkin();
}

void GUI::set_skin(GUISkin* value)
{
    // Scripts get the depth check here. The engine-side callers use DoSetSkin directly, as
    // BeginGUI does for its reset.
    GUIUtility::CheckOnGUI();
    DoSetSkin(value);
}

void GUI::DoSetSkin(GUISkin* newSkin)
{
    // The conversion is also false for a destroyed object that still has a managed reference,
    // which a plain null test would let through.
    if (!Object::op_Implicit(newSkin))
        newSkin = GUIUtility::GetDefaultSkin();
    // Stored before MakeCurrent, so code run from there that asks for the skin gets the new one. A
    // null is stored as well when no default exists.
    CurrentSkin() = newSkin;
    // Without a built-in skin there is none to make current: the pass goes on with the styles the
    // scripts made (each of which names its own look) instead of failing every OnGUI.
    if (newSkin != nullptr)
        newSkin->MakeCurrent();
}

void GUI::set_changed(bool value)
{
    s_SetChanged(value);
}

void GUI::Label(Rect position, KestromString* text, GUIStyle* style)
{
    // Only wraps the text; the depth and style checks are made in the overload it calls.
    Label(position, GUIContent::Temp(text), style);
}

void GUI::Label(Rect position, GUIContent* content, GUIStyle* style)
{
    GUIUtility::CheckOnGUI();
    // Tested here because the next step reads the native record out of the style. The content is
    // passed on without a check.
    if (style == nullptr)
        KestromThrowCorlib("NullReferenceException", "Object reference not set to an instance of an object");
    DoLabel(position, content, style->m_NativeStyle);
}

void GUI::DoLabel(Rect position, GUIContent* content, void* style)
{
    s_DoLabel(&position, content, style);
}

// Runs a window's function with its own layout list and skin, then puts the caller's skin back.
// The steps surround the script call, so their order matters.
void GUI::CallWindowDelegate(KestromObject* function, int32_t id, int32_t instanceID, GUISkin* skin, int32_t forceRect,
                             float width, float height, GUIStyle* style)
{
    (void)instanceID;
    GUILayoutUtility::SelectIDList(id, true);
    // Read before DoSetSkin below overwrites it.
    GUISkin* remembered = CurrentSkin();
    if (CurrentEventType() == kEventLayout)
    {
        ManagedArray<GUILayoutOption*>* options = nullptr;
        // A forced size becomes two layout options: width 200 and height 100 give Width(200) and
        // Height(100). Otherwise the options stay null and no size is imposed.
        if (forceRect != 0)
        {
            options = ManagedArray<GUILayoutOption*>::New(2);
            options->Elements()[0] = GUILayout::Width(width);
            options->Elements()[1] = GUILayout::Height(height);
        }
        // The real style and options are passed only during the layout event; for other events the
        // window begins with the shared empty style and no options.
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    else
        GUILayoutUtility::BeginWindow(id, GUIStyle::get_none(), nullptr);
    // A null skin selects the default one, not the skin the caller had in force.
    DoSetSkin(skin);
    void* arguments[1] = {&id};
    KestromDelegateInvoke(function, arguments);
    // The event type is read again, since the script may have changed it. The window's layout is
    // computed here, while its list is still the selected one.
    if (CurrentEventType() == kEventLayout)
        GUILayoutUtility::Layout();
    // If no skin was in force before, this asks for the default again instead of restoring null.
    DoSetSkin(remembered);
}

KestromClass* GUI::WindowFunctionClass()
{
    static KestromClass* s_Class = KestromDefineNestedDelegateClass(
        ManagedClass(), "WindowFunction", ManagedTypeRecord<void>(), {ManagedTypeRecord<int32_t>()});
    return s_Class;
}

KestromClass* GUI::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        // Label has two overloads, so its address alone is ambiguous as a template argument. These
        // types select which one each registration means.
        typedef void (*TextLabel)(Rect, KestromString*, GUIStyle*);
        typedef void (*ContentLabel)(Rect, GUIContent*, GUIStyle*);
        KestromClass* klass = ManagedClassDefinition<GUI>(IMGUIModuleImage(), "OrvixEngine", "GUI", nullptr)
                                  .Method<&GUI::get_skin>("get_skin")
                                  .Method<&GUI::set_skin>("set_skin")
                                  .Method<&GUI::set_changed>("set_changed")
                                  .Method<static_cast<TextLabel>(&GUI::Label)>("Label")
                                  .Method<static_cast<ContentLabel>(&GUI::Label)>("Label")
                                  .Method<&GUI::DoLabel>("DoLabel")
                                  .Method<&GUI::CallWindowDelegate>("CallWindowDelegate")
                                  .Done();
        // CurrentSkin calls ManagedClass before using this handle, so the first read of the skin
        // also creates the field.
        s_SkinField = AddManagedStaticField<GUISkin*>(klass, "s_Skin");
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
