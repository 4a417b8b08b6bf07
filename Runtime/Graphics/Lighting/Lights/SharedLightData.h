#pragma once
// A light's settings and the values derived from them that culling and rendering read. Jobs hold
// counted references to it, so a light never writes into a record someone else holds: it writes
// into a private copy (MakeUnique) and the jobs keep reading their snapshot.
#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Memory/ThreadSharedObject.h"
#include "Runtime/Graphics/Lighting/Lights/LightFalloffTable.h"
#include "Runtime/Graphics/Lighting/Lights/RenderingCommandBufferList.h"
#include "Runtime/Objects/References/PPtr.h"

class Texture;
class Transform;

enum LightType : int32_t
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3,
};

// The record's bake type is a bit value; GetLightBakeType answers in 0 realtime, 1 mixed, 2 baked.
enum LightmapBakeTypeBits : int32_t
{
    kLightBakeMixedBit = 1,
    kLightBakeBakedBit = 2,
    kLightBakeRealtimeBit = 4,
};

struct LightBakingOutput
{
    int32_t m_ProbeOcclusionLightIndex = -1;
    int32_t m_OcclusionMaskChannel = -1;
    int32_t m_LightmappingMask = 0;
};

struct LightShadowSettings
{
    int32_t m_Type = 0;        // 0 none, 1 hard, 2 soft
    int32_t m_Resolution = -1; // -1: from the quality settings
    int32_t m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;
};

// What the shader set-up reads of a light. A type writes only its own rows; the others keep
// whatever an earlier type left there.
struct LightRenderData
{
    Vector4f m_PositionOrDirection{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4f m_SpotDirection{0.0f, 0.0f, 1.0f, 1.0f};
    ColorRGBA m_Color{0.0f, 0.0f, 0.0f, 1.0f};
    float m_Range = 0.0f;
    float m_QuadraticAttenuation = 0.0f;
    float m_SpotAngle = 0.0f;
    int32_t m_Type = kLightDirectional;
};

// The cookie texture as the shaders bind it.
struct LightCookieTexture
{
    int32_t m_TextureID = 0;
    int32_t m_SizeValues[2] = {};
    uint32_t m_SamplerSettings[2] = {};
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    float m_DecodeValues[4] = {};
};

// What the texture layer tells of a cookie it resolved.
struct LightCookieDescription
{
    bool m_IsCubemap = false;
    LightCookieTexture m_Texture;
};

constexpr int kLightEventCount = 6;
constexpr int kRealtimeGILightSize = 52;

// Every plain value of the record, so that a copy is one assignment. The initialisers are the
// defaults, except for the values only loading and binding give (see SetDefaultValues).
// The order is the one light culling reads them in: the values it tests and copies come first,
// behind the count, with the matrix, the colour and the shadow settings next, so that culling a light
// reads the record's first lines only (records lie apart, and a line is a wait).
struct LightDataValues
{
    int32_t m_LightInstanceID = 0;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int32_t m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    float m_SpotAngle = 30.0f;
    // cot and 1 / cos of 15 degrees, the default spot angle's half.
    float m_SpotCotangent = 3.7320508f;
    float m_SpotInverseCosine = 1.0352762f;
    int32_t m_RenderMode = 0; // 0 auto, 1 important, 2 not important
    LightBakingOutput m_BakingOutput;
    int32_t m_LightmapBakeType = kLightBakeRealtimeBit;
    uint8_t m_HasCookie = 0;
    uint8_t m_DrawHalo = 0;
    Matrix4x4f m_LocalToWorld = Matrix4x4f::identity;
    ColorRGBA m_Color{1.0f, 1.0f, 1.0f, 1.0f};
    LightShadowSettings m_Shadows;
    // The reach of an area light at unit intensity and a 1 x 1 area.
    float m_AreaRange = 7.0533681f;
    LightCookieTexture m_CookieInfo;
    Vector2f m_AreaSize{1.0f, 1.0f};
    float m_CookieSize = 10.0f;
    PPtr<Texture> m_Cookie;
    float m_ColorTemperature = 6570.0f;
    uint8_t m_UseColorTemperature = 0;
    LightRenderData m_RenderData;
    ColorRGBA m_FinalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    float m_BounceIntensity = 1.0f;
    // Owned by the realtime GI manager; the record only keeps and copies it.
    uint8_t m_RealtimeGILight[kRealtimeGILightSize] = {};
};

// What keeps a record's count on a cache line of its own. The main thread raises and drops the
// count of every culled light each frame while the culling jobs read the values: on a line shared
// with them, each change would first have to take the line back from the cores that read it.
struct SharedLightDataCountLine
{
    uint8_t m_Spacing[64 - sizeof(ThreadSharedObject<class SharedLightData>)];
};

class alignas(64) SharedLightData : public ThreadSharedObject<SharedLightData>,
                                    private SharedLightDataCountLine,
                                    public LightDataValues
{
public:
    using OrvixInputLightFalloffTable = ::OrvixInputLightFalloffTable;

    explicit SharedLightData(MemoryLabel label);
    ~SharedLightData();

    // A new record under the source's label with a count of 1: every value, a reference on every
    // command buffer and on the falloff table.
    static SharedLightData* Copy(const SharedLightData& source);
    // Before a write: a record that others hold is replaced by a private copy and the caller's
    // reference to the shared one is dropped. Only the owning light's thread takes references.
    static void MakeUnique(SharedLightData*& record);

    void SetDefaultValues();
    void CheckConsistency();
    void UpdateMatrices(const Transform& transform);
    void UpdateCookieInfo();
    void UpdateDerivedData();
    void FillRenderData();
    void UpdateFalloffTable();
    void ReleaseCommandBuffers() { m_CommandBuffers.ReleaseAll(); }

    const float* GetFalloffTableValues() const;
    OrvixInputLightFalloffTable* GetFalloffTable() const { return m_FalloffTable; }
    uint32_t GetLightmappingMask() const;

    RenderingCommandBufferList& GetCommandBuffers() { return m_CommandBuffers; }
    const RenderingCommandBufferList& GetCommandBuffers() const { return m_CommandBuffers; }

private:
    // Only through Copy, which gives the copy its own count.
    SharedLightData(const SharedLightData& source);

    RenderingCommandBufferList m_CommandBuffers;
    OrvixInputLightFalloffTable* m_FalloffTable = nullptr;
};

// 0 realtime, 1 mixed, 2 baked: area lights are always baked, the others follow their mask.
int GetLightBakeType(const SharedLightData& light);
