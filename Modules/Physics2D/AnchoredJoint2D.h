#pragma once
// The joints with an anchor on each side: the own anchor in the own body's space, the connected
// anchor in the connected body's space (or world space without one), both before the transforms'
// scale, and the automatic placement of the connected anchor where the own anchor lies.
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/Solver/Common/b2Math.h"

class AnchoredJoint2D : public Joint2D
{
    DECLARE_OBJECT_CLASS(AnchoredJoint2D)
    // The joint's fields, "m_AutoConfigureConnectedAnchor", alignment, "m_Anchor",
    // "m_ConnectedAnchor". Data of class version 3 or less never configures the connected anchor.
    DECLARE_OBJECT_SERIALIZE()
public:
    void CheckConsistency() override;
    void SetDefaultValues() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value) { m_AutoConfigureConnectedAnchor = value; }

protected:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~AnchoredJoint2D() override = default;

    // The solver's local anchors: the stored ones scaled by each side's world scale; with automatic
    // configuration the connected one is placed under the own anchor and stored back.
    void CalculateSolverAnchors(b2Vec2& localAnchorA, b2Vec2& localAnchorB);
    // The world distance between the two solver anchors.
    float GetAnchorDistance(const b2Vec2& localAnchorA, const b2Vec2& localAnchorB) const;

    bool m_AutoConfigureConnectedAnchor;
    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};

void RegisterAnchoredJoint2DClass();
