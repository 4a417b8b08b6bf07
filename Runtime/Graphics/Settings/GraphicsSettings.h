#pragma once
// The project-wide graphics settings record (manager slot 6): built-in shader choices, always-included
// and preloaded shaders, sort settings, per-tier settings, per-platform keyword sets and the light switches.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class Material;

// A shader the engine uses for one built-in effect; mode 0 turns the effect off.
struct BuiltinShaderSettings
{
    PPtr<Shader> m_Shader;
    int32_t m_Mode = 1;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class V> void Transfer(V& transfer);
};

struct TierGraphicsSettings
{
    int32_t renderingPath = 0;
    int32_t hdrMode = 0;
    int32_t realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool prefer32BitShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template <class V> void Transfer(V& transfer);
};
static_assert(sizeof(TierGraphicsSettings) == 16, "tier settings are a 16-byte record");

// One 32-bit word of keyword bits (bit n: keyword n defined), stored as a counted array of words.
struct KeywordBits
{
    uint32_t m_Word = 0;

    static const char* GetTypeString() { return "fixed_bitset"; }
    template <class V> void Transfer(V& transfer);
};

struct PlatformShaderDefines
{
    int32_t shaderPlatform = 0;
    KeywordBits defines_Tier1;
    KeywordBits defines_Tier2;
    KeywordBits defines_Tier3;

    static const char* GetTypeString() { return "PlatformShaderDefines"; }
    template <class V> void Transfer(V& transfer);
};
static_assert(sizeof(PlatformShaderDefines) == 16, "platform defines are a 16-byte record");

// A reference to a class this engine does not model, kept by instance ID under its stored type name.
struct ShaderVariantCollectionReference
{
    PPtr<Object> m_Reference;

    static const char* GetTypeString() { return "PPtr<ShaderVariantCollection>"; }
    template <class V> void Transfer(V& transfer) { m_Reference.Transfer(transfer); }
};

class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings)
public:
    enum
    {
        kSerializedVersion = 12,
        kBuiltinShaderCount = 8,
        kTierCount = 3,
    };
    typedef void (*RefreshLightsFunction)();

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);
    DECLARE_OBJECT_SERIALIZE()

    // Runs whenever a read changes a light switch; the lighting class start-up installs the walk over every
    // loaded light.
    // Returns the previous hook so tests can put it back.
    static RefreshLightsFunction SetRefreshAllLightsHook(RefreshLightsFunction hook);
    static void RefreshAllLights();

    // The built-in shader setting of a kind (0 deferred ... 7 lens flare); another kind gives the deferred one.
    BuiltinShaderSettings* GetBuiltinShaderSettings(int kind);
    // The custom pipeline's default 2D material when it has one, else the stored default sprite material.
    int32_t GetSpritesDefaultMaterial() const;
    int32_t GetCustomRenderPipeline() const { return m_CustomRenderPipeline.GetInstanceID(); }
    // The first defines entry of the shader platform becomes the current one; none leaves it.
    void SelectPlatformDefines(uint32_t shaderPlatform);
    const PlatformShaderDefines& GetCurrentPlatformDefines() const { return m_CurrentPlatformDefines; }

    // Back to the project defaults, keeping the built-in shader references and the always-included shaders.
    void ResetFromContext() override;

    // Serialized fields, in memory order; the renderers read them through their own getters.
    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<PPtr<Shader>, 16> m_AlwaysIncludedShaders;
    dynamic_array<ShaderVariantCollectionReference, 16> m_PreloadedShaders;
    PPtr<Object> m_SpritesDefaultMaterial;
    PPtr<Object> m_CustomRenderPipeline;
    int32_t m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis;
    TierGraphicsSettings m_TierSettings[kTierCount];
    dynamic_array<PlatformShaderDefines> m_ShaderDefinesPerShaderCompiler;
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;

protected:
    ~GraphicsSettings() override = default;

private:
    PlatformShaderDefines m_CurrentPlatformDefines;

    template <class V> void TransferLightSwitch(V& transfer, bool& field, const char* name);

    static RefreshLightsFunction s_RefreshAllLights;
};

// The manager of slot 6: the first form assumes it exists, the second gives null when none is loaded.
GraphicsSettings& GetGraphicsSettings();
GraphicsSettings* TryGetGraphicsSettings();

// Keeps a caller-owned material slot in step with a built-in shader setting: null without a shader;
// a shader whose active sub-shader has fewer than minimumPasses passes is logged and the slot left;
// else an empty slot gets a new hidden material and a material of another shader takes this one.
Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& setting, Material*& slot, int minimumPasses);

// What the class start-up of the settings brings up besides the settings, in this order, and its
// clean-up takes down in reverse: the render manager and the halo manager, which the renderer code
// installs (nothing until then).
struct GraphicsSettingsClassHooks
{
    void (*createRenderManager)() = nullptr;
    void (*destroyRenderManager)() = nullptr;
    void (*createHaloManager)() = nullptr;
    void (*destroyHaloManager)() = nullptr;
};
GraphicsSettingsClassHooks& GetGraphicsSettingsClassHooks();

void RegisterGraphicsSettingsClass();
