#pragma once
// What a control shows in each of its states: TransitionColors, the colour-tint transition's
// colours with their multiplier and fade time, and TransitionTriggerNames, the animator triggers of
// the animation transition.
#include "Runtime/Mono/ManagedApi/CoreModule/Color.h"
#include "StandIns/Kestrom/KestromLayout.h"

namespace OrvixEngine::UI
{
struct TransitionColors
{
    Color m_NormalColor;
    Color m_HighlightedColor;
    Color m_PressedColor;
    Color m_DisabledColor;
    float m_ColorMultiplier;
    float m_FadeDuration;

    static KestromClass* ManagedClass();

    Color get_normalColor() { return m_NormalColor; }
    void set_normalColor(Color value) { m_NormalColor = value; }
    Color get_highlightedColor() { return m_HighlightedColor; }
    void set_highlightedColor(Color value) { m_HighlightedColor = value; }
    Color get_pressedColor() { return m_PressedColor; }
    void set_pressedColor(Color value) { m_PressedColor = value; }
    Color get_disabledColor() { return m_DisabledColor; }
    void set_disabledColor(Color value) { m_DisabledColor = value; }
    float get_colorMultiplier() { return m_ColorMultiplier; }
    void set_colorMultiplier(float value) { m_ColorMultiplier = value; }
    float get_fadeDuration() { return m_FadeDuration; }
    void set_fadeDuration(float value) { m_FadeDuration = value; }

    // A fresh record on every call; 8-bit channels over 255.
    static TransitionColors DefaultColors();
    // Colours by the engine's near equality, the two floats exactly.
    bool Equals(TransitionColors other);
    // False for anything but a boxed record of this type.
    bool EqualsObject(KestromObject* other);
    static bool op_Equality(TransitionColors a, TransitionColors b) { return a.Equals(b); }
    static bool op_Inequality(TransitionColors a, TransitionColors b) { return !a.Equals(b); }
    bool operator==(const TransitionColors& other) const { return op_Equality(*this, other); }
};
static_assert(sizeof(TransitionColors) == 72, "four colours, the multiplier and the fade time");

struct TransitionTriggerNames : KestromObject
{
    KestromString* m_NormalTrigger;
    KestromString* m_HighlightedTrigger;
    KestromString* m_PressedTrigger;
    KestromString* m_DisabledTrigger;

    static KestromClass* ManagedClass();
    static TransitionTriggerNames* New();
    void Construct();

    KestromString* get_normalTrigger() { return m_NormalTrigger; }
    void set_normalTrigger(KestromString* value) { m_NormalTrigger = value; }
    KestromString* get_highlightedTrigger() { return m_HighlightedTrigger; }
    void set_highlightedTrigger(KestromString* value) { m_HighlightedTrigger = value; }
    KestromString* get_pressedTrigger() { return m_PressedTrigger; }
    void set_pressedTrigger(KestromString* value) { m_PressedTrigger = value; }
    KestromString* get_disabledTrigger() { return m_DisabledTrigger; }
    void set_disabledTrigger(KestromString* value) { m_DisabledTrigger = value; }
};
} // namespace OrvixEngine::UI
