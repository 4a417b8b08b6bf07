#pragma once
// ColorTween and FloatTween: one animation of a colour or a number from a start to a target value
// over a duration, handing each step's value to the listeners of its change event. The API's
// TweenCoroutineRunner plays them; copies share the change event. Neither has a native layout (the
// event is a reference).
#include <cstdint>

#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Events/OrvixEvent.h"

namespace OrvixEngine::UI::CoroutineTween
{
// 0 moves every channel, 1 red, green and blue (alpha stays at the start's), 2 alpha only.
enum class ColorTweenMode : int32_t
{
    AllChannels = 0,
    ColourOnly = 1,
    AlphaOnly = 2,
};

struct ColorTween
{
    Events::OrvixEvent<Color>* m_Target;
    Color m_StartColor;
    Color m_TargetColor;
    ColorTweenMode m_TweenMode;
    float m_Duration;
    bool m_IgnoreTimeScale;

    static KestromClass* ManagedClass();

    Color get_startColor() { return m_StartColor; }
    void set_startColor(Color value) { m_StartColor = value; }
    Color get_targetColor() { return m_TargetColor; }
    void set_targetColor(Color value) { m_TargetColor = value; }
    ColorTweenMode get_tweenMode() { return m_TweenMode; }
    void set_tweenMode(ColorTweenMode value) { m_TweenMode = value; }
    float get_duration() { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() { return m_Duration; }
    bool GetIgnoreTimescale() { return m_IgnoreTimeScale; }

    // The value at the progress (held to [0, 1]) to the listeners; nothing without a change event.
    void ApplyProgress(float progress);
    // The runner's name for ApplyProgress.
    void ApplyAtFraction(float progress) { ApplyProgress(progress); }
    void AddChangeListener(Events::OrvixAction<Color>* callback);
    bool HasTarget() { return m_Target != nullptr; }
};

struct FloatTween
{
    Events::OrvixEvent<float>* m_Target;
    float m_StartValue;
    float m_TargetValue;
    float m_Duration;
    bool m_IgnoreTimeScale;

    static KestromClass* ManagedClass();

    float get_startValue() { return m_StartValue; }
    void set_startValue(float value) { m_StartValue = value; }
    float get_targetValue() { return m_TargetValue; }
    void set_targetValue(float value) { m_TargetValue = value; }
    float get_duration() { return m_Duration; }
    void set_duration(float value) { m_Duration = value; }
    bool get_ignoreTimeScale() { return m_IgnoreTimeScale; }
    void set_ignoreTimeScale(bool value) { m_IgnoreTimeScale = value; }
    float GetDuration() { return m_Duration; }
    bool GetIgnoreTimescale() { return m_IgnoreTimeScale; }

    void ApplyProgress(float progress);
    void ApplyAtFraction(float progress) { ApplyProgress(progress); }
    void AddChangeListener(Events::OrvixAction<float>* callback);
    bool HasTarget() { return m_Target != nullptr; }
};
} // namespace OrvixEngine::UI::CoroutineTween

template <> struct ManagedTypeOf<OrvixEngine::UI::CoroutineTween::ColorTweenMode>
{
    static KestromClass* Class();
    static std::string Name() { return "OrvixEngine.UI.CoroutineTween.ColorTweenMode"; }
};
