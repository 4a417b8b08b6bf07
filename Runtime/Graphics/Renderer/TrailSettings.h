// A trail renderer's own stored settings, the fields that follow the renderer's in its stored form
// (version 2): m_Time, m_Parameters (the shared line settings), m_MinVertexDistance, m_Autodestruct.
// Version 1 data holds m_StartWidth, m_EndWidth and five colours (m_Colors) in place of
// m_Parameters; reading it converts them into the line settings.
#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/Renderer/LineParameters.h"
#include "Runtime/Graphics/Renderer/LineParametersTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"

// The five colours of version 1 data, spread evenly along the trail.
struct DeprecatedColors
{
    static const int kCount = 5;
    PackedColorRGBA colors[kCount] = {
        PackedColorRGBA::FromUInt32(0xFFFFFFFF), PackedColorRGBA::FromUInt32(0xFFFFFFFF),
        PackedColorRGBA::FromUInt32(0xFFFFFFFF), PackedColorRGBA::FromUInt32(0xFFFFFFFF),
        PackedColorRGBA::FromUInt32(0xFFFFFFFF),
    };

    static const char* GetTypeString() { return "DeprecatedColors"; }
    template <class V> void Transfer(V& transfer)
    {
        static const char* const kNames[kCount] = {"m_Color[0]", "m_Color[1]", "m_Color[2]", "m_Color[3]",
                                                   "m_Color[4]"};
        for (int i = 0; i < kCount; ++i)
            transfer.Transfer(colors[i], kNames[i]);
    }
};

// The colours become five colour keys and five alpha keys at 0, 0.25, 0.5, 0.75 and 1.
void SetLineColorsFromDeprecated(LineParameters& parameters, const DeprecatedColors& colors);

class TrailSettings
{
public:
    explicit TrailSettings(MemoryLabel label);
    ~TrailSettings();
    TrailSettings(const TrailSettings&) = delete;
    TrailSettings& operator=(const TrailSettings&) = delete;

    // The stored form on its own, for the trail's fields read apart from a renderer.
    static const char* GetTypeString() { return "TrailRenderer"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(2);
        TransferFields(transfer);
    }
    // The fields alone: the owner has set the version and transferred the renderer's fields.
    template <class V> void TransferFields(V& transfer);

    // Clamps the line settings (made private first).
    void CheckConsistency();

    const LineParameters& GetParameters() const { return m_Parameters->parameters; }
    // The line settings made private, for a writer.
    LineParameters& EditParameters();
    // The record as it is now, for a geometry job to retain.
    SharedLineParameters* GetSharedParameters() const { return m_Parameters; }

    // Lifetime of a point in seconds.
    float m_Time = 5.0f;
    // A point is recorded only farther than this from the newest one.
    float m_MinVertexDistance = 0.1f;
    // The game object is destroyed once the trail has emptied.
    bool m_Autodestruct = false;

private:
    SharedLineParameters* m_Parameters;
};

template <class V> void TrailSettings::TransferFields(V& transfer)
{
    transfer.Transfer(m_Time, "m_Time");
    if (transfer.IsVersionAtMost(1))
    {
        float startWidth = 1.0f;
        float endWidth = 1.0f;
        DeprecatedColors colors;
        transfer.Transfer(startWidth, "m_StartWidth");
        transfer.Transfer(endWidth, "m_EndWidth");
        transfer.Transfer(colors, "m_Colors");
        if constexpr (V::IsReading())
        {
            LineParameters& parameters = EditParameters();
            SetLineWidthsFromEnds(parameters, startWidth, endWidth);
            SetLineColorsFromDeprecated(parameters, colors);
        }
    }
    else if constexpr (V::IsReading())
        transfer.Transfer(EditParameters(), "m_Parameters");
    else
        transfer.Transfer(m_Parameters->parameters, "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
}
