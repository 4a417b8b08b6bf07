// The trail renderer component: its points and settings, defaults and checks, the stored form, the
// trail system that records positions of moved transforms, expiry with autodestruction and the
// class set-up.
#include "Runtime/Graphics/Renderer/TrailRenderer.h"

#include "Runtime/Graphics/Lighting/RenderNodes/RenderNodePreparation.h"
#include "Runtime/Graphics/Renderer/RendererUpdateManager.h"
#include "Runtime/Objects/Behaviours/DelayedCallManager.h"
#include "Runtime/Objects/Behaviours/FrameClock.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transforms/Transform.h"
#include "Runtime/Objects/Transforms/TransformChangeDispatch.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// Turns the movement of transforms into recorded trail points and registers the hooks that drive
// this. SetTrackingInterest marks a transform for the trail system; in each recording pass
// RecordMovedTrails asks the dispatch for the moved ones, and RecordPositions hands each position
// to the trails on that game object. Recording also expires old points but never asks for
// destruction, which needs a caller that allows it. Tracking and recording share one system id,
// which InitializeClass must register before either has any effect.
ObjectTypeInfo TrailRenderer::s_TypeRecord;

namespace
{
// Position, rotation and scale: any of them moves the transform's world position.
constexpr uint32_t kTrailChangeKinds =
    kTransformChangePositionBit | kTransformChangeRotationBit | kTransformChangeScaleBit;

// Negative means not registered; SetTrackingInterest and RecordMovedTrails then do nothing.
TransformChangeDispatch::System s_TrailSystem = -1;
bool (*s_IsPlaying)() = nullptr;

bool IsPlayingNow()
{
    return s_IsPlaying == nullptr || s_IsPlaying();
}

// Points are stamped with this clock, and the geometry preparation expires them by the same one,
// so the two times can be compared.
float CurrentTime()
{
    return float(GetFrameClock().GetCurTime());
}

// The recording pass of one frame, before the renderers' transform update reads the bounds.
void RecordMovedTrails(RendererRegistry&, int32_t)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    // The dispatch takes a mask with one bit per system: id 3 gives 8. The id must be checked
    // first, because shifting by -1 is undefined.
    if (dispatch != nullptr && s_TrailSystem >= 0)
        dispatch->ProcessChangedTransforms(1ull << s_TrailSystem, &TrailRenderer::RecordPositions, nullptr);
}
} // namespace

// Lifetime, minimum distance and line settings are not chosen here; SetDefaultValues or a reading
// transfer fills them in.
TrailRenderer::TrailRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeTrail, label, mode), m_Points(label), m_Settings(label), m_VertexByteOffset(0),
      m_NodeFlags(0)
{
    // Trail vertices are in world space: the strip carries no motion of its own.
    SetFlagBits(kRendererMotionVectorMask, kRendererMotionVectorShift, 0);
    SetFlagBits(kRendererLightProbeMask, kRendererLightProbeShift, kLightProbeUsageOff);
    SetFlagBits(kRendererReflectionProbeMask, kRendererReflectionProbeShift, 0);
}

TrailRenderer::~TrailRenderer() = default;

void TrailRenderer::SetDefaultValues()
{
    Renderer::SetDefaultValues();
    m_Settings.m_Time = 5.0f;
    m_Settings.m_MinVertexDistance = 0.1f;
    m_Settings.m_Autodestruct = false;
    // EditParameters yields the trail's private copy, so writing the defaults leaves line settings
    // shared with a job untouched.
    SetDefaultLineParameters(EditParameters());
}

void TrailRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    m_Settings.CheckConsistency();
}

template <class TransferFunction> void TrailRenderer::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    Renderer::Transfer(transfer);
    m_Settings.TransferFields(transfer);
    // This must follow TransferFields, because it acts on the flag just read. Transfers that only
    // write leave the armed state alone.
    if constexpr (TransferFunction::IsReading())
        m_Points.OnSettingsRead(m_Settings.m_Autodestruct);
}

IMPLEMENT_OBJECT_SERIALIZE(TrailRenderer)

void TrailRenderer::SetTrackingInterest(bool interested)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    Transform* transform = GetTransformPtr();
    if (dispatch == nullptr || s_TrailSystem < 0 || transform == nullptr)
        return;
    // A hierarchy is created only to switch interest on. When switching off, a transform without
    // one has no interest to clear, so the call ends below.
    if (interested)
        transform->EnsureHierarchy();
    if (transform->GetHierarchy() == nullptr)
        return;
    dispatch->SetSystemInterested(*transform->GetHierarchy(), transform->GetElementIndex(), s_TrailSystem, interested);
}

void TrailRenderer::StartTransformTracking()
{
    SetTrackingInterest(true);
}

void TrailRenderer::StopTransformTracking()
{
    SetTrackingInterest(false);
}

// The order matters: expiry may mark the bounds dirty, and UpdateBounds then recomputes them from
// the points that are left. Expiry runs even when the position was refused, so a trail that barely
// moves still loses its old points.
void TrailRenderer::RecordPosition(const Vector3f& worldPosition, float time)
{
    m_Points.AddPosition(worldPosition, time, m_Settings.m_MinVertexDistance);
    RemoveExpiredPoints(time, false);
    m_Points.UpdateBounds();
}

void TrailRenderer::RemoveExpiredPoints(float time, bool allowAutodestruct)
{
    // The play mode query runs only if autodestruction is allowed, so the recording pass, which
    // passes false, never calls it.
    const bool destroy = m_Points.RemoveExpiredPoints(time, m_Settings.m_Time, allowAutodestruct,
                                                      m_Settings.m_Autodestruct, allowAutodestruct && IsPlayingNow());
    // Destruction is scheduled, not carried out on the spot: PrepareGeometryJobs reads this
    // trail's point count right after the call returns.
    if (destroy)
        if (GameObject* gameObject = GetGameObjectPtr())
            ScheduleObjectDestruction(gameObject, -100.0f);
}

// The clock is read once, so points recorded from one batch carry the same time. Transforms
// without a game object are skipped.
void TrailRenderer::RecordPositions(void*, uint32_t, const TransformElement* transforms, const uint64_t*,
                                    uint32_t count)
{
    const ObjectTypeInfo* type = TrailRenderer::GetClassTypeRecord();
    const float time = CurrentTime();
    for (uint32_t i = 0; i < count; ++i)
    {
        Transform* transform = transforms[i].hierarchy->m_Transforms[transforms[i].index];
        GameObject* gameObject = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (gameObject == nullptr)
            continue;
        const Vector3f position = transform->GetPosition();
        // A game object may carry several trails; each records the same position.
        for (int32_t c = 0; c < gameObject->GetComponentCount(); ++c)
        {
            Orvix::Component* component = gameObject->GetComponentAt(c);
            // Comparing for the exact type is enough because the class is final, and it makes the
            // cast below valid.
            if (component != nullptr && component->GetTypeRecord() == type)
                static_cast<TrailRenderer*>(component)->RecordPosition(position, time);
        }
    }
}

int32_t TrailRenderer::GetTrailSystem()
{
    return s_TrailSystem;
}

void TrailRenderer::SetPlayModeQuery(bool (*isPlaying)())
{
    s_IsPlaying = isPlaying;
}

void TrailRenderer::InitializeClass()
{
    // Without a dispatch the id stays -1 and no transform is tracked. The check for a negative id
    // keeps a repeated call from registering a second system.
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        if (s_TrailSystem < 0)
            s_TrailSystem = dispatch->RegisterSystem(kTrailChangeKinds);
    // Nodes are flattened on the main thread (the defaults), through AddAsRenderNode.
    RegisterRenderNodeCallbacks(kRendererTypeTrail, nullptr, nullptr);
    RegisterRendererNodeCallbacks(kRendererTypeTrail, &TrailRenderer::UpdateRendererTransforms,
                                  &CreateRendererUpdateContext, &CreateRendererUpdateContextForOne,
                                  &DestroyRendererUpdateContext);
    // The hook runs before the renderers' transform update, so UpdateRendererTransforms computes
    // world bounds from points that include this frame's.
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->SetFrameHook(kRendererTypeTrail, &RecordMovedTrails);
    GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeTrail].Register(&TrailRenderer::PrepareGeometryJobs);
}

// The visibility callback and the frame hook go first, so neither a new preparation nor a
// recording pass starts while the system is being unregistered.
void TrailRenderer::CleanupClass()
{
    GetGlobalCallbackRegistry().rendererVisibility[kRendererTypeTrail].Unregister(&TrailRenderer::PrepareGeometryJobs);
    if (RendererUpdateManager* manager = RendererUpdateManager::Get())
        manager->SetFrameHook(kRendererTypeTrail, nullptr);
    RegisterRenderNodeCallbacks(kRendererTypeTrail, nullptr, nullptr);
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        if (s_TrailSystem >= 0)
            dispatch->UnregisterSystem(&s_TrailSystem);
    // Reset even if the dispatch no longer exists, so that a later InitializeClass registers a new
    // system.
    s_TrailSystem = -1;
}

void RegisterTrailRendererClass()
{
    TypeRegistrationDesc desc = MakeClassRegistrationDesc(
        TrailRenderer::s_TypeRecord, Renderer::GetClassTypeRecord(), "TrailRenderer", "", TrailRenderer::kClassID,
        sizeof(TrailRenderer), &ProduceObjectOfClass<TrailRenderer>, false, true);
    // Both callbacks have to be in the description before RegisterType receives it.
    desc.initCallback = &TrailRenderer::InitializeClass;
    desc.cleanupCallback = &TrailRenderer::CleanupClass;
    GetObjectTypeRegistry()->RegisterType(desc);
}

// Constructed during static initialisation. The type record is defined earlier in the same file,
// so it is initialised before this object.
static ClassRegistrar s_TrailRendererRegistrar(&RegisterTrailRendererClass);

float GetTrailRendererWidthMultiplier(Object* target)
{
    // The read goes through the const parameters, so sampling the value does not make shared line
    // settings private.
    const TrailRenderer* trail = dynamic_object_cast<TrailRenderer>(target);
    return trail != nullptr ? trail->GetWidthMultiplier() : 0.0f;
}

void SetTrailRendererWidthMultiplier(Object* target, float value)
{
    // The cast yields null for another type of object, and the write is then dropped.
    if (TrailRenderer* trail = dynamic_object_cast<TrailRenderer>(target))
        trail->SetWidthMultiplier(value);
}
