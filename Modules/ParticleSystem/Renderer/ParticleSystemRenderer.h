// The renderer that draws the particles of the particle system on its game object: the drawing
// settings (mode, sorting, size limits, stretching, alignment, pivot, custom vertex streams, meshes,
// sprite-mask interaction), their stored form with the conversions of older data, and the caches
// the per-frame preparation and the geometry jobs read (vertex layout, handed-over bounds, draw data).
#pragma once

#include <cstdint>

#include "Modules/ParticleSystem/Renderer/ParticleRenderState.h"
#include "Modules/ParticleSystem/Renderer/ParticleRendererSettings.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Graphics/Renderer/Renderer.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

class Mesh;
class ParticleSystem;
class ParticleSystemRenderer;
class AABB;
struct RendererUpdateContext;

// The transform-update callback's way into the renderer's placement data.
struct ParticleSystemRendererAccess
{
    // World matrix with its motion history against the context's frame, both bounds, the type.
    static void StoreTransform(ParticleSystemRenderer& renderer, RendererUpdateContext& context,
                               const Matrix4x4f& world, const AABB& worldBounds, const AABB& localBounds,
                               int32_t transformType);
};

class ParticleSystemRenderer final : public Renderer
{
    DECLARE_OBJECT_CLASS(ParticleSystemRenderer)
    // Version 4: the renderer's fields, then the particle settings in stored order.
    DECLARE_OBJECT_SERIALIZE()
public:
    enum
    {
        kClassID = kClassIDParticleSystemRenderer,
        kStoredVersion = 4,
    };

    ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode);

    void SetDefaultValues() override;
    void ResetFromContext() override;
    // Two material slots at least (particles, trails), the mesh caches, then the mask property.
    void AwakeAfterLoad(int32_t mode) override;
    // Leaves the cached meshes' user lists first.
    void CleanupBeforeDestroy() override;
    // Sizes: the minimum not below 0 (NaN becomes 0), the maximum not below the minimum; the normal
    // direction held in 0..1.
    void CheckConsistency() override;
    void BecameVisible() override;
    void BecameInvisible() override;
    int32_t FlattenToRenderNode(RenderNodeQueue& queue, float lodFade) override;

    // The defaults of every drawing setting; shadows and probes are left as they are.
    void ResetSettings();

    // The particle system's world bounds, kept for the transform-update callback.
    void SetParticleBounds(const Vector3f& centre, const Vector3f& extent);
    const Vector3f& GetParticleBoundsCentre() const { return m_BoundsCentre; }
    const Vector3f& GetParticleBoundsExtent() const { return m_BoundsExtent; }

    // "_MaskInteractionEnabled" in the property block: 1 with a mask interaction, else 0.
    void UpdateMaskInteractionProperty();

    // Builds the vertex layout from the stream settings when they or the render mode changed.
    void UpdateVertexLayout();

    const ParticleRendererSettings& GetSettings() const { return m_Settings; }
    ParticleRendererSettings& EditSettings() { return m_Settings; }
    const ParticleVertexLayout& GetVertexLayout() const { return m_Layout; }
    ParticleRenderState& GetRenderState() { return m_RenderState; }
    const ParticleRenderState& GetRenderState() const { return m_RenderState; }
    int32_t GetMaskInteraction() const { return m_MaskInteraction; }
    void SetMaskInteraction(int32_t mask);

    // The meshes of the mesh mode: the usable ones among m_Mesh .. m_Mesh3 (one sub-mesh each) from
    // the front, with a triangle list for each whose sub-mesh is a strip, and the largest extent.
    void UpdateCachedMeshes();
    // A destroyed mesh leaves the caches at once.
    void ForgetMesh(Mesh* mesh);
    void SetMesh(int slot, PPtr<Mesh> mesh) { m_Mesh[slot & 3] = mesh; }
    Mesh* GetCachedMesh(int index) const { return m_CachedMeshes[index & 3]; }
    const dynamic_array<uint16_t>& GetTriangleCache(int index) const { return m_TriangleCaches[index & 3]; }
    float GetLargestMeshExtent() const { return m_LargestMeshExtent; }
    // The frame's mesh list: the cached meshes from the front while they have positions, one geometry
    // reference each (the geometry job drops them), and the batches over the system's particles.
    void BuildMeshList(ParticleMeshList& list, const ParticleSystem& system) const;

    // The sibling particle system, null without one.
    ParticleSystem* GetParticleSystem() const;

    // Appends the renderer's node; -1 without one.
    int32_t AddAsRenderNode(RenderNodeQueue& queue, float lodFade);

    static void InitializeClass();
    static void CleanupClass();

protected:
    ~ParticleSystemRenderer() override;

private:
    friend struct ParticleSystemRendererAccess;

    ParticleRendererSettings m_Settings;
    PPtr<Mesh> m_Mesh[4];
    int32_t m_MaskInteraction;
    ParticleVertexLayout m_Layout;
    Vector3f m_BoundsCentre;
    Vector3f m_BoundsExtent;
    ParticleRenderState m_RenderState;
    Mesh* m_CachedMeshes[4];
    ObjectUserLink m_MeshUsers[4];
    dynamic_array<uint16_t> m_TriangleCaches[4];
    float m_LargestMeshExtent;
};

void RegisterParticleSystemRendererClass();
