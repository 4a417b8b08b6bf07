#pragma once
// The circle collider: a circle of a radius around the offset, grown by the larger of the
// transform's x and y scales.
#include "Modules/Physics2D/Collider2D.h"

class CircleCollider2D : public Collider2D
{
    DECLARE_OBJECT_CLASS(CircleCollider2D)
    // Class version 2: the collider fields, then "m_Radius"; version 1 data kept its offset as
    // "m_Center".
    DECLARE_OBJECT_SERIALIZE()
public:
    static constexpr float kDefaultRadius = 0.5f;
    static constexpr float kMinRadius = 0.0001f;
    static constexpr float kMaxRadius = 1000000.0f;

    CircleCollider2D(MemoryLabel label, ObjectCreationMode mode);

    void CheckConsistency() override;
    void SetDefaultValues() override;
    // Fits the circle to the bounds of the game object's renderer.
    void ResetFromContext() override;

    int32_t GetCompositeSupport() const override { return 0; }
    bool CreateShapes(ColliderShapeList& shapes, const Matrix4x4f& colliderToBody) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);

protected:
    ~CircleCollider2D() override = default;

private:
    float m_Radius;
};

void RegisterCircleCollider2DClass();
