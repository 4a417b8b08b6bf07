// The style's and the style state's calls into their native records, and the wrappers a style
// lends out of its own record.
#include "Runtime/Mono/ManagedApi/IMGUIModule/GUIStyle.h"

#include <string>

#include "Runtime/Mono/ManagedApi/IMGUIModule/IMGUIModuleImage.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedStaticField.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine
{
namespace
{
// Binds the managed style classes to engine functions named by their full managed names, and
// builds wrappers for parts of a style's record on demand. New allocates an object and Construct
// runs the native Init, which has to come before any other call on it. A wrapper for a state or an
// offset gets a pointer into the record plus the style itself, and is then cached in the style.
// ManagedClass builds each class once, attaches its finalizer and, for styles, creates the static
// field that get_none reads.
const InstanceInternalCall<void(GUIStyleState*)> s_StateInit("OrvixEngine.GUIStyleState::Init");
const InstanceInternalCall<void(GUIStyleState*)> s_StateCleanup("OrvixEngine.GUIStyleState::Cleanup");
const InstanceInternalCall<Texture*(GUIStyleState*)>
    s_GetBackground("OrvixEngine.GUIStyleState::GetBackgroundInternal");
const InstanceInternalCall<void(GUIStyleState*, Color*)>
    s_SetTextColor("OrvixEngine.GUIStyleState::INTERNAL_set_textColor");

const InstanceInternalCall<void(GUIStyle*)> s_StyleInit("OrvixEngine.GUIStyle::Init");
const InstanceInternalCall<void(GUIStyle*)> s_StyleCleanup("OrvixEngine.GUIStyle::Cleanup");
const InstanceInternalCall<KestromString*(GUIStyle*)> s_GetName("OrvixEngine.GUIStyle::get_name");
// This call and the next return nothing directly: the pointer comes back through the last
// argument.
const InternalCall<void(GUIStyle*, int32_t, void**)>
    s_GetStyleStatePtr("OrvixEngine.GUIStyle::INTERNAL_CALL_GetStyleStatePtr");
const InternalCall<void(GUIStyle*, int32_t, void**)>
    s_GetRectOffsetPtr("OrvixEngine.GUIStyle::INTERNAL_CALL_GetRectOffsetPtr");
const InstanceInternalCall<void(GUIStyle*, TextAnchor)> s_SetAlignment("OrvixEngine.GUIStyle::set_alignment");
const InstanceInternalCall<float(GUIStyle*)> s_GetFixedWidth("OrvixEngine.GUIStyle::get_fixedWidth");
const InstanceInternalCall<float(GUIStyle*)> s_GetFixedHeight("OrvixEngine.GUIStyle::get_fixedHeight");
const InstanceInternalCall<bool(GUIStyle*)> s_GetStretchWidth("OrvixEngine.GUIStyle::get_stretchWidth");
const InstanceInternalCall<void(GUIStyle*, bool)> s_SetStretchWidth("OrvixEngine.GUIStyle::set_stretchWidth");
const InstanceInternalCall<bool(GUIStyle*)> s_GetStretchHeight("OrvixEngine.GUIStyle::get_stretchHeight");
const InstanceInternalCall<void(GUIStyle*, int32_t)> s_SetFontSize("OrvixEngine.GUIStyle::set_fontSize");
const InternalCall<void(Object*)> s_SetDefaultFont("OrvixEngine.GUIStyle::SetDefaultFont");

// States and offsets are numbered separately: 0 goes to GetStyleStatePtr, while 1 and 2 go to
// GetRectOffsetPtr.
const int32_t kNormalState = 0;
const int32_t kMarginOffset = 1;
const int32_t kPaddingOffset = 2;

// Null until GUIStyle::ManagedClass has run, so a reader has to call that first.
KestromField* s_NoneField;

// A borrowed state lives in its style's record: freeing it would free part of the style.
void FinalizeState(KestromObject* object)
{
    auto* state = static_cast<GUIStyleState*>(object);
    // The Resolves test keeps a collection from calling a cleanup that has no native function
    // behind it.
    if (state->m_SourceStyle == nullptr && s_StateCleanup.Resolves())
        s_StateCleanup(state);
}

// Needs no ownership test, unlike FinalizeState. When a style and its borrowed state are collected
// together, either finalizer may run first, because the state's one leaves the record alone.
void FinalizeStyle(KestromObject* object)
{
    if (s_StyleCleanup.Resolves())
        s_StyleCleanup(static_cast<GUIStyle*>(object));
}
} // namespace

GUIStyleState* GUIStyleState::New()
{
    auto* state = static_cast<GUIStyleState*>(KestromAllocateObject(ManagedClass()));
    // Allocation alone gives no native record. The source style is not set on this path, and
    // FinalizeState reads null there as ownership.
    state->Construct();
    return state;
}

void GUIStyleState::Construct()
{
    s_StateInit(this);
}

GUIStyleState* GUIStyleState::ProduceGUIStyleStateFromDeserialization(GUIStyle* style, void* source)
{
    // Construct is deliberately not called: Init would set up a separate record, while this state
    // has to use the one passed in.
    auto* state = static_cast<GUIStyleState*>(KestromAllocateObject(ManagedClass()));
    state->m_SourceStyle = style;
    state->m_NativeState = source;
    // Comes last because the native call receives the state object, whose record pointer must
    // already be in place.
    state->m_Background = state->GetBackgroundInternal();
    return state;
}

Texture* GUIStyleState::GetBackgroundInternal()
{
    return s_GetBackground(this);
}

void GUIStyleState::set_textColor(Color value)
{
    // The address is that of the by-value parameter, so it holds only for the length of this call.
    s_SetTextColor(this, &value);
}

KestromClass* GUIStyleState::ManagedClass()
{
    // The lambda runs on the first call only; later calls return the same class.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GUIStyleState>(IMGUIModuleImage(), "OrvixEngine", "GUIStyleState", nullptr)
                .Field<&GUIStyleState::m_NativeState>("m_NativeState", 0x3)
                .Field<&GUIStyleState::m_SourceStyle>("m_SourceStyle", 0x21)
                .Field<&GUIStyleState::m_Background>("m_Background", kKestromFieldPrivate)
                .Method<&GUIStyleState::Construct>(".ctor")
                .Method<&GUIStyleState::ProduceGUIStyleStateFromDeserialization>(
                    "ProduceGUIStyleStateFromDeserialization")
                .Method<&GUIStyleState::GetBackgroundInternal>("GetBackgroundInternal")
                .Method<&GUIStyleState::set_textColor>("set_textColor")
                .Done();
        // Set before the class is returned, so New cannot allocate a state that lacks its
        // finalizer.
        klass->finalizer = &FinalizeState;
        return klass;
    }();
    return s_Class;
}

GUIStyle* GUIStyle::New()
{
    auto* style = static_cast<GUIStyle*>(KestromAllocateObject(ManagedClass()));
    style->Construct();
    return style;
}

void GUIStyle::Construct()
{
    s_StyleInit(this);
}

KestromString* GUIStyle::get_name()
{
    return s_GetName(this);
}

// Returns a pointer into the style's own record, or null if the call leaves it unwritten. The
// caller must not free it, and must keep the style reachable while using it.
void* GUIStyle::GetStyleStatePtr(int32_t index)
{
    void* state = nullptr;
    s_GetStyleStatePtr(this, index, &state);
    return state;
}

void* GUIStyle::GetRectOffsetPtr(int32_t index)
{
    // Starts as null so that a call which writes nothing does not yield a garbage pointer.
    void* offset = nullptr;
    s_GetRectOffsetPtr(this, index, &offset);
    return offset;
}

void GUIStyle::set_alignment(TextAnchor value)
{
    s_SetAlignment(this, value);
}

float GUIStyle::get_fixedWidth()
{
    return s_GetFixedWidth(this);
}

float GUIStyle::get_fixedHeight()
{
    return s_GetFixedHeight(this);
}

bool GUIStyle::get_stretchWidth()
{
    return s_GetStretchWidth(this);
}

void GUIStyle::set_stretchWidth(bool value)
{
    s_SetStretchWidth(this, value);
}

bool GUIStyle::get_stretchHeight()
{
    return s_GetStretchHeight(this);
}

void GUIStyle::set_fontSize(int32_t value)
{
    s_SetFontSize(this, value);
}

void GUIStyle::SetDefaultFont(Object* font)
{
    s_SetDefaultFont(font);
}

// The first call builds the wrapper and later ones return the same object, so repeated reads
// allocate nothing and compare equal.
GUIStyleState* GUIStyle::get_normal()
{
    if (m_Normal == nullptr)
        m_Normal = GUIStyleState::ProduceGUIStyleStateFromDeserialization(this, GetStyleStatePtr(kNormalState));
    return m_Normal;
}

RectOffset* GUIStyle::get_margin()
{
    // Passing the style along with the pointer ties the offset to the owner of the memory it
    // points into.
    if (m_Margin == nullptr)
        m_Margin = RectOffset::New(this, GetRectOffsetPtr(kMarginOffset));
    return m_Margin;
}

// Works as get_margin does, with index 2 in place of 1 and a cache field of its own.
RectOffset* GUIStyle::get_padding()
{
    if (m_Padding == nullptr)
        m_Padding = RectOffset::New(this, GetRectOffsetPtr(kPaddingOffset));
    return m_Padding;
}

GUIStyle* GUIStyle::get_none()
{
    // Called for its side effect: it fills s_NoneField, which the next line reads.
    ManagedClass();
    // A reference to the static itself, so the assignment below stores the new style for later
    // callers. They all share that one object, and a setter called on it affects each of them.
    GUIStyle*& none = ManagedStatic<GUIStyle*>(s_NoneField);
    if (none == nullptr)
        none = New();
    return none;
}

KestromString* GUIStyle::ToString()
{
    // A style named box gives GUIStyle 'box'. The name is fetched from the native side at each
    // call, so the text follows a rename.
    const std::string text = "GUIStyle '" + KestromStringToUTF8(get_name()) + "'";
    return KestromStringFromUTF8(text.c_str());
}

KestromClass* GUIStyle::ManagedClass()
{
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            ManagedClassDefinition<GUIStyle>(IMGUIModuleImage(), "OrvixEngine", "GUIStyle", nullptr, 0, 0x100101)
                .Field<&GUIStyle::m_NativeStyle>("m_NativeStyle", 0x3)
                .Field<&GUIStyle::m_Normal>("m_Normal", 0x21)
                .Field<&GUIStyle::m_Margin>("m_Margin", 0x21)
                .Field<&GUIStyle::m_Padding>("m_Padding", 0x21)
                .Method<&GUIStyle::Construct>(".ctor")
                .Method<&GUIStyle::get_name>("get_name")
                .Method<&GUIStyle::GetStyleStatePtr>("GetStyleStatePtr")
                .Method<&GUIStyle::GetRectOffsetPtr>("GetRectOffsetPtr")
                .Method<&GUIStyle::set_alignment>("set_alignment")
                .Method<&GUIStyle::get_fixedWidth>("get_fixedWidth")
                .Method<&GUIStyle::get_fixedHeight>("get_fixedHeight")
                .Method<&GUIStyle::get_stretchWidth>("get_stretchWidth")
                .Method<&GUIStyle::set_stretchWidth>("set_stretchWidth")
                .Method<&GUIStyle::get_stretchHeight>("get_stretchHeight")
                .Method<&GUIStyle::set_fontSize>("set_fontSize")
                .Method<&GUIStyle::SetDefaultFont>("SetDefaultFont")
                .Method<&GUIStyle::get_normal>("get_normal")
                .Method<&GUIStyle::get_margin>("get_margin")
                .Method<&GUIStyle::get_padding>("get_padding")
                .Method<&GUIStyle::get_none>("get_none")
                .Method<&GUIStyle::ToString>("ToString", kKestromMethodVirtual)
                .Overriding()
                .Done();
        klass->finalizer = &FinalizeStyle;
        // The field needs the finished class to attach to. Its type must match the one get_none
        // uses to read it.
        s_NoneField = AddManagedStaticField<GUIStyle*>(klass, "s_None");
        return klass;
    }();
    return s_Class;
}
} // namespace OrvixEngine
