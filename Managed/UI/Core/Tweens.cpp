/*
 * Works out a tween's value at a given progress, hands it to the tween's listeners, and describes
 * both tween types and the mode enum to the managed runtime. A tween is a plain value that refers
 * to a change event; the first AddChangeListener makes that event, and until then ApplyProgress
 * does nothing. Duration and the time-scale flag are only carried along here, so the caller has to
 * turn elapsed time into progress.
 */
#include "Managed/UI/Core/Tweens.h"

#include "Managed/UI/UIImage.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Mathf.h"
#include "Runtime/Mono/ManagedApi/Toolkit/ManagedClassDefinition.h"
#include "StandIns/Kestrom/KestromGlobalMetadata.h"

namespace OrvixEngine::UI::CoroutineTween
{
namespace
{
const char kNamespace[] = "OrvixEngine.UI.CoroutineTween";
const uint32_t kPrivate = 0x1;

// Does not limit t itself, so a t outside [0, 1] would run past the ends; the tweens clamp the
// progress before they call it.
float Lerp(float from, float to, float t)
{
    return from + (to - from) * t;
}
} // namespace

// All four channels are interpolated first, and the mode then puts the start's values back where
// nothing should move. Red with alpha 0 to blue with alpha 1 at 0.5 gives {0.5, 0, 0.5, 0.5};
// ColourOnly makes that {0.5, 0, 0.5, 0}, AlphaOnly {1, 0, 0, 0.5}.
void ColorTween::ApplyProgress(float progress)
{
    // A null event means no listener was ever added, and the Invoke below would go through a null
    // pointer.
    if (m_Target == nullptr)
        return;
    const float t = Mathf::ClampToUnit(progress);
    Color value{Lerp(m_StartColor.r, m_TargetColor.r, t), Lerp(m_StartColor.g, m_TargetColor.g, t),
                Lerp(m_StartColor.b, m_TargetColor.b, t), Lerp(m_StartColor.a, m_TargetColor.a, t)};
    // AllChannels matches neither branch and keeps the value as interpolated.
    if (m_TweenMode == ColorTweenMode::ColourOnly)
        value.a = m_StartColor.a;
    else if (m_TweenMode == ColorTweenMode::AlphaOnly)
        value = Color{m_StartColor.r, m_StartColor.g, m_StartColor.b, value.a};
    m_Target->Invoke(value);
}

// The event is made on first use. A copy of the tween taken before that has no event and gets its
// own later, while a copy taken afterwards shares this one, so a listener added to either is heard
// from both.
void ColorTween::AddChangeListener(Events::OrvixAction<Color>* callback)
{
    if (m_Target == nullptr)
        m_Target = Events::OrvixEvent<Color>::New();
    m_Target->AddListener(callback);
}

// Same path as the colour tween without a mode: from 2 to 4, a progress of 0.25 delivers 2.5 and a
// progress of 3 delivers 4.
void FloatTween::ApplyProgress(float progress)
{
    if (m_Target == nullptr)
        return;
    m_Target->Invoke(Lerp(m_StartValue, m_TargetValue, Mathf::ClampToUnit(progress)));
}

// An existing event is kept and added to, so a second listener joins the first instead of
// replacing it.
void FloatTween::AddChangeListener(Events::OrvixAction<float>* callback)
{
    if (m_Target == nullptr)
        m_Target = Events::OrvixEvent<float>::New();
    m_Target->AddListener(callback);
}

// Defined as a value type. Fields go by their managed names, startColor for m_StartColor, except
// m_Target, which keeps its own; the marshalling error quotes that name, so renaming it changes
// the message.
KestromClass* ColorTween::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<ColorTween>(UIImage(), kNamespace, "ColorTween", nullptr, kKestromClassValueType)
            .Field<&ColorTween::m_Target>("m_Target", kPrivate)
            .Field<&ColorTween::m_StartColor>("startColor", kPrivate)
            .Field<&ColorTween::m_TargetColor>("targetColor", kPrivate)
            .Field<&ColorTween::m_TweenMode>("tweenMode", kPrivate)
            .Field<&ColorTween::m_Duration>("duration", kPrivate)
            .Field<&ColorTween::m_IgnoreTimeScale>("ignoreTimeScale", kPrivate)
            .Method<&ColorTween::get_startColor>("get_startColor")
            .Method<&ColorTween::set_startColor>("set_startColor")
            .Method<&ColorTween::get_targetColor>("get_targetColor")
            .Method<&ColorTween::set_targetColor>("set_targetColor")
            .Method<&ColorTween::get_tweenMode>("get_tweenMode")
            .Method<&ColorTween::set_tweenMode>("set_tweenMode")
            .Method<&ColorTween::get_duration>("get_duration")
            .Method<&ColorTween::set_duration>("set_duration")
            .Method<&ColorTween::get_ignoreTimeScale>("get_ignoreTimeScale")
            .Method<&ColorTween::set_ignoreTimeScale>("set_ignoreTimeScale")
            .Method<&ColorTween::GetDuration>("GetDuration")
            .Method<&ColorTween::GetIgnoreTimescale>("GetIgnoreTimescale")
            .Method<&ColorTween::ApplyProgress>("ApplyProgress")
            .Method<&ColorTween::AddChangeListener>("AddChangeListener")
            .Method<&ColorTween::HasTarget>("HasTarget")
            .Done();
    return s_Class;
}

KestromClass* FloatTween::ManagedClass()
{
    static KestromClass* s_Class =
        ManagedClassDefinition<FloatTween>(UIImage(), kNamespace, "FloatTween", nullptr, kKestromClassValueType)
            .Field<&FloatTween::m_Target>("m_Target", kPrivate)
            .Field<&FloatTween::m_StartValue>("startValue", kPrivate)
            .Field<&FloatTween::m_TargetValue>("targetValue", kPrivate)
            .Field<&FloatTween::m_Duration>("duration", kPrivate)
            .Field<&FloatTween::m_IgnoreTimeScale>("ignoreTimeScale", kPrivate)
            .Method<&FloatTween::get_startValue>("get_startValue")
            .Method<&FloatTween::set_startValue>("set_startValue")
            .Method<&FloatTween::get_targetValue>("get_targetValue")
            .Method<&FloatTween::set_targetValue>("set_targetValue")
            .Method<&FloatTween::get_duration>("get_duration")
            .Method<&FloatTween::set_duration>("set_duration")
            .Method<&FloatTween::get_ignoreTimeScale>("get_ignoreTimeScale")
            .Method<&FloatTween::set_ignoreTimeScale>("set_ignoreTimeScale")
            .Method<&FloatTween::GetDuration>("GetDuration")
            .Method<&FloatTween::GetIgnoreTimescale>("GetIgnoreTimescale")
            .Method<&FloatTween::ApplyProgress>("ApplyProgress")
            .Method<&FloatTween::AddChangeListener>("AddChangeListener")
            .Method<&FloatTween::HasTarget>("HasTarget")
            .Done();
    return s_Class;
}

namespace
{
// Hands over a function that asks for both tween classes. Each class is kept in a static, so it
// does not matter whether one was already asked for.
const KestromImageRegistrar s_TweensRegistrar(
    []
    {
        ColorTween::ManagedClass();
        FloatTween::ManagedClass();
    });
} // namespace
} // namespace OrvixEngine::UI::CoroutineTween

KestromClass* ManagedTypeOf<OrvixEngine::UI::CoroutineTween::ColorTweenMode>::Class()
{
    // The lambda runs only on the first call, so the enum's values are added once. They repeat the
    // numbers of the C++ enum by hand, and the two must be changed together.
    static KestromClass* s_Class = []
    {
        KestromClass* klass =
            KestromDefineEnum(UIImage(), "OrvixEngine.UI.CoroutineTween", "ColorTweenMode", KestromCorlib().int32Class);
        KestromAddEnumValue(klass, "AllChannels", 0);
        KestromAddEnumValue(klass, "ColourOnly", 1);
        KestromAddEnumValue(klass, "AlphaOnly", 2);
        return klass;
    }();
    return s_Class;
}
