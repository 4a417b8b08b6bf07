#pragma once
// The reflection probe component (class 215): a cubemap of its surroundings that renderers inside its
// box reflect, baked, given by the user or rendered at run time. While enabled it is one of the
// reflection probe manager's probes (ReflectionProbeManager.h), which keeps its run-time state.
#include <cstdint>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class RenderTexture;
class Texture;
class Transform;
struct ProbeRenderData;

enum ReflectionProbeType : int32_t
{
    kReflectionProbeCube = 0,
    kReflectionProbeCard = 1,
};

enum ReflectionProbeMode : int32_t
{
    kReflectionProbeBaked = 0,
    kReflectionProbeRealtime = 1,
    kReflectionProbeCustom = 2,
};

enum ReflectionProbeRefreshMode : int32_t
{
    // Requests made at once wait for the realtime GI outputs.
    kReflectionProbeRefreshOnAwake = 0,
    kReflectionProbeRefreshEveryFrame = 1,
    kReflectionProbeRefreshViaScripting = 2,
};

enum ReflectionProbeTimeSlicing : int32_t
{
    kReflectionProbeAllFacesAtOnce = 0,
    kReflectionProbeIndividualFaces = 1,
    kReflectionProbeNoTimeSlicing = 2,
};

class ReflectionProbe : public Behaviour
{
    DECLARE_OBJECT_CLASS(ReflectionProbe)
    // The behaviour's fields, then the settings in the order below ("m_Type", "m_Mode",
    // "m_RefreshMode", "m_TimeSlicingMode", "m_Resolution", "m_Importance" (int16, aligned),
    // "m_BoxSize", "m_BoxOffset", "m_NearClip", "m_FarClip", "m_ShadowDistance", "m_ClearFlags",
    // "m_CullingMask", "m_BackGroundColor", "m_BakedTexture", "m_CustomBakedTexture",
    // "m_IntensityMultiplier", "m_BlendDistance", "m_HDR", "m_BoxProjection" and
    // "m_RenderDynamicObjects", the last three one byte each, aligned after them); no version.
    DECLARE_OBJECT_SERIALIZE()
public:
    ReflectionProbe(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    // Read values the manager cannot use are brought back: clip planes and intensity that are not
    // numbers, a far plane at or before the near one.
    void CheckConsistency() override;
    void AwakeAfterLoad(int32_t mode) override;
    void CleanupBeforeDestroy() override;

    // Settings.
    int32_t m_Type;
    int32_t m_Mode;
    int32_t m_RefreshMode;
    int32_t m_TimeSlicingMode;
    int32_t m_Resolution;
    int16_t m_Importance;
    Vector3f m_BoxSize;
    Vector3f m_BoxOffset;
    float m_NearClip;
    float m_FarClip;
    float m_ShadowDistance;
    int32_t m_ClearFlags;
    uint32_t m_CullingMask;
    ColorRGBA m_BackGroundColor;
    PPtr<Object> m_BakedTexture;
    PPtr<Object> m_CustomBakedTexture;
    float m_IntensityMultiplier;
    float m_BlendDistance;
    uint8_t m_HDR;
    uint8_t m_BoxProjection;
    // Handed to the probe camera: it then culls with one more option (dynamic objects too).
    uint8_t m_RenderDynamicObjects;

    // Run-time state, kept by the manager.
    bool m_RefreshPending = false;
    int32_t m_LastRefreshFrame = -1;
    int32_t m_RequestFrame = -1;
    // The probe's index into the culled arrays: -1 when not culled, 0 for a card probe.
    int32_t m_CulledIndex = -1;
    bool m_InProgress = false;
    bool m_RenderedOnce = false;
    // Owned; made on the first realtime refresh without a target.
    RenderTexture* m_RealtimeTexture = nullptr;
    ProbeRenderData* m_RenderData = nullptr;
    PPtr<Object> m_TargetTexture;

    // Null without a game object or transform.
    Transform* GetTransformPtr() const;
    Vector3f GetPosition() const;
    // Null when the reference does not resolve to a texture.
    Texture* GetBakedTexture() const;
    Texture* GetCustomTexture() const;
    Texture* GetTargetTexture() const;

protected:
    ~ReflectionProbe() override = default;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;
};

// The texture the probe's reflections sample: baked mode its baked texture, custom mode the custom
// one, realtime mode the target of the current request, else its own once rendered, else the baked
// one. Any other mode logs "Unknown probe mode: %d" and gives none.
Texture* GetProbeTexture(const ReflectionProbe& probe);
// The probe's influence box: centred at its position plus the box offset, half the box size.
AABB GetProbeBounds(const ReflectionProbe& probe);

// Registers the class on the type registry (tests call it directly).
void RegisterReflectionProbeClass();
