#pragma once
// The base of the 2D colliders: turns a subclass's geometry into solver fixtures on the
// body of the Rigidbody2D it belongs to (or the world's ground body), with the material,
// density and trigger flag they share, and rebuilds them as the component changes.
#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/ObjectSerializeDeclaration.h"

class b2Body;
class b2Fixture;
class ColliderShapeList;
class PhysicsManager2D;
class PhysicsMaterial2D;
class Polygon2D;
class Rigidbody2D;
namespace ClipperLib
{
struct IntPoint;
}

// Outline paths for polygon unions, in Clipper's fixed-point units.
typedef std::vector<std::vector<ClipperLib::IntPoint>> ColliderClipperPaths;

class Collider2D : public Behaviour
{
    DECLARE_OBJECT_CLASS(Collider2D)
    // The behaviour's fields, "m_Density", "m_Material", "m_IsTrigger", "m_UsedByEffector",
    // "m_UsedByComposite", alignment, "m_Offset".
    DECLARE_OBJECT_SERIALIZE()
public:
    // Why the fixtures are being destroyed.
    enum RebuildMode : int32_t
    {
        kRebuildInPlace = 0,
        kRebuildDeactivated = 1,
        kRebuildDisabled = 2,
        kRebuildMovedBody = 3,
    };

    // What the last build left, for scripts and tests that ask why a collider has no shape.
    enum ShapeStatus : uint8_t
    {
        kShapesBuilt = 0,
        kShapesNone = 1,
        kShapesPieceDropped = 2,
    };

    static constexpr float kDefaultDensity = 1.0f;
    static constexpr float kMaxDensity = 1000000.0f;
    // Setters of offsets and sizes ignore changes within this distance.
    static constexpr float kChangeTolerance = 0.00001f;

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    void Deactivate(int32_t mode) override;
    void CleanupBeforeDestroy() override;
    void SetEnabled(bool enabled) override;

    // Destroys the fixtures; the mode says why, send whether ending contacts are reported.
    virtual void RebuildShapes(int32_t mode, bool send);
    // Builds the fixtures again, leaving previousBody (may be null) when it is given.
    virtual void RefreshShapes(Rigidbody2D* previousBody);
    virtual void SetOffset(const Vector2f& offset);
    // 0 none, 1 solver shapes, 2 outline paths.
    virtual int32_t GetCompositeSupport() const = 0;
    // Appends the subclass's shapes for the collider-to-body matrix; false when it made none.
    virtual bool CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody) = 0;
    virtual bool GetOutlinePaths(ColliderClipperPaths& paths, const Matrix4x4f& transform);
    virtual void OnSetPolygon2D(const Polygon2D& polygon);

    bool BuildFixtures(Rigidbody2D* excludedBody);
    // The solver body the fixtures belong on and the matrix from collider to body space.
    b2Body* ComputeAttachment(Rigidbody2D* excludedBody, Matrix4x4f& colliderToBody) const;
    b2Body* GetAttachedBody() const;
    Rigidbody2D* GetAttachedRigidbody(bool search) const;
    void GetEffectiveMaterial(float& friction, float& bounciness) const;
    void ApplyMaterial();
    void RefilterShapes();
    void WakeTouchingBodies();
    void AttachToRigidbody(Rigidbody2D& body);
    void ReevaluateAttachment();
    void GetBounds(Vector3f& centre, Vector3f& extents) const;
    bool OverlapPoint(const Vector2f& point) const;
    // Whether the two colliders' pair is enabled and entering or staying; false for null or itself.
    bool IsTouching(const Collider2D* other) const;

    float GetDensity() const { return m_Density; }
    void SetDensity(float density);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    bool GetIsTrigger() const { return m_IsTrigger; }
    void SetIsTrigger(bool trigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    bool GetUsedByComposite() const { return m_UsedByComposite; }
    const Vector2f& GetOffset() const { return m_Offset; }

    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    // The world went with the fixtures in it: only the pointers are left to drop.
    void ForgetDestroyedFixtures() { m_Fixtures.clear(); }
    uint8_t GetShapeStatus() const { return m_ShapeStatus; }
    const Matrix4x4f& GetColliderToBody() const { return m_ColliderToBody; }
    const Vector3f& GetBuildScale() const { return m_BuildScale; }

    // The contact delivery's note that the game object had no callback for a message: valid while
    // the manager's delivery stamp is unchanged, that is until some receiver's code has run.
    uint64_t m_SilentDeliveryStamp = 0;
    int32_t m_SilentMessageID = -1;

protected:
    Collider2D(MemoryLabel label, ObjectCreationMode mode);
    ~Collider2D() override;

    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    void SetShapeStatus(uint8_t status) { m_ShapeStatus = status; }
    bool IsGameObjectActive() const;

    float m_Density;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger;
    bool m_UsedByEffector;
    bool m_UsedByComposite;
    Vector2f m_Offset;

private:
    void DestroyFixtures();
    // The pairs of shapes that went for good: delivered now, dropped, or left for the next step.
    void EndContactsOfRemovedShapes(PhysicsManager2D& manager, int32_t mode, bool send);

    dynamic_array<b2Fixture*> m_Fixtures;
    uint8_t m_ShapeStatus;
    Matrix4x4f m_ColliderToBody;
    Vector3f m_BuildScale;
};

// Registers the class on the process-wide type registry (tests call it directly).
void RegisterCollider2DClass();
