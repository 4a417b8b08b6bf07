#pragma once
// The project-wide quality levels (manager slot 11) and the index of the current one. Rendering,
// shadow, texture and upload code read the current level's values when they need them; the manager
// pushes only the texture and LOD limits (and, when asked, the screen settings) to their owners.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

// One named quality level; a constructed record holds the "Very Low" values.
struct QualitySetting
{
    core::string name = "Very Low";
    int32_t pixelLightCount = 0;
    int32_t shadows = 0;
    int32_t shadowResolution = 0;
    int32_t shadowProjection = 1;
    int32_t shadowCascades = 1;
    float shadowDistance = 15.0f;
    float shadowNearPlaneOffset = 3.0f;
    float shadowCascade2Split = 1.0f / 3.0f;
    Vector3f shadowCascade4Split = Vector3f(1.0f / 15.0f, 0.2f, 7.0f / 15.0f);
    int32_t shadowmaskMode = 0;
    int32_t blendWeights = 1;
    int32_t textureQuality = 1;
    int32_t anisotropicTextures = 0;
    int32_t antiAliasing = 0;
    bool softParticles = false;
    bool softVegetation = false;
    bool realtimeReflectionProbes = false;
    bool billboardsFaceCameraPosition = false;
    int32_t vSyncCount = 0;
    float lodBias = 0.3f;
    int32_t maximumLODLevel = 0;
    int32_t particleRaycastBudget = 4;
    int32_t asyncUploadTimeSlice = 2;
    int32_t asyncUploadBufferSize = 4;
    float resolutionScalingFixedDPIFactor = 1.0f;

    static const char* GetTypeString() { return "QualitySetting"; }
    template <class V> void Transfer(V& transfer);
};

// What the manager reaches above its layer; unset entries are skipped.
struct QualitySettingsHooks
{
    // The player preference's level, clamped into the levels (stored: the default).
    int32_t (*readStartupLevel)(int32_t stored, int32_t levelCount) = nullptr;
    bool (*isPlaying)() = nullptr;
    // The LOD selection manager's limits, when one exists.
    void (*setLODBias)(float bias) = nullptr;
    void (*setMaximumLODLevel)(int32_t level) = nullptr;
    // The screen re-requests its resolution (a new back buffer for a new sample count).
    void (*reapplyResolution)() = nullptr;
};
QualitySettingsHooks& GetQualitySettingsHooks();

class QualitySettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(QualitySettings)
public:
    enum
    {
        kSerializedVersion = 5,
        kDefaultLevelCount = 6,
        kHighLevel = 3,
    };

    QualitySettings(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    void SetDefaultValues() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;

    // The six levels "Very Low" to "Ultra".
    static void FillDefaultLevels(dynamic_array<QualitySetting>& levels);

    const QualitySetting& GetCurrent() const { return m_QualitySettings[size_t(m_CurrentQuality)]; }
    float GetCurrentShadowDistance() const { return GetCurrent().shadowDistance; }
    // Negative distances are stored as 0.
    void SetShadowDistance(float distance);
    // Pushes the current level to the texture and LOD limits, and with screenChanges the screen when the
    // previous level (-1: none) differs in anti-aliasing or vertical sync.
    void ApplySettings(int32_t previousLevel, bool screenChanges);

    int32_t m_CurrentQuality = 0;
    dynamic_array<QualitySetting> m_QualitySettings;
    int32_t m_StrippedMaximumLODLevel = 0;

protected:
    ~QualitySettings() override;
};

// The manager of slot 11; callers of the first form assume it exists.
QualitySettings& GetQualitySettings();
QualitySettings* TryGetQualitySettings();

void RegisterQualitySettingsClass();
