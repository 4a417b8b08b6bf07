// The graphics settings record's serialized form and registration. Reading a changed light switch
// refreshes every light once per switch; old records (version 10 and below) had neither switch.
#include "Runtime/Graphics/Settings/GraphicsSettings.h"

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/GfxDevice/RenderPipelineHooks.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimeShader.h"
#include "Runtime/Objects/Managers/ManagerTable.h"

#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// One Transfer template per type serves both reading and writing, so the names and order of its
// calls define the stored form, and compile-time tests on the visitor pick out the steps that
// belong to reading or to the safe reader. The light switches pass through a helper that calls a
// static hook when a read changes them. The accessors choose a setting by kind, platform or
// pipeline, and one keeps a caller's material matched to its shader. Registration at the end ties
// class start-up and clean-up to a table of hooks that other code fills in.
ObjectTypeInfo GraphicsSettings::s_TypeRecord;
GraphicsSettings::RefreshLightsFunction GraphicsSettings::s_RefreshAllLights = nullptr;

// The mode is stored before the shader, the reverse of the member order in the struct. The order
// of these calls is what counts for stored data.
template <class V> void BuiltinShaderSettings::Transfer(V& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

template <class V> void TierGraphicsSettings::Transfer(V& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(hdrMode, "hdrMode");
    transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    transfer.Transfer(prefer32BitShadowMaps, "prefer32BitShadowMaps");
    transfer.Transfer(enableLPPV, "enableLPPV");
    transfer.Transfer(useHDR, "useHDR");
    // Closes the run of single-byte bools, so that whatever follows starts aligned.
    transfer.Align();
}

// The field holds exactly one word: a stored array of another length is consumed and ignored, so data
// written with a different keyword count cannot shift or overrun the field.
template <class V> void KeywordBits::Transfer(V& transfer)
{
    // Starts out holding the current word, so writing emits an array of one. If a read leaves the
    // array untouched, it still holds m_Word and the assignment below changes nothing.
    dynamic_array<uint32_t> words(1, m_Word, kMemTempAlloc);
    transfer.TransferSTLStyleArray(words);
    transfer.Align();
    if constexpr (V::IsReading())
    {
        if (words.size() == 1)
            m_Word = words[0];
    }
}

template <class V> void PlatformShaderDefines::Transfer(V& transfer)
{
    transfer.Transfer(shaderPlatform, "shaderPlatform");
    transfer.Transfer(defines_Tier1, "defines_Tier1");
    transfer.Transfer(defines_Tier2, "defines_Tier2");
    transfer.Transfer(defines_Tier3, "defines_Tier3");
    transfer.Align();
}

// The header only declares these templates and their bodies are here, so other files link against
// the instantiations made by these lines.
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(BuiltinShaderSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(TierGraphicsSettings)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(KeywordBits)
INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(PlatformShaderDefines)

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(kMemRenderer), m_PreloadedShaders(kMemRenderer),
      m_TransparencySortAxis(0.0f, 0.0f, 1.0f)
{
}

GraphicsSettings::RefreshLightsFunction GraphicsSettings::SetRefreshAllLightsHook(RefreshLightsFunction hook)
{
    RefreshLightsFunction previous = s_RefreshAllLights;
    s_RefreshAllLights = hook;
    return previous;
}

void GraphicsSettings::RefreshAllLights()
{
    // The hook is null until one is installed, and installing null turns the refresh off again.
    if (s_RefreshAllLights != nullptr)
        s_RefreshAllLights();
}

BuiltinShaderSettings* GraphicsSettings::GetBuiltinShaderSettings(int kind)
{
    // Kinds in the order the renderers number them, which is not the stored order.
    BuiltinShaderSettings* byKind[kBuiltinShaderCount] = {
        &m_Deferred,     &m_DeferredReflections, &m_LegacyDeferred, &m_ScreenSpaceShadows,
        &m_DepthNormals, &m_MotionVectors,       &m_LightHalo,      &m_LensFlare};
    // The result is never null, so ResetFromContext and others dereference it directly. Kind 2 is
    // the legacy deferred setting although it is stored fourth, and kinds -1 and 8 both fall back
    // to m_Deferred.
    return kind >= 0 && kind < kBuiltinShaderCount ? byKind[kind] : &m_Deferred;
}

int32_t GraphicsSettings::GetSpritesDefaultMaterial() const
{
    // Kind 7: the pipeline's default 2D material.
    if (Material* pipeline = GetRenderPipelineDefaultMaterial(7))
        return pipeline->GetInstanceID();
    return m_SpritesDefaultMaterial.GetInstanceID();
}

void GraphicsSettings::SelectPlatformDefines(uint32_t shaderPlatform)
{
    for (const PlatformShaderDefines& defines : m_ShaderDefinesPerShaderCompiler)
        if (uint32_t(defines.shaderPlatform) == shaderPlatform)
        {
            // This is a copy, so later edits to the list have no effect on the current defines
            // until a platform is selected again. With duplicate entries the first one wins.
            m_CurrentPlatformDefines = defines;
            return;
        }
}

void GraphicsSettings::ResetFromContext()
{
    GlobalGameManager::ResetFromContext();
    // Only the modes return to 1, the value a new setting starts with.
    for (int kind = 0; kind < kBuiltinShaderCount; ++kind)
        GetBuiltinShaderSettings(kind)->m_Mode = 1;
    m_PreloadedShaders.clear();
    for (TierGraphicsSettings& tier : m_TierSettings)
        tier = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0.0f, 0.0f, 1.0f);
    // Assigned directly, so the refresh hook does not run here as it does when a read changes a
    // switch.
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

GraphicsSettings* TryGetGraphicsSettings()
{
    Object* manager = GetManagerFromTable(kGraphicsSettingsSlot);
    // The type is checked before the cast, so a slot holding an object of another class gives
    // null, just as an empty slot does.
    return manager != nullptr && manager->Is<GraphicsSettings>() ? static_cast<GraphicsSettings*>(manager) : nullptr;
}

GraphicsSettings& GetGraphicsSettings()
{
    return *TryGetGraphicsSettings();
}

Material* GetBuiltinShaderMaterial(const BuiltinShaderSettings& setting, Material*& slot, int minimumPasses)
{
    Shader* shader = setting.m_Shader;
    // The slot is not cleared here, so a material made earlier stays with the caller even though
    // null is returned.
    if (shader == nullptr)
        return nullptr;
    const RuntimeShader* runtime = shader->GetRuntimeShader();
    const RuntimeSubShader* active = runtime != nullptr ? runtime->GetActiveSubShader() : nullptr;
    // A missing active sub-shader counts as having too few passes. With a minimum of 3, a
    // sub-shader of 2 passes is logged too.
    if (active == nullptr || active->GetPassCount() < minimumPasses)
    {
        ErrorStringObject(
            FormatToTempString("This custom render path shader needs to have at least %i passes.", minimumPasses)
                .c_str(),
            shader->GetInstanceID());
        // This is null if the slot was never filled, otherwise the earlier material, which may
        // still use a previous shader.
        return slot;
    }
    // Hidden and never saved.
    const uint32_t kHiddenUnsaved = 61;
    // The slot is a reference, so the new material lands in the caller's variable and later calls
    // reuse it instead of creating another.
    if (slot == nullptr)
        slot = Material::CreateMaterial(shader, kHiddenUnsaved);
    else if (slot->GetShader() != shader)
        slot->SetShader(shader);
    return slot;
}

template <class V> void GraphicsSettings::TransferLightSwitch(V& transfer, bool& field, const char* name)
{
    // A copy is transferred so that the old value is still there to compare with after the read.
    bool value = field;
    transfer.Transfer(value, name);
    if constexpr (V::IsReading())
    {
        bool read = true;
        // The safe reader may find no such property in the data, and then the field must stand as
        // it is. Other readers have no such test, so their value always counts as read.
        if constexpr (V::IsSafeRead())
            read = transfer.DidReadLastProperty();
        if (read && value != field)
        {
            // Stored before the hook runs, so that the lights are refreshed with the new value. If
            // both switches change, the first refresh still sees the old colour temperature
            // switch.
            field = value;
            RefreshAllLights();
        }
    }
}

template <class V> void GraphicsSettings::Transfer(V& transfer)
{
    GlobalGameManager::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    // Binary data carries no field names, so moving, adding or removing one of these calls changes
    // how existing binary records are read.
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_ScreenSpaceShadows, "m_ScreenSpaceShadows");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_DepthNormals, "m_DepthNormals");
    transfer.Transfer(m_MotionVectors, "m_MotionVectors");
    transfer.Transfer(m_LightHalo, "m_LightHalo");
    transfer.Transfer(m_LensFlare, "m_LensFlare");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    // The member is a PPtr<Object>, so the type name to be stored is given explicitly. The same
    // holds for the pipeline below.
    transfer.TransferWithTypeString(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial", "PPtr<Material>");
    transfer.TransferWithTypeString(m_CustomRenderPipeline, "m_CustomRenderPipeline", "PPtr<MonoBehaviour>");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    transfer.Transfer(m_TransparencySortAxis, "m_TransparencySortAxis", kSmallFixedVectorFlag);
    // Each tier is a named field of its own rather than an array element, so a change of
    // kTierCount needs a matching change here.
    transfer.Transfer(m_TierSettings[0], "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings[1], "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings[2], "m_TierSettings_Tier3");
    // Only the list is stored. m_CurrentPlatformDefines is not transferred and changes only
    // through SelectPlatformDefines.
    transfer.Transfer(m_ShaderDefinesPerShaderCompiler, "m_ShaderDefinesPerShaderCompiler");
    TransferLightSwitch(transfer, m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
    TransferLightSwitch(transfer, m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    if constexpr (V::IsSafeRead())
    {
        // Records from before the switches existed light the old way, whatever was held before.
        if (transfer.IsVersionAtMost(10))
        {
            // Runs after the switches were transferred, so it overrides them: a version 10 record
            // ends with both off, a version 11 record keeps its values.
            m_LightsUseLinearIntensity = false;
            m_LightsUseColorTemperature = false;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

namespace
{
// All four pointers start out null. They are looked up when the class callbacks run, so hooks have
// to be installed before class start-up to take part in it.
GraphicsSettingsClassHooks s_ClassHooks;

void CallClassHook(void (*hook)())
{
    // Each hook is optional on its own, so a partly filled table works.
    if (hook != nullptr)
        hook();
}

// The intermediate renderers' lists need no step here: they are emptied by the frame's clean-up
// steps, and the device keeps no callback list that would run one.
void InitializeGraphicsSettingsClass()
{
    CallClassHook(s_ClassHooks.createRenderManager);
    CallClassHook(s_ClassHooks.createHaloManager);
}

void CleanupGraphicsSettingsClass()
{
    CallClassHook(s_ClassHooks.destroyHaloManager);
    CallClassHook(s_ClassHooks.destroyRenderManager);
}
} // namespace

GraphicsSettingsClassHooks& GetGraphicsSettingsClassHooks()
{
    // Handed out as a mutable reference, so the installing code writes straight into the table
    // used by the callbacks.
    return s_ClassHooks;
}

void RegisterGraphicsSettingsClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        GraphicsSettings::s_TypeRecord, GlobalGameManager::GetClassTypeRecord(), "GraphicsSettings", "",
        kClassIDGraphicsSettings, sizeof(GraphicsSettings), &ProduceObjectOfClass<GraphicsSettings>, false, true);
    // Both callbacks must be in the description before it is passed to RegisterType.
    desc.initCallback = &InitializeGraphicsSettingsClass;
    desc.cleanupCallback = &CleanupGraphicsSettingsClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation, when it is given the registration function. The
// settings fuzzer's start-up calls that same function directly.
static ClassRegistrar s_GraphicsSettingsRegistrar(&RegisterGraphicsSettingsClass);
