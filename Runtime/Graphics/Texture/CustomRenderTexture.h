#pragma once
// A render texture whose content a material computes on the GPU: initialised once (from a colour, a
// texture or a material), then updated by drawing update zones, on demand or in real time, optionally
// double buffered so the material can read the previous content. The manager keeps the registered
// ones and does all of their drawing.
#include <cstdint>
#include <set>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Objects/References/PPtr.h"

class Material;
class RenderTexture;
class Texture;

enum CustomRenderTextureUpdateMode : int32_t
{
    kCustomRenderTextureOnLoad = 0,
    kCustomRenderTextureRealtime = 1,
    kCustomRenderTextureOnDemand = 2,
};

enum CustomRenderTextureInitializationSource : int32_t
{
    kCustomRenderTextureInitFromTextureAndColor = 0,
    kCustomRenderTextureInitFromMaterial = 1,
};

enum CustomRenderTextureZoneSpace : int32_t
{
    kCustomRenderTextureZoneNormalized = 0,
    kCustomRenderTextureZonePixel = 1,
};

struct CustomRenderTextureUpdateZone
{
    Vector3f center{0.5f, 0.5f, 0.5f};
    Vector3f size{1.0f, 1.0f, 1.0f};
    // Degrees.
    float rotation = 0.0f;
    // -1: the texture's own pass.
    int32_t pass = -1;
    // The zone reads what the zones before it drew: the buffers are swapped first.
    bool needSwap = false;
};

// Zones of one draw: equal passes, no swap inside, at most 16.
struct CustomRenderTextureZoneBatch
{
    int32_t pass = -1;
    int32_t count = 0;
    bool needSwap = false;
};

// What the texture draws with and when; edited through CustomRenderTexture::EditSettings.
struct CustomRenderTextureSettings
{
    PPtr<Material> material;
    int32_t shaderPass = 0;
    int32_t initializationSource = kCustomRenderTextureInitFromTextureAndColor;
    PPtr<Material> initializationMaterial;
    ColorRGBA initializationColor{1.0f, 1.0f, 1.0f, 1.0f};
    PPtr<Texture> initializationTexture;
    int32_t initializationMode = kCustomRenderTextureOnLoad;
    int32_t updateMode = kCustomRenderTextureOnLoad;
    // Seconds between real-time updates.
    float updatePeriod = 0.0f;
    int32_t updateZoneSpace = kCustomRenderTextureZoneNormalized;
    std::vector<CustomRenderTextureUpdateZone> updateZones;
    // Bit per cube face.
    uint32_t cubeFaceMask = 0x3F;
    bool doubleBuffered = false;
    bool wrapUpdateZones = false;
};

class CustomRenderTexture
{
public:
    static const int kMaxZonesPerBatch = 16;

    explicit CustomRenderTexture(RenderTexture& texture) : m_Texture(texture) {}
    ~CustomRenderTexture();
    CustomRenderTexture(const CustomRenderTexture&) = delete;
    CustomRenderTexture& operator=(const CustomRenderTexture&) = delete;

    RenderTexture& GetTexture() const { return m_Texture; }
    // The render texture's instance ID names the custom texture in dependency sets.
    int32_t GetInstanceID() const;
    const CustomRenderTextureSettings& GetSettings() const { return m_Settings; }
    // The zones are rebuilt at the next frame step.
    CustomRenderTextureSettings& EditSettings()
    {
        m_ZonesChanged = true;
        return m_Settings;
    }
    RenderTexture* GetSecondBuffer() const { return m_SecondBuffer; }

    // Rebuilds the zone arrays and batches from the settings (the manager does it when changed).
    void RebuildZones();
    const std::vector<Vector4f>& GetZoneCenters() const { return m_ZoneCenters; }
    const std::vector<Vector4f>& GetZoneSizesAndRotations() const { return m_ZoneSizesAndRotations; }
    const std::vector<float>& GetZonePrimitiveIDs() const { return m_ZonePrimitiveIDs; }
    const std::vector<CustomRenderTextureZoneBatch>& GetZoneBatches() const { return m_ZoneBatches; }

    // The faces or depth layers an update draws, in order.
    std::vector<int> GetUpdateFaces() const;
    const std::set<int32_t>& GetDependencies() const { return m_Dependencies; }

private:
    friend class CustomRenderTextureManager;

    void AddZone(const Vector3f& center, const Vector4f& sizeAndRotation, float primitiveID, int32_t pass,
                 bool needSwap);
    // Makes, checks or drops the second buffer as double buffering asks.
    void UpdateSecondBuffer();
    void ReleaseSecondBuffer();

    RenderTexture& m_Texture;
    CustomRenderTextureSettings m_Settings;
    uint32_t m_MaterialHash = 0;
    uint32_t m_InitializationMaterialHash = 0;
    float m_ElapsedTime = 0.0f;
    bool m_ZonesChanged = true;
    std::vector<Vector4f> m_ZoneCenters;
    std::vector<Vector4f> m_ZoneSizesAndRotations;
    std::vector<float> m_ZonePrimitiveIDs;
    std::vector<CustomRenderTextureZoneBatch> m_ZoneBatches;
    RenderTexture* m_SecondBuffer = nullptr;
    // Instance IDs of the custom textures this one reads, and of those reading it.
    std::set<int32_t> m_Dependencies;
    std::set<int32_t> m_Dependents;
};
