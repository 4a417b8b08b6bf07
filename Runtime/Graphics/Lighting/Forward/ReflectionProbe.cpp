// The reflection probe component: its settings, their stored form, the texture it gives renderers and
// its place among the reflection probe manager's probes.
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbe.h"

#include <cmath>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Graphics/Lighting/Forward/ReflectionProbeManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/ColorTransfers.h"
#include "Runtime/Serialize/ValueTransfers/VectorTransfers.h"

// Holds a probe's settings, restores and repairs them on load, and answers which texture its
// reflections sample and which box it influences. Loading runs the transfer, then AwakeAfterLoad
// repairs the values before the base class continues. Registering puts the probe in the manager's
// list; from then on the manager drives the run-time fields (pending flags, culled index, render
// data), which are not part of the stored form. GetProbeTexture and GetProbeBounds are what the
// manager reads when it culls.
ObjectTypeInfo ReflectionProbe::s_TypeRecord;

namespace
{
Texture* ResolveTexture(const PPtr<Object>& reference)
{
    // Instance ID 0 is the empty reference, so no object lookup is made for it. An object that is
    // not a texture comes out of the cast as null, the same answer as an empty reference.
    if (reference.GetInstanceID() == 0)
        return nullptr;
    return dynamic_object_cast<Texture>(static_cast<Object*>(reference));
}
} // namespace

ReflectionProbe::ReflectionProbe(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    SetEnabledByteForLoading(1);
    SetDefaultValues();
}

// Resets the stored settings only. The run-time fields keep their values here, since they get
// their start values from the initializers in the class.
void ReflectionProbe::SetDefaultValues()
{
    m_Type = kReflectionProbeCube;
    m_Mode = kReflectionProbeBaked;
    m_RefreshMode = kReflectionProbeRefreshOnAwake;
    m_TimeSlicingMode = kReflectionProbeAllFacesAtOnce;
    m_Resolution = 128;
    m_Importance = 1;
    m_BoxSize = Vector3f(10.0f, 10.0f, 10.0f);
    m_BoxOffset = Vector3f(0.0f, 0.0f, 0.0f);
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_ShadowDistance = 100.0f;
    m_ClearFlags = 1;
    m_CullingMask = ~0u;
    // These are whole steps of 1/255 (49, 77 and 121), so the rounding to 8 bits before rendering
    // leaves the colour as it is.
    m_BackGroundColor = ColorRGBA(0.192157f, 0.301961f, 0.474510f, 0.0f);
    m_BakedTexture = PPtr<Object>();
    m_CustomBakedTexture = PPtr<Object>();
    m_IntensityMultiplier = 1.0f;
    m_BlendDistance = 1.0f;
    m_HDR = 1;
    m_BoxProjection = 0;
    m_RenderDynamicObjects = 0;
}

// The near plane is repaired first because the far plane is checked against it and derived from
// it. With near 0 and far 0.005, near becomes 0.01 and far then becomes 0.02. Infinite values are
// replaced like NaN. A negative box size is kept, because GetProbeBounds takes its absolute value.
void ReflectionProbe::CheckConsistency()
{
    if (!std::isfinite(m_NearClip) || m_NearClip <= 0.0f)
        m_NearClip = 0.01f;
    if (!std::isfinite(m_FarClip) || m_FarClip <= m_NearClip)
        m_FarClip = m_NearClip + 0.01f;
    if (!std::isfinite(m_IntensityMultiplier))
        m_IntensityMultiplier = 1.0f;
    if (!std::isfinite(m_BlendDistance))
        m_BlendDistance = 0.0f;
    if (!std::isfinite(m_ShadowDistance) || m_ShadowDistance < 0.0f)
        m_ShadowDistance = 0.0f;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!std::isfinite(m_BoxSize[axis]))
            m_BoxSize[axis] = 0.0f;
        if (!std::isfinite(m_BoxOffset[axis]))
            m_BoxOffset[axis] = 0.0f;
    }
}

void ReflectionProbe::AwakeAfterLoad(int32_t mode)
{
    // Must come before the base call, so that whatever waking the behaviour sets off already sees
    // the repaired values.
    CheckConsistency();
    Behaviour::AwakeAfterLoad(mode);
}

void ReflectionProbe::CleanupBeforeDestroy()
{
    Behaviour::CleanupBeforeDestroy();
    // Still set only if the probe was not taken off the manager first, since RemoveProbe releases
    // the data and clears this pointer. The data belongs to the manager's pool, so it is handed
    // back and not deleted. Without a manager the pointer is just dropped.
    if (m_RenderData != nullptr)
    {
        if (ReflectionProbeManager* manager = GetReflectionProbeManager())
            manager->ReleaseRenderData(m_RenderData);
        m_RenderData = nullptr;
    }
    // The probe owns this texture, unlike the target, baked and custom textures, which are only
    // referenced and are left alone here.
    if (m_RealtimeTexture != nullptr)
        DestroyObjectImmediate(m_RealtimeTexture, true);
    m_RealtimeTexture = nullptr;
}

// The order of the calls is the stored layout, so moving, adding or removing one changes how
// existing data is read.
template <class V> void ReflectionProbe::Transfer(V& transfer)
{
    Behaviour::Transfer(transfer);
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_RefreshMode, "m_RefreshMode");
    transfer.Transfer(m_TimeSlicingMode, "m_TimeSlicingMode");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_Importance, "m_Importance");
    // The importance takes two bytes. Five 4-byte values and it make 22 bytes, and the alignment
    // pads them to 24 so that the box size starts on a 4-byte boundary.
    transfer.Align();
    transfer.Transfer(m_BoxSize, "m_BoxSize");
    transfer.Transfer(m_BoxOffset, "m_BoxOffset");
    transfer.Transfer(m_NearClip, "m_NearClip");
    transfer.Transfer(m_FarClip, "m_FarClip");
    transfer.Transfer(m_ShadowDistance, "m_ShadowDistance");
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_BackGroundColor, "m_BackGroundColor");
    // The field is a reference to any object, so the stored type name is given by hand to say that
    // a texture is expected.
    transfer.TransferWithTypeString(m_BakedTexture, "m_BakedTexture", "PPtr<Texture>");
    transfer.TransferWithTypeString(m_CustomBakedTexture, "m_CustomBakedTexture", "PPtr<Texture>");
    transfer.Transfer(m_IntensityMultiplier, "m_IntensityMultiplier");
    transfer.Transfer(m_BlendDistance, "m_BlendDistance");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_BoxProjection, "m_BoxProjection");
    transfer.Transfer(m_RenderDynamicObjects, "m_RenderDynamicObjects");
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(ReflectionProbe)

Transform* ReflectionProbe::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->GetTransformComponent()) : nullptr;
}

// A probe without a transform counts as standing at the origin, so callers need no null check.
Vector3f ReflectionProbe::GetPosition() const
{
    const Transform* transform = GetTransformPtr();
    return transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
}

Texture* ReflectionProbe::GetBakedTexture() const
{
    return ResolveTexture(m_BakedTexture);
}

Texture* ReflectionProbe::GetCustomTexture() const
{
    return ResolveTexture(m_CustomBakedTexture);
}

Texture* ReflectionProbe::GetTargetTexture() const
{
    return ResolveTexture(m_TargetTexture);
}

// Without a manager nothing is recorded, and the probe is not added later by this call.
void ReflectionProbe::RegisterWithManager()
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->AddProbe(*this);
}

void ReflectionProbe::UnregisterFromManager()
{
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->RemoveProbe(*this);
}

// The order in realtime mode matters: a target wins over the probe's own texture, and the baked
// texture fills in until the first refresh has finished. The manager's Finish sets m_RenderedOnce
// before it asks again, so the new image is picked up at once.
Texture* GetProbeTexture(const ReflectionProbe& probe)
{
    switch (probe.m_Mode)
    {
    case kReflectionProbeBaked:
        return probe.GetBakedTexture();
    case kReflectionProbeCustom:
        return probe.GetCustomTexture();
    case kReflectionProbeRealtime:
        if (Texture* target = probe.GetTargetTexture())
            return target;
        if (probe.m_RenderedOnce && probe.m_RealtimeTexture != nullptr)
            return probe.m_RealtimeTexture;
        return probe.GetBakedTexture();
    default:
        ErrorString(FormatToTempString("Unknown probe mode: %d", probe.m_Mode).c_str());
        return nullptr;
    }
}

// Size 10 on an axis, position 2 and offset 1 give a centre of 3 and an extent of 5. The offset is
// added in world axes, without the transform's rotation or scale. A size of -4 gives the extent 2,
// which keeps the box's minimum below its maximum.
AABB GetProbeBounds(const ReflectionProbe& probe)
{
    const Vector3f half = probe.m_BoxSize * 0.5f;
    return AABB(probe.GetPosition() + probe.m_BoxOffset,
                Vector3f(std::fabs(half.x), std::fabs(half.y), std::fabs(half.z)));
}

void RegisterReflectionProbeClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        ReflectionProbe::s_TypeRecord, Behaviour::GetClassTypeRecord(), "ReflectionProbe", "", kClassIDReflectionProbe,
        sizeof(ReflectionProbe), &ProduceObjectOfClass<ReflectionProbe>, false, true));
}

static ClassRegistrar s_ReflectionProbeRegistrar(&RegisterReflectionProbeClass);
