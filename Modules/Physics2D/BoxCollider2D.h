#pragma once
// The box collider: a rectangle of a size around the offset with optionally rounded edges,
// cut into the cells and tiles of a sprite renderer when it follows the renderer's tiling.
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/ColliderTilingExtension.h"

class BoxCollider2D : public Collider2D, public ColliderTilingExtension
{
    DECLARE_OBJECT_CLASS(BoxCollider2D)
    // Class version 2: the collider fields, the tiling fields, "m_Size", "m_EdgeRadius";
    // version 1 data kept its offset as "m_Center".
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kMinSize = 0.0001f;
    static constexpr float kMaxEdgeRadius = 1000000.0f;

    BoxCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void SetDefaultValues() override;
    // Fits the box to the sprite (or renderer) of the game object.
    void ResetFromContext() override;

    int32_t GetCompositeSupport() const override { return 1; }
    bool CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody) override;
    // Fits the box around every point of the polygon.
    void OnSetPolygon2D(const Polygon2D& polygon) override;
    void OnTilingChanged() override { RefreshShapes(nullptr); }

    // One rounded solver polygon per outline quadrilateral (through the matrix) that the solver
    // can build; paths of fewer than four points are skipped. Returns the number added.
    static int AddOutlineShapes(ColliderShapeList& shapes, const Polygon2D& outline, const Matrix4x4f& colliderToBody,
                                float radius);

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size);
    float GetEdgeRadius() const { return m_EdgeRadius; }
    void SetEdgeRadius(float radius);

protected:
    ~BoxCollider2D() override = default;

private:
    Vector2f m_Size;
    float m_EdgeRadius;
};

void RegisterBoxCollider2DClass();
