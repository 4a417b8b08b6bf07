// SpringJoint2D: the spring's bounds and stored form, the distance solver joint built from it and
// the setters that reach a live solver joint at once.
#include "Modules/Physics2D/SpringJoint2D.h"

#include "Modules/Physics2D/Physics2DClamp.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2DistanceJoint.h"
#include "Runtime/Objects/Types/ClassIDs.h"
#include "Runtime/Objects/Types/ClassRegistration.h"
#include "Runtime/Objects/Types/ObjectTypeRegistry.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"

// The stored fields hold the spring's values and the solver joint gets copies of them. Loading
// fills the fields raw, so CheckConsistency and AwakeAfterLoad bound them afterwards, while the
// setters bound each value on entry. CreateSolverJoint copies the fields into a joint definition;
// later changes reach the live joint through the setters or WriteSpringToSolver.
ObjectTypeInfo SpringJoint2D::s_TypeRecord;

namespace
{
// The lower bound is above zero, so coincident anchors (measured distance 0) still give the joint
// a length of 0.005.
float ClampSpringDistance(float distance)
{
    return ClampPhysics2DValue(distance, SpringJoint2D::kMinDistance, SpringJoint2D::kMaxValue, 1.0f);
}

float ClampSpringDampingRatio(float ratio)
{
    return ClampPhysics2DValue(ratio, 0.0f, 1.0f, 0.0f);
}

float ClampSpringFrequency(float frequency)
{
    return ClampPhysics2DValue(frequency, 0.0f, SpringJoint2D::kMaxValue, 1.0f);
}
} // namespace

SpringJoint2D::SpringJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : AnchoredJoint2D(label, mode), m_AutoConfigureDistance(true), m_Distance(1.0f), m_DampingRatio(0.0f),
      m_Frequency(1.0f)
{
    // Assigned in the body because a base class field cannot appear in this initialiser list.
    m_AutoConfigureConnectedAnchor = false;
}

template <class V> void SpringJoint2D::Transfer(V& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    transfer.Transfer(m_AutoConfigureDistance, "m_AutoConfigureDistance");
    // Pads after the bool so the floats start aligned. The order of these calls is the stored
    // layout, so moving one changes how existing data reads.
    transfer.Align();
    transfer.Transfer(m_Distance, "m_Distance");
    transfer.Transfer(m_DampingRatio, "m_DampingRatio");
    transfer.Transfer(m_Frequency, "m_Frequency");
    // Older data kept the distance it stored.
    if (transfer.IsVersionAtMost(3))
        m_AutoConfigureDistance = false;
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::SetDefaultValues()
{
    // Runs first so that the base defaults cannot overwrite the values set below.
    AnchoredJoint2D::SetDefaultValues();
    // A fresh spring keeps its connected anchor where it was put.
    m_AutoConfigureConnectedAnchor = false;
    m_AutoConfigureDistance = true;
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 1.0f;
}

void SpringJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Distance = ClampSpringDistance(m_Distance);
    m_DampingRatio = ClampSpringDampingRatio(m_DampingRatio);
    m_Frequency = ClampSpringFrequency(m_Frequency);
}

void SpringJoint2D::AwakeAfterLoad(int32_t mode)
{
    AnchoredJoint2D::AwakeAfterLoad(mode);
    // Without bit 0x10 the fields and any live joint stay as they are: mode 0x11 goes on, mode
    // 0x01 stops here.
    if ((mode & 0x10) == 0)
        return;
    m_Distance = ClampSpringDistance(m_Distance);
    m_DampingRatio = ClampSpringDampingRatio(m_DampingRatio);
    m_Frequency = ClampSpringFrequency(m_Frequency);
    WriteSpringToSolver();
}

void SpringJoint2D::WriteSpringToSolver()
{
    // The cast holds because CreateSolverJoint builds from a distance joint definition. With no
    // joint yet, the values wait in the fields until one is made.
    if (b2DistanceJoint* joint = static_cast<b2DistanceJoint*>(m_SolverJoint))
    {
        joint->SetLength(m_Distance);
        joint->SetDampingRatio(m_DampingRatio);
        joint->SetFrequency(m_Frequency);
    }
}

// Leaves automatic distance as it was. If that is on, a distance of 5 lasts until the joint is
// next made; with anchors 2 apart it then becomes 2.
void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = ClampSpringDistance(distance);
    if (m_SolverJoint != nullptr)
        static_cast<b2DistanceJoint*>(m_SolverJoint)->SetLength(m_Distance);
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = ClampSpringDampingRatio(ratio);
    if (m_SolverJoint != nullptr)
        static_cast<b2DistanceJoint*>(m_SolverJoint)->SetDampingRatio(m_DampingRatio);
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = ClampSpringFrequency(frequency);
    if (m_SolverJoint != nullptr)
        static_cast<b2DistanceJoint*>(m_SolverJoint)->SetFrequency(m_Frequency);
}

void SpringJoint2D::CreateSolverJoint()
{
    if (!CanCreateSolverJoint())
        return;
    b2DistanceJointDef def;
    // Must come before the distance is measured, which reads the anchors filled in here.
    CalculateSolverAnchors(def.localAnchorA, def.localAnchorB);
    if (m_AutoConfigureDistance)
        m_Distance = ClampSpringDistance(GetAnchorDistance(def.localAnchorA, def.localAnchorB));
    def.length = m_Distance;
    def.frequencyHz = m_Frequency;
    def.dampingRatio = m_DampingRatio;
    CreateSolverJointFromDef(def);
}

void RegisterSpringJoint2DClass()
{
    GetObjectTypeRegistry()->RegisterType(MakeClassRegistrationDesc(
        SpringJoint2D::s_TypeRecord, AnchoredJoint2D::GetClassTypeRecord(), "SpringJoint2D", "", kClassIDSpringJoint2D,
        sizeof(SpringJoint2D), &ProduceObjectOfClass<SpringJoint2D>, false));
}

static ClassRegistrar s_SpringJoint2DRegistrar(&RegisterSpringJoint2DClass);
