/*
 * Gives a tween step one way to read and move a pose, whether it is live or held. A live pose
 * passes each call straight to the transform; a held one works on its own world position and
 * rotation and only reads from the transform and its parent. Since the held fields are in world
 * space, local input is converted on the way in.
 */
#include "Game/Plugins/Tween/TweenPose.h"

#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"

using namespace OrvixEngine;

TweenPose::TweenPose(Transform* transform, bool held) : m_Transform(transform), m_Held(held)
{
    if (!held)
        return;
    // Later moves change only m_Position and m_Rotation; the start pair keeps the pose as it was
    // here.
    m_Position = m_StartPosition = transform->get_position();
    m_Rotation = m_StartRotation = transform->get_rotation();
}

Vector3 TweenPose::GetPosition()
{
    return m_Held ? m_Position : m_Transform->get_position();
}

void TweenPose::SetPosition(Vector3 position, bool local)
{
    if (!m_Held)
    {
        local ? m_Transform->set_localPosition(position) : m_Transform->set_position(position);
        return;
    }
    Transform* parent = m_Transform->get_parent();
    // Without a parent, local and world are the same. Under an unrotated, unscaled parent at (10,
    // 0, 0), local (1, 2, 3) is held as (11, 2, 3).
    m_Position = local && OrvixEngine::Object::op_Implicit(parent) ? parent->TransformPoint(position) : position;
}

Quaternion TweenPose::GetRotation()
{
    return m_Held ? m_Rotation : m_Transform->get_rotation();
}

Vector3 TweenPose::GetEulerAngles()
{
    return GetRotation().GetEulerDegrees();
}

void TweenPose::SetEulerAngles(Vector3 angles, bool local)
{
    if (!m_Held)
    {
        local ? m_Transform->SetLocalEulerAngles(angles) : m_Transform->SetEulerAngles(angles);
        return;
    }
    const Quaternion rotation = Quaternion::FromEulerDegrees(angles);
    Transform* parent = m_Transform->get_parent();
    // The parent's rotation goes on the left: a parent turned 90 about Y and a local 30 about Y
    // give 120 in the world.
    m_Rotation = local && OrvixEngine::Object::op_Implicit(parent)
                     ? Quaternion::OperatorMultiply(parent->get_rotation(), rotation)
                     : rotation;
}

void TweenPose::MoveBy(Vector3 translation, Space relativeTo)
{
    if (!m_Held)
    {
        m_Transform->MoveBy(translation, relativeTo);
        return;
    }
    // The offset follows the held rotation as it is now, so turning before or after a Self move
    // gives different positions.
    if (relativeTo != Space::World)
        translation = Quaternion::OperatorMultiplyVector(m_Rotation, translation);
    m_Position = Vector3::OperatorAdd(m_Position, translation);
}

// Self turns about the object's own axes (world = world * turn); World about the world's, written
// as the transform writes it.
void TweenPose::RotateByEuler(Vector3 angles, Space relativeTo)
{
    if (!m_Held)
    {
        m_Transform->RotateByEuler(angles, relativeTo);
        return;
    }
    const Quaternion q = Quaternion::FromEulerDegrees(angles);
    if (relativeTo == Space::Self)
    {
        m_Rotation = Quaternion::OperatorMultiply(m_Rotation, q);
        return;
    }
    // The product cancels out to q * m_Rotation, a turn about the world's axes.
    const Quaternion inverse = Quaternion::InverseOf(m_Rotation);
    const Quaternion turned = Quaternion::OperatorMultiply(Quaternion::OperatorMultiply(inverse, q), m_Rotation);
    m_Rotation = Quaternion::OperatorMultiply(m_Rotation, turned);
}
