#pragma once
// The hinge: pins its body to the connected body (or the world) at the anchors and lets it turn
// there, with an optional motor and optional angle limits, over the solver's revolute joint. The
// angle between the bodies at the first creation is kept across plain re-creations.
#include "Modules/Physics2D/AnchoredJoint2D.h"

struct JointMotor2D
{
    float m_MotorSpeed = 0.0f; // degrees per second
    float m_MaximumMotorForce = 10000.0f;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

struct JointAngleLimits2D
{
    float m_LowerAngle = 0.0f; // degrees
    float m_UpperAngle = 359.0f;

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

class HingeJoint2D : public AnchoredJoint2D
{
    DECLARE_OBJECT_CLASS(HingeJoint2D)
    // The anchored joint's fields, "m_UseMotor", alignment, "m_Motor", "m_UseLimits", alignment,
    // "m_AngleLimits".
    DECLARE_OBJECT_SERIALIZE()
public:
    HingeJoint2D(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int32_t mode) override;
    void CheckConsistency() override;
    void SetDefaultValues() override;
    void DestroySolverJoint(bool reset) override;

    bool GetUseMotor() const { return m_UseMotor; }
    const JointMotor2D& GetMotor() const { return m_Motor; }
    // Stores the motor within its bounds and switches it on.
    void SetMotor(const JointMotor2D& motor);
    bool GetUseLimits() const { return m_UseLimits; }
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    // Stores the limits within their bounds and switches them on.
    void SetLimits(const JointAngleLimits2D& limits);
    void SetUseMotor(bool use);
    void SetUseLimits(bool use);

protected:
    ~HingeJoint2D() override = default;
    void CreateSolverJoint() override;

private:
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;

    float m_SavedReferenceAngle; // radians
    bool m_HasSavedReferenceAngle;
};

void RegisterHingeJoint2DClass();
