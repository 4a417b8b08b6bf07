// The shared line settings record, its defaults, checks and the two-width conversion.
#include "Runtime/Graphics/Renderer/LineParameters.h"

#include <algorithm>

#include "Runtime/Graphics/Renderer/CopyOnWriteRecord.h"

// Builds, copies and edits the settings record that lines share with their geometry jobs. A new
// record starts from the defaults, and Unshare gives a writer one that it alone holds. The free
// functions then change the settings in place and do no unsharing themselves, so a caller must
// unshare first or a job could see the change.
SharedLineParameters::SharedLineParameters(MemoryLabel label) : ThreadSharedObject<SharedLineParameters>(label)
{
    SetDefaultLineParameters(parameters);
}

SharedLineParameters::SharedLineParameters(const SharedLineParameters& source, MemoryLabel label)
    : ThreadSharedObject<SharedLineParameters>(label), parameters(source.parameters)
{
}

SharedLineParameters* SharedLineParameters::Create(MemoryLabel label)
{
    return EngineNew<SharedLineParameters>(label, label);
}

SharedLineParameters* SharedLineParameters::Unshare(SharedLineParameters* record)
{
    return UnshareRecord(record);
}

void SetDefaultLineParameters(LineParameters& parameters)
{
    parameters.widthMultiplier = 1.0f;
    const Keyframe key(0.0f, 1.0f);
    // With a single key of value 1 the width is the same along the whole line, so the multiplier
    // alone sets it.
    parameters.widthCurve.Assign(&key, &key + 1);
    parameters.widthCurve.SetPreInfinityInternal(kCurveWrapClamp);
    parameters.widthCurve.SetPostInfinityInternal(kCurveWrapClamp);
    parameters.widthCurve.SetRotationOrder(4);
    parameters.colorGradient = Gradient();
    const GradientColorKey colors[2] = {{ColorRGBA(1, 1, 1, 1), 0.0f}, {ColorRGBA(1, 1, 1, 1), 1.0f}};
    const GradientAlphaKey alphas[2] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    parameters.colorGradient.SetColorKeys(colors, 2);
    parameters.colorGradient.SetAlphaKeys(alphas, 2);
    parameters.numCornerVertices = 0;
    parameters.numCapVertices = 0;
    parameters.alignment = kLineAlignView;
    parameters.textureMode = kLineTextureStretch;
    parameters.generateLightingData = false;
}

void CheckLineParametersConsistency(LineParameters& parameters)
{
    // Written so that NaN fails the comparison and becomes 0.
    parameters.widthMultiplier = parameters.widthMultiplier > 0.0f ? parameters.widthMultiplier : 0.0f;
    // For example, -3 becomes 0 and 200 becomes 90. Both counts feed the line's vertex count, so
    // this bounds what each joint and cap can add.
    parameters.numCornerVertices = std::clamp(parameters.numCornerVertices, 0, kMaxLineRoundingVertices);
    parameters.numCapVertices = std::clamp(parameters.numCapVertices, 0, kMaxLineRoundingVertices);
}

void SetLineWidthsFromEnds(LineParameters& parameters, float startWidth, float endWidth)
{
    const float larger = std::max(startWidth, endWidth);
    // Never below 1, so the divisions that follow cannot divide by zero. Widths 2 and 4 give
    // multiplier 4 and keys 0.5 and 1; widths 0.25 and 0.5 keep multiplier 1 and are stored as
    // they are.
    parameters.widthMultiplier = larger > 1.0f ? larger : 1.0f;
    const Keyframe keys[2] = {Keyframe(0.0f, startWidth / parameters.widthMultiplier),
                              Keyframe(1.0f, endWidth / parameters.widthMultiplier)};
    parameters.widthCurve.Assign(keys, keys + 2);
}

void SetLineColorsFromEnds(LineParameters& parameters, PackedColorRGBA startColor, PackedColorRGBA endColor)
{
    const auto unit = [](const PackedColorRGBA& c)
    { return ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f); };
    const GradientColorKey colors[2] = {{unit(startColor), 0.0f}, {unit(endColor), 1.0f}};
    // Alpha gets its own pair of keys at the same times, so a byte of 51 becomes an alpha key of
    // 0.2.
    const GradientAlphaKey alphas[2] = {{startColor.a / 255.0f, 0.0f}, {endColor.a / 255.0f, 1.0f}};
    parameters.colorGradient.SetColorKeys(colors, 2);
    parameters.colorGradient.SetAlphaKeys(alphas, 2);
}
