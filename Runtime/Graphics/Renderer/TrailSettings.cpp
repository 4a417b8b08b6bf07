// The trail's stored settings: the shared line settings it owns and the version 1 colours.
#include "Runtime/Graphics/Renderer/TrailSettings.h"

// Keeps one trail's line settings in a record that others may retain, so writers go through
// EditParameters, which makes the record private first.
TrailSettings::TrailSettings(MemoryLabel label) : m_Parameters(SharedLineParameters::Create(label)) {}

TrailSettings::~TrailSettings()
{
    m_Parameters->Release();
}

LineParameters& TrailSettings::EditParameters()
{
    // Unshare may return a different record, so its result has to replace m_Parameters before
    // anything is written.
    m_Parameters = SharedLineParameters::Unshare(m_Parameters);
    return m_Parameters->parameters;
}

void TrailSettings::CheckConsistency()
{
    CheckLineParametersConsistency(EditParameters());
}

void SetLineColorsFromDeprecated(LineParameters& parameters, const DeprecatedColors& colors)
{
    GradientColorKey colorKeys[DeprecatedColors::kCount];
    GradientAlphaKey alphaKeys[DeprecatedColors::kCount];
    for (int i = 0; i < DeprecatedColors::kCount; ++i)
    {
        const PackedColorRGBA& c = colors.colors[i];
        const float time = float(i) * 0.25f;
        // Bytes map to 0..1, so 51 becomes 0.2; the fourth key (i = 3) sits at 0.75.
        colorKeys[i] = {ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f), time};
        alphaKeys[i] = {c.a / 255.0f, time};
    }
    parameters.colorGradient.SetColorKeys(colorKeys, DeprecatedColors::kCount);
    parameters.colorGradient.SetAlphaKeys(alphaKeys, DeprecatedColors::kCount);
}
