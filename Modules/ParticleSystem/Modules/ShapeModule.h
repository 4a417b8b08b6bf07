// Where new particles start and in which direction they leave: the emission shape (primitives and
// meshes), its running phases, its stored form with the conversions of older layouts, its checks,
// its bounds and the cache of the mesh it emits from (ShapeModuleMesh.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Modules/ParticleSystem/Modules/ParticleSystemModulePropertyBindings.h"
#include "Modules/ParticleSystem/Modules/ShapeMeshTables.h"
#include "Modules/ParticleSystem/ParticleRandom.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Objects/Registry/ObjectUserList.h"

class Matrix3x3f;
class Matrix4x4f;
class Mesh;
class MeshRenderer;
class Renderer;
class ParticleBuffer;
class ParticleSystem;
class SharedGeometry;
struct SkinMeshRecord;
class ParticleSystemSettings;
struct EmissionState;
struct ParticleSystemRuntimeState;

enum ShapeKind : int32_t
{
    kShapeSphere = 0,
    kShapeLegacySphereSurface = 1,
    kShapeHemisphere = 2,
    kShapeLegacyHemisphereSurface = 3,
    kShapeCone = 4,
    kShapeBox = 5,
    kShapeMesh = 6,
    kShapeLegacyConeRim = 7,
    kShapeConeVolume = 8,
    kShapeLegacyConeVolumeRim = 9,
    kShapeCircle = 10,
    kShapeLegacyCircleRim = 11,
    kShapeLineSegment = 12,
    kShapeMeshRenderer = 13,
    kShapeSkinnedMeshRenderer = 14,
    kShapeBoxShell = 15,
    kShapeBoxEdges = 16,
    kShapeDonut = 17,
};

enum MultiMode : int32_t
{
    kMultiModeRandom = 0,
    kMultiModeLoop = 1,
    kMultiModePingPong = 2,
    kMultiModeBatchSpread = 3,
};

// A shape parameter (the radius or the arc): its range, how a value within it is chosen for each
// particle, the quantisation step as a share of the range, and the rate of the running phase.
struct MultiModeParameter
{
    float value = 0.0f;
    int32_t mode = kMultiModeRandom;
    float spread = 0.0f;
    MinMaxCurve speed;

    // The range, mode 0, spread 0, speed constant 1.
    void Reset(float range);

    static const char* GetTypeString() { return "MultiModeParameter"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(value, "value");
        int32_t storedMode = mode;
        transfer.Transfer(storedMode, "mode");
        mode = storedMode;
        transfer.Transfer(spread, "spread");
        transfer.Transfer(speed, "speed");
    }
};

// The four positions and directions of one block of new particles in the shape's own frame.
struct ShapeBlock
{
    float px[4], py[4], pz[4];
    float dx[4], dy[4], dz[4];
};

class ShapeModule : public ParticleSystemModule
{
public:
    enum
    {
        kStoredVersion = 5,
    };

    ShapeModule();
    // Drops what an update that ended without a release still holds.
    ~ShapeModule();
    ShapeModule(const ShapeModule&) = delete;
    ShapeModule& operator=(const ShapeModule&) = delete;

    // Every stored field but the references back to its default (the module switched on), the
    // resolved mesh and its bounds cleared, the phases 0; the generator keeps its state.
    void Reset();
    void ResetToDefaults() { Reset(); }

    static const char* GetTypeString() { return "ShapeModule"; }
    template <class V> void Transfer(V& transfer);
    // Clamps after a read (see the stored form's ranges); not-a-number stays in the ranged fields.
    void Validate();

    // Generator k from the system's seed + 367 k, the phases back to 0.
    void ReseedRandom(const ParticleSystemSettings& settings);
    // Advances the running phases of the Loop and PingPong modes by one simulation step.
    void UpdateShapePhases(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state, float dt);
    // Places the new particles [first, count) on the shape and sets their directions; `batchCount` is
    // the number of particles this emission makes (BatchSpread spaces them over the range).
    void PlaceNewParticles(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                           ParticleBuffer& buffer, const EmissionState& emission, const Matrix3x3f& emitterRotation,
                           size_t first, bool wantAxes, size_t batchCount);
    // The shared finish of one block: direction and position randomisation, the shape matrix, the
    // emitter rotation, then position, velocity direction, alignment and rotation axes of the particles.
    static void ApplyShapeEmission(const Matrix3x3f& emitterRotation, const Matrix4x4f& shapeMatrix,
                                   ParticleBuffer& buffer, size_t block, ShapeBlock& local, Rand4& random,
                                   float randomDirectionAmount, float sphericalDirectionAmount,
                                   float randomPositionAmount, bool alignToDirection, bool wantAxes);
    // Replaces the box with the shape's extent (in its own space, scaled by "m_Scale" and `scale`)
    // grown by the start directions over the near and far travel distances.
    void CalculateShapeBounds(Vector3f& boxMin, Vector3f& boxMax, const Vector3f& scale, float nearDistance,
                              float farDistance) const;

    // Mesh kinds. Awake registers with the mesh's users and builds the tables; each update acquires
    // (revalidates, holds the geometry, refreshes the colours), emits and releases.
    void Awake(ParticleSystem& owner, const ParticleSystemSettings& settings);
    void ResolveMeshReferences();
    void BuildTriangleTable();
    void UpdateMaterialColors();
    void AcquireMeshData(const Matrix4x4f& worldToLocal);
    void ReleaseMeshData();
    void ClearCachedMesh() { m_CachedMesh = nullptr; }
    void UnregisterFromMesh()
    {
        if (m_MeshUserNode)
            ObjectUserList::RemoveUser(*m_MeshUserNode);
    }
    bool IsMeshKind() const
    {
        return type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer;
    }
    // Places the new particles [first, count) on the held mesh; nothing without a mesh, geometry,
    // positions or triangles, or with a placement mode outside 0-2.
    void EmitFromMesh(const ParticleSystemSettings& settings, const ParticleSystemRuntimeState& state,
                      ParticleBuffer& buffer, const Matrix3x3f& emitterRotation, const Matrix4x4f& shapeMatrix,
                      size_t first, bool wantAxes);

    int32_t type;
    float angle;
    float length;
    Vector3f boxThickness;
    float radiusThickness;
    float donutRadius;
    Vector3f m_Position;
    Vector3f m_Rotation;
    Vector3f m_Scale;
    int32_t placementMode;
    PPtr<Mesh> m_Mesh;
    PPtr<MeshRenderer> m_MeshRenderer;
    // Stored as a renderer reference: no skinned renderer class exists in this engine yet.
    PPtr<Renderer> m_SkinnedMeshRenderer;
    int32_t m_MeshMaterialIndex;
    float m_MeshNormalOffset;
    bool m_UseMeshMaterialIndex;
    bool m_UseMeshColors;
    bool alignToDirection;
    float randomDirectionAmount;
    float sphericalDirectionAmount;
    float randomPositionAmount;
    MultiModeParameter radius;
    MultiModeParameter arc;

    Rand4 m_Random;
    float m_RadiusPhase;
    float m_PreviousRadiusPhase;
    float m_ArcPhase;
    float m_PreviousArcPhase;
    // The resolved mesh's bounds; zero while no mesh is resolved.
    AABB m_MeshBounds;

    Mesh* m_CachedMesh = nullptr;
    // One reference each, from AcquireMeshData to ReleaseMeshData.
    SharedGeometry* m_CachedMeshData = nullptr;
    SkinMeshRecord* m_CachedSkinningData = nullptr;
    dynamic_array<ShapeMeshTriangle> m_TriangleTable;
    float m_TotalTriangleWeight = 0.0f;
    dynamic_array<ShapeMeshLookupEntry> m_TriangleLookup;
    dynamic_array<uint32_t> m_MaterialColors;
    // Made with the owner at awake: the owner receives the mesh's messages.
    std::optional<ObjectUserLink> m_MeshUserNode;
};

// The shape module's 32 animatable paths ("ShapeModule.enabled" ... "ShapeModule.m_Scale.z").
class ShapeModulePropertyBindings : public TableModulePropertyBindings
{
public:
    ShapeModulePropertyBindings();
};

// One draw: four values in [0, range], whole multiples of `step` when it is above 0.
void MultiModeRandomValue(Rand4& random, float range, float step, float out[4]);

template <class V> void ShapeModule::Transfer(V& transfer)
{
    transfer.SetVersion(kStoredVersion);
    TransferEnabled(transfer);
    transfer.Transfer(type, "type");
    transfer.Transfer(angle, "angle");
    transfer.Transfer(length, "length");
    transfer.Transfer(boxThickness, "boxThickness");
    transfer.Transfer(radiusThickness, "radiusThickness");
    transfer.Transfer(donutRadius, "donutRadius");
    transfer.Transfer(m_Position, "m_Position");
    transfer.Transfer(m_Rotation, "m_Rotation");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(placementMode, "placementMode");
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_MeshRenderer, "m_MeshRenderer");
    transfer.Transfer(m_SkinnedMeshRenderer, "m_SkinnedMeshRenderer");
    transfer.Transfer(m_MeshMaterialIndex, "m_MeshMaterialIndex");
    transfer.Transfer(m_MeshNormalOffset, "m_MeshNormalOffset");
    transfer.Transfer(m_UseMeshMaterialIndex, "m_UseMeshMaterialIndex");
    transfer.Transfer(m_UseMeshColors, "m_UseMeshColors");
    transfer.Transfer(alignToDirection, "alignToDirection");
    transfer.Align();
    transfer.Transfer(randomDirectionAmount, "randomDirectionAmount");
    transfer.Transfer(sphericalDirectionAmount, "sphericalDirectionAmount");
    transfer.Transfer(randomPositionAmount, "randomPositionAmount");
    bool plainRadiusAndArc = false;
    if constexpr (V::IsSafeRead())
        plainRadiusAndArc = transfer.IsVersionAtMost(3);
    if (!plainRadiusAndArc)
    {
        transfer.Transfer(radius, "radius");
        transfer.Transfer(arc, "arc");
    }
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(4))
        {
            if (type == kShapeMesh || type == kShapeMeshRenderer || type == kShapeSkinnedMeshRenderer)
            {
                transfer.Transfer(m_Scale.x, "m_MeshScale");
                m_Scale.y = m_Scale.z = m_Scale.x;
            }
            else if (type == kShapeBox || type == kShapeBoxShell || type == kShapeBoxEdges)
            {
                transfer.Transfer(m_Scale.x, "boxX");
                transfer.Transfer(m_Scale.y, "boxY");
                transfer.Transfer(m_Scale.z, "boxZ");
            }
            // The surface-only kinds became their solid kinds with no thickness.
            static const int32_t kConverted[][2] = {{1, 0}, {3, 2}, {7, 4}, {9, 8}, {11, 10}};
            for (const auto& pair : kConverted)
                if (type == pair[0])
                {
                    type = pair[1];
                    radiusThickness = 0.0f;
                    break;
                }
        }
        if (plainRadiusAndArc)
        {
            float plainRadius = radius.value;
            float plainArc = arc.value;
            transfer.Transfer(plainRadius, "radius");
            transfer.Transfer(plainArc, "arc");
            radius.Reset(plainRadius);
            arc.Reset(plainArc);
        }
        if (transfer.IsVersionAtMost(2))
        {
            bool randomDirection = true;
            transfer.Transfer(randomDirection, "randomDirection");
            if (!transfer.DidReadLastProperty())
                randomDirection = true;
            randomDirectionAmount = randomDirection ? 1.0f : 0.0f;
        }
    }
    if constexpr (V::IsReading() && !V::IsRemap())
        Validate();
}
