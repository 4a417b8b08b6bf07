/*
 * Describes two records of control appearance to the managed runtime and supplies their default
 * values. TransitionColors is registered as a value type and compared by content, while
 * TransitionTriggerNames is a heap object whose New allocates it and then runs Construct. Each
 * ManagedClass builds its class description once, in a function-local static, and returns that
 * same pointer from then on. The registrar at the end holds a callback that asks for both classes,
 * so their definition does not depend on C++ code using them first.
 */
#include "Managed/UI/Controls/TransitionColors.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Vector.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace OrvixEngine::UI
{
namespace
{
// The casts come before the division because integer division would turn every channel below 255
// into 0. A byte of 128 becomes about 0.502 and 255 becomes exactly 1. Nothing is clamped, so
// callers must pass 0 to 255.
Color ColorOfBytes(int r, int g, int b, int a)
{
    return Color{float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f, float(a) / 255.0f};
}
} // namespace

KestromClass* TransitionColors::ManagedClass()
{
    // Spells out the signature of the typed comparison. Two methods are registered under the
    // managed name "Equals", this one and EqualsObject, and only their parameter types tell them
    // apart.
    typedef bool (TransitionColors::*EqualsRecord)(TransitionColors);
    // The chain runs on the first call only. The managed names are separate strings, so renaming a
    // C++ member leaves the name seen by managed code unchanged until its string is edited too.
    static KestromClass* s_Class =
        ManagedClassDefinition<TransitionColors>(UIImage(), "OrvixEngine.UI", "TransitionColors", nullptr,
                                                 kKestromClassValueType)
            .Field<&TransitionColors::m_NormalColor>("m_NormalColor", kKestromFieldPrivate)
            .Field<&TransitionColors::m_HighlightedColor>("m_HighlightedColor", kKestromFieldPrivate)
            .Field<&TransitionColors::m_PressedColor>("m_PressedColor", kKestromFieldPrivate)
            .Field<&TransitionColors::m_DisabledColor>("m_DisabledColor", kKestromFieldPrivate)
            .Field<&TransitionColors::m_ColorMultiplier>("m_ColorMultiplier", kKestromFieldPrivate)
            .Field<&TransitionColors::m_FadeDuration>("m_FadeDuration", kKestromFieldPrivate)
            .Method<&TransitionColors::get_normalColor>("get_normalColor")
            .Method<&TransitionColors::set_normalColor>("set_normalColor")
            .Method<&TransitionColors::get_highlightedColor>("get_highlightedColor")
            .Method<&TransitionColors::set_highlightedColor>("set_highlightedColor")
            .Method<&TransitionColors::get_pressedColor>("get_pressedColor")
            .Method<&TransitionColors::set_pressedColor>("set_pressedColor")
            .Method<&TransitionColors::get_disabledColor>("get_disabledColor")
            .Method<&TransitionColors::set_disabledColor>("set_disabledColor")
            .Method<&TransitionColors::get_colorMultiplier>("get_colorMultiplier")
            .Method<&TransitionColors::set_colorMultiplier>("set_colorMultiplier")
            .Method<&TransitionColors::get_fadeDuration>("get_fadeDuration")
            .Method<&TransitionColors::set_fadeDuration>("set_fadeDuration")
            .Method<&TransitionColors::DefaultColors>("get_DefaultColors")
            .Method<static_cast<EqualsRecord>(&TransitionColors::Equals)>("Equals")
            .Method<&TransitionColors::EqualsObject>("Equals")
            .Method<&TransitionColors::op_Equality>("op_Equality")
            .Method<&TransitionColors::op_Inequality>("op_Inequality")
            .Done();
    return s_Class;
}

TransitionColors TransitionColors::DefaultColors()
{
    // Declared without an initialiser, so each field is assigned below; a field added to the
    // record needs its own line here.
    TransitionColors colors;
    colors.m_NormalColor = ColorOfBytes(255, 255, 255, 255);
    colors.m_HighlightedColor = ColorOfBytes(245, 245, 245, 255);
    colors.m_PressedColor = ColorOfBytes(200, 200, 200, 255);
    // The same grey as the pressed colour, told apart by its alpha: 128 / 255, about half opaque.
    colors.m_DisabledColor = ColorOfBytes(200, 200, 200, 128);
    colors.m_ColorMultiplier = 1.0f;
    colors.m_FadeDuration = 0.1f;
    return colors;
}

bool TransitionColors::Equals(TransitionColors other)
{
    // Stops at the first difference. The exact float comparison means that a multiplier or fade
    // time holding NaN makes a record unequal even to itself.
    return Color::OperatorEqual(m_NormalColor, other.m_NormalColor) &&
           Color::OperatorEqual(m_HighlightedColor, other.m_HighlightedColor) &&
           Color::OperatorEqual(m_PressedColor, other.m_PressedColor) &&
           Color::OperatorEqual(m_DisabledColor, other.m_DisabledColor) &&
           m_ColorMultiplier == other.m_ColorMultiplier && m_FadeDuration == other.m_FadeDuration;
}

bool TransitionColors::EqualsObject(KestromObject* other)
{
    // Yields the address of the boxed contents, or null when the object is not a box of exactly
    // this class, so the null test below must come before the dereference.
    const void* contents = UnboxedIfExactly(other, ManagedClass());
    return contents != nullptr && Equals(*static_cast<const TransitionColors*>(contents));
}

KestromClass* TransitionTriggerNames::ManagedClass()
{
    // A lambda rather than a single chain, because the class flags have to be changed between
    // creating the definition and finishing it with Done.
    static KestromClass* s_Class = []
    {
        ManagedClassDefinition<TransitionTriggerNames> definition(UIImage(), "OrvixEngine.UI", "TransitionTriggerNames",
                                                                  nullptr);
        // Or-ed in, so that flags set by the definition itself are kept.
        definition.Class()->typeFlags |= kKestromTypeSerializable;
        return definition.Field<&TransitionTriggerNames::m_NormalTrigger>("m_NormalTrigger", kKestromFieldPrivate)
            .Field<&TransitionTriggerNames::m_HighlightedTrigger>("m_HighlightedTrigger", kKestromFieldPrivate)
            .Field<&TransitionTriggerNames::m_PressedTrigger>("m_PressedTrigger", kKestromFieldPrivate)
            .Field<&TransitionTriggerNames::m_DisabledTrigger>("m_DisabledTrigger", kKestromFieldPrivate)
            .Method<&TransitionTriggerNames::Construct>(".ctor")
            .Method<&TransitionTriggerNames::get_normalTrigger>("get_normalTrigger")
            .Method<&TransitionTriggerNames::set_normalTrigger>("set_normalTrigger")
            .Method<&TransitionTriggerNames::get_highlightedTrigger>("get_highlightedTrigger")
            .Method<&TransitionTriggerNames::set_highlightedTrigger>("set_highlightedTrigger")
            .Method<&TransitionTriggerNames::get_pressedTrigger>("get_pressedTrigger")
            .Method<&TransitionTriggerNames::set_pressedTrigger>("set_pressedTrigger")
            .Method<&TransitionTriggerNames::get_disabledTrigger>("get_disabledTrigger")
            .Method<&TransitionTriggerNames::set_disabledTrigger>("set_disabledTrigger")
            .Done();
    }();
    return s_Class;
}

TransitionTriggerNames* TransitionTriggerNames::New()
{
    // Allocation alone does not assign the trigger names; Construct has to follow before the
    // object is handed out.
    auto* names = static_cast<TransitionTriggerNames*>(KestromAllocateObject(ManagedClass()));
    names->Construct();
    return names;
}

// Also registered as ".ctor", so an object constructed from managed code gets the same four names
// as one made by New.
void TransitionTriggerNames::Construct()
{
    m_NormalTrigger = KestromStringFromUTF8("Normal");
    m_HighlightedTrigger = KestromStringFromUTF8("Highlighted");
    m_PressedTrigger = KestromStringFromUTF8("Pressed");
    m_DisabledTrigger = KestromStringFromUTF8("Disabled");
}

namespace
{
// Requests both classes for their side effect of being defined; the returned pointers are not
// needed.
const KestromImageRegistrar s_TransitionColorsRegistrar(
    []
    {
        TransitionColors::ManagedClass();
        TransitionTriggerNames::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI
