// What animation may drive of a light: each setter writes into the light's private copy of its record
// and then refreshes what depends on the value.
#include "Runtime/Graphics/Lighting/Lights/LightAnimationProperties.h"

#include <iterator>

#include "Runtime/Graphics/Lighting/Lights/Light.h"

namespace
{
// Offers animation a table that pairs property paths with functions reading and writing them as
// floats. Writes bypass the light's own setters and go directly into the record from
// GetWritableData. Each then runs only the refresh its value needs: none for shadow values, the
// halo alone for the halo switch, and UpdateDerivedData for the others.
constexpr float kBoolThreshold = 0.001f;

// The cast is unchecked, so the table's functions may only be given lights.
Light& AsLight(Object* object)
{
    return *static_cast<Light*>(object);
}

// The bounds themselves count as false: 0.001 is off, 0.002 and -0.5 are on, and NaN is off
// because both comparisons fail.
bool AsBool(float value)
{
    return value < -kBoolThreshold || value > kBoolThreshold;
}

template <int Channel> float GetColor(Object* o)
{
    return AsLight(o).GetColor().GetPtr()[Channel];
}
// Changes one channel and keeps the other three. Animating all four therefore runs the refresh
// four times.
template <int Channel> void SetColor(Object* o, float value)
{
    Light& light = AsLight(o);
    light.GetWritableData().m_Color.GetPtr()[Channel] = value;
    light.UpdateDerivedData();
}

// Shadow values feed nothing derived: stored and done.
template <float LightShadowSettings::*Field> float GetShadow(Object* o)
{
    return AsLight(o).GetShadowSettings().*Field;
}
// The member pointer is a template argument, so each field gets its own plain function whose
// address fits in the table.
template <float LightShadowSettings::*Field> void SetShadow(Object* o, float value)
{
    AsLight(o).GetWritableData().m_Shadows.*Field = value;
}

// Values the consistency check clamps go through it before the refresh.
template <float LightDataValues::*Field> float GetChecked(Object* o)
{
    return AsLight(o).GetSharedLightData().*Field;
}
template <float LightDataValues::*Field> void SetChecked(Object* o, float value)
{
    Light& light = AsLight(o);
    light.GetWritableData().*Field = value;
    // Must precede the refresh, or the derived values would be computed from an unclamped number.
    // It checks the whole record, not just this field.
    light.CheckConsistency();
    light.UpdateDerivedData();
}

float GetDrawHalo(Object* o)
{
    return AsLight(o).GetDrawHalo() ? 1.0f : 0.0f;
}
void SetDrawHalo(Object* o, float value)
{
    Light& light = AsLight(o);
    light.GetWritableData().m_DrawHalo = AsBool(value) ? 1 : 0;
    // Adds or removes the halo as the flag now demands; nothing else is refreshed.
    light.UpdateHalo();
}

float GetIntensity(Object* o)
{
    return AsLight(o).GetIntensity();
}
void SetIntensity(Object* o, float value)
{
    Light& light = AsLight(o);
    // Negative values become 0, and so does NaN, since its comparison is false.
    light.GetWritableData().m_Intensity = value > 0.0f ? value : 0.0f;
    light.UpdateDerivedData();
}

float GetRange(Object* o)
{
    const SharedLightData& data = AsLight(o).GetSharedLightData();
    return data.m_Type == kLightArea ? data.m_AreaRange : data.m_Range;
}
void SetRange(Object* o, float value)
{
    Light& light = AsLight(o);
    light.GetWritableData().m_Range = value > 0.0f ? value : 0.0f;
    light.UpdateDerivedData();
}

// A float in kelvin: curves may sweep the temperature, and the tint follows at once.
float GetColorTemperature(Object* o)
{
    return AsLight(o).GetColorTemperature();
}
void SetColorTemperature(Object* o, float value)
{
    Light& light = AsLight(o);
    light.GetWritableData().m_ColorTemperature = value;
    light.UpdateDerivedData();
}

// Paths follow the field names in Light::Transfer, with a dot before a nested member. The flag is
// true only for m_DrawHalo, the one value that goes through AsBool.
const LightAnimatedProperty kProperties[] = {
    {"m_Color.r", false, &GetColor<0>, &SetColor<0>},
    {"m_Color.g", false, &GetColor<1>, &SetColor<1>},
    {"m_Color.b", false, &GetColor<2>, &SetColor<2>},
    {"m_Color.a", false, &GetColor<3>, &SetColor<3>},
    {"m_CookieSize", false, &GetChecked<&LightDataValues::m_CookieSize>, &SetChecked<&LightDataValues::m_CookieSize>},
    {"m_DrawHalo", true, &GetDrawHalo, &SetDrawHalo},
    {"m_Intensity", false, &GetIntensity, &SetIntensity},
    {"m_Range", false, &GetRange, &SetRange},
    {"m_Shadows.m_Strength", false, &GetShadow<&LightShadowSettings::m_Strength>,
     &SetShadow<&LightShadowSettings::m_Strength>},
    {"m_Shadows.m_Bias", false, &GetShadow<&LightShadowSettings::m_Bias>, &SetShadow<&LightShadowSettings::m_Bias>},
    {"m_Shadows.m_NormalBias", false, &GetShadow<&LightShadowSettings::m_NormalBias>,
     &SetShadow<&LightShadowSettings::m_NormalBias>},
    {"m_Shadows.m_NearPlane", false, &GetShadow<&LightShadowSettings::m_NearPlane>,
     &SetShadow<&LightShadowSettings::m_NearPlane>},
    {"m_SpotAngle", false, &GetChecked<&LightDataValues::m_SpotAngle>, &SetChecked<&LightDataValues::m_SpotAngle>},
    {"m_ColorTemperature", false, &GetColorTemperature, &SetColorTemperature},
};
} // namespace

// The table is static: the pointer stays valid while the program runs, and the caller must not
// free it.
const LightAnimatedProperty* GetLightAnimatedProperties(size_t& count)
{
    count = std::size(kProperties);
    return kProperties;
}
