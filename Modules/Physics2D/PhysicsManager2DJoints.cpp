// The 2D physics manager's part in the joints: the list of breakable joints, the break pass after
// each step with its "OnJointBreak2D" delivery, and the joints' solver pointers when the world goes.
#include "Modules/Physics2D/Joint2D.h"
#include "Modules/Physics2D/PhysicsManager2D.h"
#include "Modules/Physics2D/Solver/Dynamics/Joints/b2Joint.h"
#include "Modules/Physics2D/Solver/Dynamics/b2World.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageData.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"

void PhysicsManager2D::AddBreakableJoint(Joint2D& joint)
{
    RemoveBreakableJoint(joint);
    joint.m_BreakablePrevious = m_BreakableTail;
    joint.m_BreakableNext = nullptr;
    if (m_BreakableTail != nullptr)
        m_BreakableTail->m_BreakableNext = &joint;
    else
        m_BreakableHead = &joint;
    m_BreakableTail = &joint;
    joint.m_InBreakableList = true;
}

void PhysicsManager2D::RemoveBreakableJoint(Joint2D& joint)
{
    if (!joint.m_InBreakableList)
        return;
    if (joint.m_BreakablePrevious != nullptr)
        joint.m_BreakablePrevious->m_BreakableNext = joint.m_BreakableNext;
    else
        m_BreakableHead = joint.m_BreakableNext;
    if (joint.m_BreakableNext != nullptr)
        joint.m_BreakableNext->m_BreakablePrevious = joint.m_BreakablePrevious;
    else
        m_BreakableTail = joint.m_BreakablePrevious;
    joint.m_BreakableNext = joint.m_BreakablePrevious = nullptr;
    joint.m_InBreakableList = false;
}

void PhysicsManager2D::BreakOverloadedJoints(float step)
{
    if (m_BreakableHead == nullptr)
        return;
    // By instance ID: a message handler may change the list or have joints destroyed.
    dynamic_array<int32_t> listed(kMemTempAlloc);
    for (Joint2D* joint = m_BreakableHead; joint != nullptr; joint = joint->m_BreakableNext)
        listed.push_back(joint->GetInstanceID());
    for (int32_t id : listed)
    {
        Joint2D* joint = dynamic_object_cast<Joint2D>(Object::IDToPointer(id));
        if (joint == nullptr || !joint->m_InBreakableList || !joint->IsOverloaded(step))
            continue;
        if (GameObject* gameObject = joint->GetGameObjectPtr())
        {
            DisallowImmediateDestroyScope noImmediateDestroy;
            MessageData data;
            data.SetData(static_cast<Object*>(joint), Joint2D::GetClassTypeRecord());
            gameObject->SendMessage(kJointBreak2DMessage, data);
        }
        // The handler may have destroyed the joint already.
        joint = dynamic_object_cast<Joint2D>(Object::IDToPointer(id));
        if (joint != nullptr && joint->GetGameObjectPtr() != nullptr)
            DestroyObjectImmediate(joint, true);
    }
}

void PhysicsManager2D::ForgetJointsOfWorld()
{
    for (b2Joint* joint = m_World->GetJointList(); joint != nullptr; joint = joint->GetNext())
    {
        // Only the joint components give their solver joints user data; the freeze joints have none.
        if (Joint2D* owner = static_cast<Joint2D*>(joint->GetUserData()))
            owner->ForgetDestroyedJoint();
    }
    // Listed joints have lost their solver joints with the world; a later world lists them afresh.
    while (m_BreakableHead != nullptr)
        RemoveBreakableJoint(*m_BreakableHead);
}
