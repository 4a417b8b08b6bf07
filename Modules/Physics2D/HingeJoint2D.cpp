// HingeJoint2D: the motor and limits with their bounds, their stored form, the revolute solver
// joint built from them, and the reference angle kept across plain re-creations.
#include "Modules/Physics2D/HingeJoint2D.h"

#include <algorithm>

#include "Modules/Physics2D/Physics2DClamp.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2RevoluteJoint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2Body.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

ObjectTypeInfo HingeJoint2D::s_TypeRecord;

namespace
{
const float kHingeDegreesToRadians = 0.017453292f;
const float kHingeMaxValue = 1000000.0f;

JointMotor2D ClampMotor(const JointMotor2D& motor)
{
    JointMotor2D clamped;
    clamped.m_MotorSpeed = ClampPhysics2DValue(motor.m_MotorSpeed, -kHingeMaxValue, kHingeMaxValue, 0.0f);
    clamped.m_MaximumMotorForce = ClampPhysics2DValue(motor.m_MaximumMotorForce, 0.0f, kHingeMaxValue, 10000.0f);
    return clamped;
}

JointAngleLimits2D ClampLimits(const JointAngleLimits2D& limits)
{
    JointAngleLimits2D clamped;
    clamped.m_LowerAngle = ClampPhysics2DValue(limits.m_LowerAngle, -kHingeMaxValue, kHingeMaxValue, 0.0f);
    clamped.m_UpperAngle = ClampPhysics2DValue(limits.m_UpperAngle, -kHingeMaxValue, kHingeMaxValue, 359.0f);
    return clamped;
}
} // namespace

template <class TransferFunction> void JointMotor2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
    transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(JointMotor2D)

template <class TransferFunction> void JointAngleLimits2D::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_LowerAngle, "m_LowerAngle");
    transfer.Transfer(m_UpperAngle, "m_UpperAngle");
}

INSTANTIATE_TRANSFER_FOR_ALL_VISITORS(JointAngleLimits2D)

HingeJoint2D::HingeJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_UseMotor(false), m_UseLimits(false), m_SavedReferenceAngle(0.0f),
      m_HasSavedReferenceAngle(false)
{
}

template <class V> void HingeJoint2D::Transfer(V& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)

void HingeJoint2D::SetDefaultValues()
{
    AnchoredJoint2D::SetDefaultValues();
    m_UseMotor = false;
    m_UseLimits = false;
    m_Motor = JointMotor2D();
    m_AngleLimits = JointAngleLimits2D();
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Motor = ClampMotor(m_Motor);
    m_AngleLimits = ClampLimits(m_AngleLimits);
}

void HingeJoint2D::AwakeAfterLoad(int32_t mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    if ((mode & 0x10) == 0)
        return;
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    SetUseMotor(useMotor);
    SetUseLimits(useLimits);
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampMotor(motor);
    m_UseMotor = true;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(m_SolverJoint))
    {
        joint->EnableMotor(true);
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kHingeDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = ClampLimits(limits);
    m_UseLimits = true;
    if (b2RevoluteJoint* joint = static_cast<b2RevoluteJoint*>(m_SolverJoint))
    {
        joint->EnableLimit(true);
        joint->SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians,
                         std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians);
    }
}

void HingeJoint2D::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (m_SolverJoint != nullptr)
        static_cast<b2RevoluteJoint*>(m_SolverJoint)->EnableMotor(use);
}

void HingeJoint2D::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (m_SolverJoint != nullptr)
        static_cast<b2RevoluteJoint*>(m_SolverJoint)->EnableLimit(use);
}

void HingeJoint2D::CreateSolverJoint()
{
    if (!CanCreateSolverJoint())
        return;
    b2RevoluteJointDef def;
    CalculateSolverAnchors(def.localAnchorA, def.localAnchorB);
    def.enableMotor = m_UseMotor;
    def.motorSpeed = m_Motor.m_MotorSpeed * kHingeDegreesToRadians;
    def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    def.enableLimit = m_UseLimits;
    // Limits entered the wrong way round are swapped, not refused.
    def.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians;
    def.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kHingeDegreesToRadians;
    if (m_HasSavedReferenceAngle)
    {
        def.referenceAngle = m_SavedReferenceAngle;
    }
    else
    {
        const b2Body* own = GetOwnSolverBody();
        const b2Body* connected = ResolveConnectedBody() != nullptr ? GetConnectedSolverBody() : nullptr;
        def.referenceAngle =
            (connected != nullptr ? connected->GetAngle() : 0.0f) - (own != nullptr ? own->GetAngle() : 0.0f);
    }
    CreateSolverJointFromDef(def);
}

void HingeJoint2D::DestroySolverJoint(bool reset)
{
    // Kept for a plain re-creation, so the bodies do not snap to a newly measured relation.
    if (reset)
        m_HasSavedReferenceAngle = false;
    else if (m_SolverJoint != nullptr)
    {
        m_SavedReferenceAngle = static_cast<b2RevoluteJoint*>(m_SolverJoint)->GetReferenceAngle();
        m_HasSavedReferenceAngle = true;
    }
    AnchoredJoint2D::DestroySolverJoint(reset);
}

void RegisterHingeJoint2DClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        HingeJoint2D::s_TypeRecord, AnchoredJoint2D::GetClassTypeRecord(), "HingeJoint2D", "", kClassIDHingeJoint2D,
        sizeof(HingeJoint2D), &ProduceObjectOfClass<HingeJoint2D>, false));
}

static ClassRegistrar s_HingeJoint2DRegistrar(&RegisterHingeJoint2DClass);
