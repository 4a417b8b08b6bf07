// The light component: its stored form (with the conversions of older data), its registration with
// the light manager, halo and flare upkeep, and the copy-on-write setters.
#include "Runtime/Graphics/Lighting/Lights/Light.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/ColorUtility.h"
#include "Runtime/Graphics/Lighting/Lights/LightDataHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightEffectHooks.h"
#include "Runtime/Graphics/Lighting/Lights/LightManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/SafeRead/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/BitFieldTransfer.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Keeps a light's settings in a reference-counted record and mirrors the light into the light
// manager, the halo and the flare. A changed setting is written into the record GetWritableData
// returns, and UpdateDerivedData then recomputes what depends on it and refreshes both effects.
// Loading runs Transfer, whose results reach the derived values in AwakeAfterLoad. Registration
// takes the matrices, lists the light and then brings up the effects; unregistration undoes the
// listing and the effects. Halo and flare are reached through a table of hooks whose entries may
// be null, so each one is tested before its call.
ObjectTypeInfo Light::s_TypeRecord;

namespace
{
// The load-mode bit under which awake leaves the matrices alone (the caller places the light itself).
constexpr int32_t kAwakeKeepsMatricesBit = 1;
// The "m_Bits" node of a light's culling mask carries these meta flags in every stored tree.
constexpr TransferMetaFlags kCullingMaskBitsFlags = 0x400001;
// What version 6 data says of a light that was lightmapped: mixed into both lightmap kinds.
constexpr int32_t kOldLightmappedMask = 0x20002;
// The flare manager's flags for a light's flare.
constexpr int32_t kLightFlareFlags = 6;

// An adapter that gives the settings their stored type name and field names. It holds a reference,
// so a read lands directly in the record; build it only after the record has been made private.
struct StoredShadowSettings
{
    LightShadowSettings& value;
    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(value.m_Type, "m_Type");
        transfer.Transfer(value.m_Resolution, "m_Resolution");
        transfer.Transfer(value.m_CustomResolution, "m_CustomResolution");
        transfer.Transfer(value.m_Strength, "m_Strength");
        transfer.Transfer(value.m_Bias, "m_Bias");
        transfer.Transfer(value.m_NormalBias, "m_NormalBias");
        transfer.Transfer(value.m_NearPlane, "m_NearPlane");
    }
};

struct StoredBakingOutput
{
    LightBakingOutput& value;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(value.m_ProbeOcclusionLightIndex, "probeOcclusionLightIndex");
        transfer.Transfer(value.m_OcclusionMaskChannel, "occlusionMaskChannel");
        // Passed through a local int32_t, which fixes the stored width at 32 bits whatever type
        // the member has.
        int32_t mask = value.m_LightmappingMask;
        transfer.Transfer(mask, "lightmappingMask");
        value.m_LightmappingMask = mask;
    }
};

struct StoredCullingMask
{
    uint32_t& bits;
    static const char* GetTypeString() { return "BitField"; }
    template <class V> void Transfer(V& transfer)
    {
        // The temporary starts from the current bits, so they are what gets written when saving.
        BitField mask;
        mask.m_Bits = bits;
        TransferBitField(mask, transfer, kCullingMaskBitsFlags);
        bits = mask.m_Bits;
    }
};

uint32_t LayerBit(const GameObject& gameObject)
{
    // The mask keeps the shift below 32, since shifting a 32-bit value by 32 or more is undefined.
    // Layer 5 gives 0x20.
    return 1u << (gameObject.GetLayer() & 31u);
}

// Converts only when the active colour space is 1. Alpha carries no colour and passes through
// unchanged.
ColorRGBA ToGammaWhenLinear(ColorRGBA color)
{
    if (LightDataHookActiveColorSpace() == 1)
    {
        color.r = LinearToGammaSpace(color.r);
        color.g = LinearToGammaSpace(color.g);
        color.b = LinearToGammaSpace(color.b);
    }
    return color;
}
} // namespace

Light::Light(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_ListNode(this)
{
    // The record is built in aligned engine memory by placement new, so it must go through Release
    // and never through delete. The light owns the reference the record starts with.
    void* memory = ENGINE_MALLOC_ALIGNED(label, sizeof(SharedLightData), alignof(SharedLightData));
    m_Data = new (memory) SharedLightData(label);
}

Light::~Light()
{
    // A slot of 0 or more means the manager's array still points here, so the entry has to go
    // before the memory does.
    if (m_ManagerSlot >= 0)
        if (LightManager* manager = GetLightManager())
            manager->ForgetDestroyedLight(*this);
    // A light destroyed without the clean-up (a failed load) still owns its record.
    if (m_Data != nullptr)
        m_Data->Release();
}

// May repoint m_Data at a new copy. References taken earlier, including those from getters such as
// GetColor, can then name the old record, so fetch them again after a write.
SharedLightData& Light::GetWritableData()
{
    SharedLightData::MakeUnique(m_Data);
    return *m_Data;
}

Transform* Light::GetTransformPtr() const
{
    const GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

void Light::CleanupBeforeDestroy()
{
    if (m_Data != nullptr)
    {
        // The command buffers go now even when a job still holds the record: nothing renders them after this.
        m_Data->ReleaseCommandBuffers();
        m_Data->Release();
        // Null keeps the destructor from releasing a second time. From here on the inline getters
        // must not be called, as they dereference m_Data without a test; UpdateHalo and
        // UpdateFlare do test it.
        m_Data = nullptr;
    }
    Behaviour::CleanupBeforeDestroy();
}

void Light::AwakeAfterLoad(int32_t mode)
{
    Behaviour::AwakeAfterLoad(mode);
    SharedLightData& data = GetWritableData();
    data.m_LightInstanceID = GetInstanceID();
    // A disabled or inactive light skips the matrices here; RegisterWithManager computes them when
    // the light is registered.
    if ((mode & kAwakeKeepsMatricesBit) == 0 && GetEnabled() && GetGameObjectPtr() != nullptr &&
        GetGameObjectPtr()->IsActive())
    {
        if (const Transform* transform = GetTransformPtr())
            data.UpdateMatrices(*transform);
    }
    UpdateDerivedData();
    // Fetched again instead of reusing data: if someone has retained the record in the meantime,
    // this write must go into a fresh copy.
    GetWritableData().UpdateCookieInfo();
}

void Light::CheckConsistency()
{
    Behaviour::CheckConsistency();
    // This override refreshes neither halo nor flare, so a caller that changes a live light
    // follows it with UpdateDerivedData.
    GetWritableData().CheckConsistency();
}

void Light::SetDefaultValues()
{
    Behaviour::SetDefaultValues();
    GetWritableData().SetDefaultValues();
}

// One body serves reading, writing and reference remapping. The order of the calls and the Align
// steps define the stored layout, so moving a field changes the format. Remap passes visit only
// the cookie and the flare, the two object references; the constexpr guards skip the plain values
// for them.
template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.SetVersion(kVersion);
    // Reading overwrites the record, so jobs that hold it must keep the old one. A remap needs the
    // copy only when it writes new IDs back; a pass that merely collects references leaves the
    // record shared.
    if constexpr (TransferFunction::IsReading())
        SharedLightData::MakeUnique(m_Data);
    if constexpr (TransferFunction::IsRemap())
        if (transfer.IsWritingBack())
            SharedLightData::MakeUnique(m_Data);
    // Bound only after MakeUnique, which may have replaced the record.
    SharedLightData& data = *m_Data;

    if constexpr (!TransferFunction::IsRemap())
    {
        transfer.Transfer(data.m_Type, "m_Type");
        transfer.Transfer(data.m_Color, "m_Color");
        transfer.Transfer(data.m_Intensity, "m_Intensity");
        transfer.Transfer(data.m_Range, "m_Range");
        transfer.Transfer(data.m_SpotAngle, "m_SpotAngle");
        // Before version 3 the cookie covered twice the spot angle, whatever was stored.
        if (transfer.IsVersionAtMost(2))
            data.m_CookieSize = data.m_SpotAngle * 2.0f;
        else
            transfer.Transfer(data.m_CookieSize, "m_CookieSize");
        StoredShadowSettings shadows{data.m_Shadows};
        transfer.Transfer(shadows, "m_Shadows");
    }
    transfer.TransferWithTypeString(data.m_Cookie, "m_Cookie", "PPtr<Texture>");
    if constexpr (!TransferFunction::IsRemap())
    {
        // The flag is kept as a number but stored as a bool, and it comes back as exactly 0 or 1.
        // Align then pads the stream after the single byte.
        bool drawHalo = data.m_DrawHalo != 0;
        transfer.Transfer(drawHalo, "m_DrawHalo");
        data.m_DrawHalo = drawHalo ? 1 : 0;
        transfer.Align();
        StoredBakingOutput baking{data.m_BakingOutput};
        transfer.Transfer(baking, "m_BakingOutput");
    }
    // The light keeps only the flare's instance ID. Wrapping it in a PPtr lets it be stored and
    // remapped like any other reference, and the possibly changed ID is taken back afterwards.
    PPtr<Object> flare(m_FlareInstanceID);
    transfer.TransferWithTypeString(flare, "m_Flare", "PPtr<Flare>");
    m_FlareInstanceID = flare.GetInstanceID();
    if constexpr (!TransferFunction::IsRemap())
    {
        transfer.Transfer(data.m_RenderMode, "m_RenderMode");
        StoredCullingMask cullingMask{data.m_CullingMask};
        transfer.Transfer(cullingMask, "m_CullingMask");
        int32_t bakeType = data.m_LightmapBakeType;
        transfer.Transfer(bakeType, "m_Lightmapping");
        data.m_LightmapBakeType = bakeType;
        transfer.Transfer(data.m_AreaSize, "m_AreaSize");
        transfer.Transfer(data.m_BounceIntensity, "m_BounceIntensity");
    }
    data.UpdateFalloffTable();
    if constexpr (!TransferFunction::IsRemap())
    {
        transfer.Transfer(data.m_ColorTemperature, "m_ColorTemperature");
        bool useTemperature = data.m_UseColorTemperature != 0;
        transfer.Transfer(useTemperature, "m_UseColorTemperature");
        data.m_UseColorTemperature = useTemperature ? 1 : 0;
        transfer.Align();
    }

    // These conversions rework values already read, so they stay behind all the ordinary
    // transfers. The tests overlap: version 5 data passes all three, version 6 the first and the
    // last, version 7 only the last, and version 8 none.
    if constexpr (TransferFunction::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(6))
        {
            // The single old flag decides the whole baking output: true gives the mask 0x20002,
            // false gives 0, and both indices become -1 either way.
            bool lightmapped = data.m_BakingOutput.m_LightmappingMask != 0;
            transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
            data.m_BakingOutput.m_ProbeOcclusionLightIndex = -1;
            data.m_BakingOutput.m_OcclusionMaskChannel = -1;
            data.m_BakingOutput.m_LightmappingMask = lightmapped ? kOldLightmappedMask : 0;
        }
        // Older intensities were half as bright, and in linear space they were entered as gamma values.
        if (transfer.IsVersionAtMost(5))
        {
            // Doubling must come before the gamma conversion, because the curve is not linear and
            // the other order gives a different brightness. A stored 0.5 becomes 1.0 first, and
            // only that is converted in linear space.
            data.m_Intensity *= 2.0f;
            if (LightDataHookActiveColorSpace() == 1)
                data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
        }
        if (transfer.IsVersionAtMost(7))
        {
            // Overrides whatever the transfers above left in the record: old lights get a fixed
            // temperature with the tint switched off.
            data.m_ColorTemperature = 6570.0f;
            data.m_UseColorTemperature = 0;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::RegisterWithManager()
{
    // The matrices are taken before AddLight, so the manager never lists the light with an
    // outdated position.
    SharedLightData& data = GetWritableData();
    if (const Transform* transform = GetTransformPtr())
        data.UpdateMatrices(*transform);
    if (LightManager* manager = GetLightManager())
        manager->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::UnregisterFromManager()
{
    // A light that is not listed skips this step, so a repeated call does no harm. Without a
    // manager the node unlinks itself, or the list would keep pointing at this light.
    if (m_ListNode.IsInList())
    {
        if (LightManager* manager = GetLightManager())
            manager->RemoveLight(*this);
        else
            m_ListNode.RemoveFromList();
    }
    LightEffectHooks& hooks = GetLightEffectHooks();
    if (m_HaloHandle != kNoHalo)
    {
        if (hooks.removeHalo != nullptr)
            hooks.removeHalo(m_HaloHandle);
        // Cleared even when the hook is missing, so a later UpdateHalo asks for a new halo instead
        // of updating a dead handle.
        m_HaloHandle = kNoHalo;
    }
    if (m_FlareHandle != kNoFlare)
    {
        if (hooks.removeFlare != nullptr)
            hooks.removeFlare(m_FlareHandle);
        m_FlareHandle = kNoFlare;
    }
}

void Light::UpdateDerivedData()
{
    SharedLightData& data = GetWritableData();
    LightCookieDescription cookie;
    // A cookie counts only if it can also be described; a reference whose texture yields no
    // description leaves the byte at 0. The description itself is not kept here.
    data.m_HasCookie =
        !data.m_Cookie.IsNull() &&
                LightDataHookDescribeCookie(data.m_Cookie.GetInstanceID(), LightDataHookActiveColorSpace() == 1, cookie)
            ? 1
            : 0;
    data.UpdateDerivedData();
    // The effects come last because they read the colour in m_RenderData, not the raw setting.
    UpdateHalo();
    UpdateFlare();
}

// Brings the halo in line with the current state: removes it when it is no longer wanted, adds it
// when it is missing, and otherwise updates the existing one. It can be called after any change.
void Light::UpdateHalo()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    const GameObject* gameObject = GetGameObjectPtr();
    const bool wanted =
        m_Data != nullptr && m_Data->m_DrawHalo != 0 && gameObject != nullptr && gameObject->IsActive() && GetEnabled();
    if (!wanted)
    {
        if (m_HaloHandle != kNoHalo && hooks.removeHalo != nullptr)
            hooks.removeHalo(m_HaloHandle);
        m_HaloHandle = kNoHalo;
        return;
    }
    const float strength = hooks.haloStrength != nullptr ? hooks.haloStrength() : 0.0f;
    if (m_HaloHandle == kNoHalo)
    {
        // If no halo can be had, the handle stays kNoHalo and the next call tries again.
        m_HaloHandle = hooks.addHalo != nullptr ? hooks.addHalo() : kNoHalo;
        if (m_HaloHandle == kNoHalo)
            return;
    }
    const SharedLightData& data = *m_Data;
    ColorRGBA color = ToGammaWhenLinear(data.m_RenderData.m_Color);
    // The strength dims the colour, alpha included, through the gamma curve, while the size below
    // uses the plain strength.
    const float scale = LinearToGammaSpace(strength);
    color = ColorRGBA(color.r * scale, color.g * scale, color.b * scale, color.a * scale);
    // An area light reaches as far as its longer side. With strength 0.5, a 4 by 2 area light gets
    // a halo of size 2, and a point light of range 10 gets one of size 5.
    const float reach = data.m_Type == kLightArea ? std::max(data.m_AreaSize.x, data.m_AreaSize.y) : data.m_Range;
    if (hooks.updateHalo != nullptr)
        hooks.updateHalo(m_HaloHandle, GetTransformPtr(), PackedColorRGBA::FromColorRGBA(color), LayerBit(*gameObject),
                         this, strength * reach);
}

void Light::UpdateFlare()
{
    LightEffectHooks& hooks = GetLightEffectHooks();
    const GameObject* gameObject = GetGameObjectPtr();
    // An ID alone is not enough: a flare that no longer exists is treated like no flare, and its
    // handle is given up below.
    const bool flareLives =
        m_FlareInstanceID != 0 && hooks.flareExists != nullptr && hooks.flareExists(m_FlareInstanceID);
    if (!flareLives || gameObject == nullptr || !gameObject->IsActive() || !GetEnabled() || m_Data == nullptr)
    {
        if (m_FlareHandle != kNoFlare && hooks.removeFlare != nullptr)
            hooks.removeFlare(m_FlareHandle);
        m_FlareHandle = kNoFlare;
        return;
    }
    // Pending moves are taken in before the flare is handed the transform.
    EnsureTransformUpToDate();
    if (m_FlareHandle == kNoFlare)
    {
        m_FlareHandle = hooks.addFlare != nullptr ? hooks.addFlare() : kNoFlare;
        if (m_FlareHandle == kNoFlare)
            return;
    }
    // Missing hooks fall back to strength 1 and fade speed 3, unlike the halo, whose missing
    // strength counts as 0.
    if (hooks.updateFlare != nullptr)
        hooks.updateFlare(m_FlareHandle, m_FlareInstanceID, GetTransformPtr(), m_Data->m_Type == kLightDirectional,
                          ToGammaWhenLinear(m_Data->m_RenderData.m_Color), LayerBit(*gameObject), kLightFlareFlags,
                          hooks.flareStrength != nullptr ? hooks.flareStrength() : 1.0f,
                          hooks.flareFadeSpeed != nullptr ? hooks.flareFadeSpeed() : 3.0f);
}

void Light::UpdateTransformData(const Transform& transform)
{
    SharedLightData& data = GetWritableData();
    data.UpdateMatrices(transform);
    data.UpdateDerivedData();
}

void Light::EnsureTransformUpToDate()
{
    LightManager* manager = GetLightManager();
    if (manager == nullptr)
        return;
    const Transform* transform = GetTransformPtr();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    // The cheap check below works only for a listed light with a transform in a hierarchy. In
    // other cases the manager processes its changes without asking first.
    if (m_ListNode.IsInList() && transform != nullptr && dispatch != nullptr && transform->GetHierarchy() != nullptr)
    {
        const int32_t system = manager->GetTransformChangeSystem();
        if (system < 0)
            return;
        // Each transform has a 64-bit word with one bit per system: system 3 tests the value 8. A
        // clear bit means this light has not moved, so the processing is skipped. The 64-bit one
        // is needed because system numbers may exceed 31.
        const uint64_t changed = transform->GetHierarchy()->m_ChangedSystems[transform->GetElementIndex()];
        if ((changed & (uint64_t(1) << system)) == 0)
            return;
    }
    manager->ProcessTransformChanges();
}

// Setters: a private copy first, then the value, then what depends on it.
#define LIGHT_SETTER(Name, Type, Field)                                                                                \
    void Light::Set##Name(Type value)                                                                                  \
    {                                                                                                                  \
        GetWritableData().Field = value;                                                                               \
        UpdateDerivedData();                                                                                           \
    }
// Values are stored as given; these setters do not run the consistency check.
LIGHT_SETTER(Color, const ColorRGBA&, m_Color)
LIGHT_SETTER(Intensity, float, m_Intensity)
LIGHT_SETTER(Range, float, m_Range)
LIGHT_SETTER(CookieSize, float, m_CookieSize)
LIGHT_SETTER(Cookie, PPtr<Texture>, m_Cookie)
LIGHT_SETTER(ShadowSettings, const LightShadowSettings&, m_Shadows)
LIGHT_SETTER(ShadowType, int32_t, m_Shadows.m_Type)
LIGHT_SETTER(RenderMode, int32_t, m_RenderMode)
LIGHT_SETTER(CullingMask, uint32_t, m_CullingMask)
LIGHT_SETTER(LightmapBakeType, int32_t, m_LightmapBakeType)
LIGHT_SETTER(BakingOutput, const LightBakingOutput&, m_BakingOutput)
LIGHT_SETTER(AreaSize, const Vector2f&, m_AreaSize)
LIGHT_SETTER(BounceIntensity, float, m_BounceIntensity)
LIGHT_SETTER(ColorTemperature, float, m_ColorTemperature)
#undef LIGHT_SETTER

void Light::SetType(LightType type)
{
    GetWritableData().m_Type = type;
    UpdateDerivedData();
}

void Light::SetSpotAngle(float angle)
{
    GetWritableData().m_SpotAngle = angle;
    UpdateDerivedData();
}

void Light::SetDrawHalo(bool drawHalo)
{
    GetWritableData().m_DrawHalo = drawHalo ? 1 : 0;
    UpdateDerivedData();
}

void Light::SetUseColorTemperature(bool use)
{
    GetWritableData().m_UseColorTemperature = use ? 1 : 0;
    UpdateDerivedData();
}

void Light::SetFlare(int32_t flareInstanceID)
{
    // The flare ID lives in the light and not in the shared record, so no private copy is needed
    // and only the flare is refreshed.
    m_FlareInstanceID = flareInstanceID;
    UpdateFlare();
}

namespace
{
void PostInitializeLightClass()
{
    // Older data named these fields otherwise.
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterRenamedField("Light", "m_Color", "m_ColorFilter");
}
} // namespace

void RegisterLightClass()
{
    TypeRegistrationDesc desc =
        MakeClassRegistrationDesc(Light::s_TypeRecord, Behaviour::GetClassTypeRecord(), "Light", "", kClassIDLight,
                                  sizeof(Light), &ProduceObjectOfClass<Light>, false, true);
    // The callback must be in the description before RegisterType receives it.
    desc.postInitCallback = &PostInitializeLightClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// A static object, so RegisterLightClass is handed over during static initialization.
static ClassRegistrar s_LightRegistrar(&RegisterLightClass);
