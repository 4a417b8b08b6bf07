#pragma once
// The pose a step moves: the transform itself, or for an object with a Rigidbody a copy of its
// world pose that the body is then asked to take. A body's transform is never written by a step:
// the simulation's transform sync takes any write, even one put back, as a teleport and would put
// the body back where the transform is, undoing the move.
#include "Runtime/Mono/ManagedApi/CoreModule/Transform.h"

class TweenPose
{
public:
    // Held poses start from the transform's world position and rotation.
    TweenPose(OrvixEngine::Transform* transform, bool held);

    bool IsHeld() const { return m_Held; }
    // A held pose's world position and Euler angles when it was made (a live one reads nothing).
    OrvixEngine::Vector3 GetStartPosition() const { return m_StartPosition; }
    OrvixEngine::Vector3 GetStartEulerAngles() const { return m_StartRotation.GetEulerDegrees(); }
    OrvixEngine::Vector3 GetPosition();
    void SetPosition(OrvixEngine::Vector3 position, bool local = false);
    OrvixEngine::Vector3 GetEulerAngles();
    void SetEulerAngles(OrvixEngine::Vector3 angles, bool local = false);
    // As the transform's own MoveBy and RotateByEuler.
    void MoveBy(OrvixEngine::Vector3 translation, OrvixEngine::Space relativeTo);
    void RotateByEuler(OrvixEngine::Vector3 angles, OrvixEngine::Space relativeTo);
    OrvixEngine::Quaternion GetRotation();

private:
    OrvixEngine::Transform* m_Transform;
    bool m_Held;
    OrvixEngine::Vector3 m_Position{};
    OrvixEngine::Quaternion m_Rotation{};
    OrvixEngine::Vector3 m_StartPosition{};
    OrvixEngine::Quaternion m_StartRotation{};
};
