// Clamping, derived values, copy on write and reference handling of the shared light record.
#include "Runtime/Graphics/Lighting/Lights/SharedLightData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Core/Math/FloatUtility.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Objects/Transforms/Transform.h"

namespace
{
// An area light reaches as far as its intensity stays above this.
constexpr float kAreaLightCutoffIntensity = 0.005f;

void ClampNegativeToZero(float& value)
{
    if (value < 0.0f)
        value = 0.0f;
}
} // namespace

SharedLightData::SharedLightData(MemoryLabel label)
    : ThreadSharedObject<SharedLightData>(label), m_CommandBuffers(kLightEventCount, label)
{
}

SharedLightData::~SharedLightData()
{
    // The command buffers' references are dropped by that member's own destructor, so only the
    // table is released by hand.
    if (m_FalloffTable != nullptr)
        m_FalloffTable->Release();
}

// The counted base is built from the label alone, not from the source, so the copy does not
// inherit the source's holders. The table pointer is copied plainly and needs its own AddRef, to
// match the Release in the destructor.
SharedLightData::SharedLightData(const SharedLightData& source)
    : ThreadSharedObject<SharedLightData>(source.GetMemoryLabel()), LightDataValues(source),
      m_CommandBuffers(source.m_CommandBuffers), m_FalloffTable(source.m_FalloffTable)
{
    if (m_FalloffTable != nullptr)
        m_FalloffTable->AddRef();
}

SharedLightData* SharedLightData::Copy(const SharedLightData& source)
{
    // The class is aligned to 64 bytes for its count line, so the alignment is passed on
    // explicitly.
    void* memory = ENGINE_MALLOC_ALIGNED(source.GetMemoryLabel(), sizeof(SharedLightData), alignof(SharedLightData));
    return memory != nullptr ? new (memory) SharedLightData(source) : nullptr;
}

void SharedLightData::MakeUnique(SharedLightData*& record)
{
    // A count of 1 means the caller is the sole holder and may write in place. Other threads may
    // drop references but take none, so the count cannot rise after this test.
    if (record->GetRefCount() == 1)
        return;
    SharedLightData* copy = Copy(*record);
    // Released only after the copy is made: the other holders may have let go meanwhile, and this
    // could then be the last reference to the source.
    record->Release();
    record = copy;
}

void SharedLightData::SetDefaultValues()
{
    // Who owns the record, what baking wrote, the cookie reference, the render data and the GI
    // block come from loading and binding, not from the defaults.
    LightDataValues defaults;
    // Whatever is not carried over here falls back to its initialiser, so a new field that loading
    // or binding fills must be added to this list.
    defaults.m_LightInstanceID = m_LightInstanceID;
    defaults.m_BakingOutput = m_BakingOutput;
    defaults.m_Cookie = m_Cookie;
    defaults.m_CookieInfo = m_CookieInfo;
    // The kept cookie counts as unbound until UpdateCookieInfo resolves it again.
    defaults.m_CookieInfo.m_TextureID = 0;
    defaults.m_RenderData = m_RenderData;
    std::memcpy(defaults.m_RealtimeGILight, m_RealtimeGILight, sizeof(m_RealtimeGILight));
    // Assigning through the base replaces the plain values only; the reference count, the command
    // buffers and the falloff table are not part of it.
    static_cast<LightDataValues&>(*this) = defaults;
    m_CommandBuffers.ReleaseAll();
    UpdateFalloffTable();
}

void SharedLightData::CheckConsistency()
{
    LightCookieDescription cookie;
    // A cookie that the hook cannot describe is left as it is, since its shape is unknown.
    if (!m_Cookie.IsNull() &&
        LightDataHookDescribeCookie(m_Cookie.GetInstanceID(), LightDataHookActiveColorSpace() == 1, cookie))
    {
        // Point lights project cubemaps and the others 2D textures; a mismatch cannot be drawn.
        if ((m_Type == kLightPoint) != cookie.m_IsCubemap)
            m_Cookie.SetInstanceID(0);
        else if (m_Type == kLightSpot && cookie.m_Texture.m_Width != cookie.m_Texture.m_Height)
        {
            ErrorStringObject("Spotlight cookies must be square (width and height must be equal)", m_LightInstanceID);
            m_Cookie.SetInstanceID(0);
        }
    }

    // The type before clamping decides the bake type below: a stored 7 becomes an area light and
    // is forced to baked, while a stored -1 becomes a spot light and keeps its bake type.
    const int32_t storedType = m_Type;
    m_Type = std::clamp<int32_t>(m_Type, kLightSpot, kLightArea);
    if (m_LightmapBakeType != kLightBakeMixedBit && m_LightmapBakeType != kLightBakeBakedBit &&
        m_LightmapBakeType != kLightBakeRealtimeBit)
        m_LightmapBakeType = kLightBakeRealtimeBit;
    if (storedType > kLightPoint)
        m_LightmapBakeType = kLightBakeBakedBit;

    ClampNegativeToZero(m_Range);
    ClampNegativeToZero(m_Intensity);
    ClampNegativeToZero(m_AreaSize.x);
    ClampNegativeToZero(m_AreaSize.y);
    // Half of this angle stays within 0.5 to 89.5 degrees, so the sine and cosine that
    // UpdateDerivedData divides by stay above zero.
    m_SpotAngle = Clamp(m_SpotAngle, 1.0f, 179.0f);
    ClampNegativeToZero(m_CookieSize);

    m_Shadows.m_Strength = Clamp(m_Shadows.m_Strength, 0.0f, 1.0f);
    m_Shadows.m_Bias = Clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_NormalBias = Clamp(m_Shadows.m_NormalBias, 0.0f, 3.0f);
    // The lower bound follows the range, which must already be clamped: a range of 10 gives 0.1, a
    // range of 2 gives 0.02.
    m_Shadows.m_NearPlane = Clamp(m_Shadows.m_NearPlane, std::min(m_Range * 0.01f, 0.1f), 10.0f);
    ClampNegativeToZero(m_BounceIntensity);
}

void SharedLightData::UpdateMatrices(const Transform& transform)
{
    m_LocalToWorld = transform.GetLocalToWorldMatrix();
    m_WorldToLocal = transform.GetWorldToLocalMatrix();
}

// Without a cookie that resolves, only the texture ID is cleared; the sizes and decode values keep
// their last contents.
void SharedLightData::UpdateCookieInfo()
{
    LightCookieDescription cookie;
    if (!m_Cookie.IsNull() &&
        LightDataHookDescribeCookie(m_Cookie.GetInstanceID(), LightDataHookActiveColorSpace() == 1, cookie))
        m_CookieInfo = cookie.m_Texture;
    else
        m_CookieInfo.m_TextureID = 0;
}

// Positions and directions come from the stored matrix, so after a move UpdateMatrices has to run
// before this.
void SharedLightData::UpdateDerivedData()
{
    const float intensity = m_Intensity;
    if (LightDataHookLightsUseLinearIntensity())
    {
        const ColorRGBA tint = m_UseColorTemperature ? CorrelatedColorTemperatureToRGB(m_ColorTemperature)
                                                     : ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
        // Intensity scales the colour after decoding, so doubling it doubles the result. Alpha is
        // scaled but never decoded.
        m_FinalColor =
            ColorRGBA(tint.r * GammaToLinearSpaceForDecode(m_Color.r) * intensity,
                      tint.g * GammaToLinearSpaceForDecode(m_Color.g) * intensity,
                      tint.b * GammaToLinearSpaceForDecode(m_Color.b) * intensity, tint.a * m_Color.a * intensity);
    }
    else
    {
        // The legacy light intensity scales the colour before it is taken to linear.
        m_FinalColor = ColorRGBA(GammaToLinearSpaceForDecode(intensity * m_Color.r),
                                 GammaToLinearSpaceForDecode(intensity * m_Color.g),
                                 GammaToLinearSpaceForDecode(intensity * m_Color.b), intensity * m_Color.a);
    }

    // Degrees to radians, halved: a 90 degree spot gives 45 degrees, a cotangent of 1 and an
    // inverse cosine of about 1.414.
    const float halfAngle = m_SpotAngle * 0.5f * (2.0f * kPI / 360.0f);
    m_SpotCotangent = std::cos(halfAngle) / std::sin(halfAngle);
    m_SpotInverseCosine = 1.0f / std::cos(halfAngle);

    // Needs m_FinalColor from above, which it copies into the render data.
    FillRenderData();

    // Below the cut-off intensity an area light reaches nowhere; the root would be of a negative.
    const float reachSquared = intensity / kAreaLightCutoffIntensity - 1.0f;
    // The root is the x at which intensity / (1 + x * x) falls to the cut-off, scaled by half the
    // longer side. Intensity 1 gives sqrt(199), about 14.107, so a 1 x 1 area reaches about 7.053
    // and a 2 x 1 area about 14.107.
    m_AreaRange = reachSquared > 0.0f ? std::sqrt(reachSquared) * std::max(m_AreaSize.x, m_AreaSize.y) * 0.5f : 0.0f;
}

void SharedLightData::FillRenderData()
{
    LightRenderData& data = m_RenderData;
    data.m_Type = m_Type;
    const Vector3f position = m_LocalToWorld.GetPosition();
    const Vector3f forward = m_LocalToWorld.GetAxisZ();
    // A range of 10 gives 0.25; squared distance times this value reaches 25 at the edge of the
    // range.
    const float attenuation = 25.0f / (m_Range * m_Range);
    switch (m_Type)
    {
    case kLightSpot:
        data.m_PositionOrDirection = Vector4f(position, 1.0f);
        data.m_SpotDirection = Vector4f(forward, 0.0f);
        data.m_QuadraticAttenuation = attenuation;
        data.m_SpotAngle = m_SpotAngle;
        break;
    case kLightDirectional:
        // The same row holds a position with w = 1 or a direction with w = 0.
        data.m_PositionOrDirection = Vector4f(forward, 0.0f);
        data.m_SpotDirection = Vector4f(1.0f, 0.0f, 0.0f, 0.0f);
        data.m_QuadraticAttenuation = 0.0f;
        // -1 marks a light without a cone; it lies outside the 1 to 179 degrees that
        // CheckConsistency allows.
        data.m_SpotAngle = -1.0f;
        break;
    case kLightPoint:
        data.m_PositionOrDirection = Vector4f(position, 1.0f);
        data.m_SpotDirection.x = 1.0f;
        data.m_SpotDirection.z = 0.0f;
        data.m_SpotDirection.w = 0.0f;
        data.m_QuadraticAttenuation = attenuation;
        data.m_SpotAngle = -1.0f;
        break;
    // Area lights write none of these rows, only the type, colour and range.
    case kLightArea:
        break;
    default:
        ErrorStringObject("Unsupported light type", m_LightInstanceID);
        break;
    }

    data.m_Color = m_FinalColor;
    // In colour space 0 the copy is encoded back to gamma, while m_FinalColor itself stays linear
    // and alpha is untouched.
    if (LightDataHookActiveColorSpace() == 0)
    {
        data.m_Color.r = LinearToGammaSpace(data.m_Color.r);
        data.m_Color.g = LinearToGammaSpace(data.m_Color.g);
        data.m_Color.b = LinearToGammaSpace(data.m_Color.b);
    }
    data.m_Range = m_Type == kLightArea ? m_AreaRange : m_Range;
}

void SharedLightData::UpdateFalloffTable()
{
    OrvixInputLightFalloffTable* current = nullptr;
    // On false the record keeps the table it holds; true with a null table drops it.
    if (!LightDataHookCurrentFalloffTable(current))
        return;
    // Counted up first: the current table may be the one this record already holds.
    if (current != nullptr)
        current->AddRef();
    if (m_FalloffTable != nullptr)
        m_FalloffTable->Release();
    m_FalloffTable = current;
}

const float* SharedLightData::GetFalloffTableValues() const
{
    return m_FalloffTable != nullptr ? m_FalloffTable->GetValues() : nullptr;
}

// Area lights ignore the baked mask. For other types 0 means that none was stored, and the
// fallback's lowest bit makes GetLightBakeType answer realtime.
uint32_t SharedLightData::GetLightmappingMask() const
{
    if (m_Type == kLightArea)
        return 0x20002u;
    const uint32_t mask = static_cast<uint32_t>(m_BakingOutput.m_LightmappingMask);
    return mask != 0 ? mask : 0x10001u;
}

int GetLightBakeType(const SharedLightData& light)
{
    if (light.m_Type == kLightArea)
        return 2;
    const uint32_t mask = light.GetLightmappingMask();
    // The tests run in order and the first set bit wins: a mask of 3 answers 0, 6 answers 2 and 4
    // answers 1. A mask with none of the three low bits, such as 8, also answers 0.
    if ((mask & 1u) != 0)
        return 0;
    if ((mask & 2u) != 0)
        return 2;
    if ((mask & 4u) != 0)
        return 1;
    return 0;
}
