// The module messages' descriptors, made while static data is initialised.
#include "Runtime/Player/Modules/PhysicsMessages.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"

// The 3D trigger messages carry the other collider. This system has no native 3D collider class
// (the physics front end reaches colliders through its PhysicsCollider interface only), so the
// record they name is never registered: it keeps class ID -1 and the unregistered name, and a
// script's one-parameter handler is accepted only when it takes System.Object.
ObjectTypeInfo g_ColliderTypeRecord;
MessageDescriptor kAnimatorMoveMessage("OnAnimatorMove", 13);
MessageDescriptor kAnimatorMoveBuiltinMessage("OnAnimatorMoveBuiltin", 0, &PseudoTypes::RootMotionData);
MessageDescriptor kAnimatorIKMessage("OnAnimatorIK", 13, &PseudoTypes::Int);
MessageDescriptor kParticleCollisionMessage("OnParticleCollision", 1, &GameObject::s_TypeRecord);
MessageDescriptor kParticleTriggerMessage("OnParticleTrigger", 1);
MessageDescriptor kTriggerEnterMessage("OnTriggerEnter", 1, &g_ColliderTypeRecord);
MessageDescriptor kTriggerExitMessage("OnTriggerExit", 1, &g_ColliderTypeRecord);
MessageDescriptor kTriggerStayMessage("OnTriggerStay", 9, &g_ColliderTypeRecord);
MessageDescriptor kCollisionEnterMessage("OnCollisionEnter", 9, &PseudoTypes::Collision);
MessageDescriptor kCollisionExitMessage("OnCollisionExit", 9, &PseudoTypes::Collision);
MessageDescriptor kCollisionStayMessage("OnCollisionStay", 9, &PseudoTypes::Collision);
MessageDescriptor kJointBreakMessage("OnJointBreak", 1, &PseudoTypes::Float);
MessageDescriptor kJointBreak2DMessage("OnJointBreak2D", 1);
MessageDescriptor kDidVelocityChangeMessage("OnDidVelocityChange", 12, &PseudoTypes::Vector3f);
// 2D collisions carry their native contact entry, which the scripting bridge turns into a
// Collision2D; 2D triggers carry the other collider (typed by the sender, whose class this layer
// cannot name).
MessageDescriptor kCollisionEnter2DMessage("OnCollisionEnter2D", 9, &PseudoTypes::Collision2D);
MessageDescriptor kCollisionExit2DMessage("OnCollisionExit2D", 9, &PseudoTypes::Collision2D);
MessageDescriptor kCollisionStay2DMessage("OnCollisionStay2D", 9, &PseudoTypes::Collision2D);
MessageDescriptor kTriggerEnter2DMessage("OnTriggerEnter2D", 1);
MessageDescriptor kTriggerExit2DMessage("OnTriggerExit2D", 1);
MessageDescriptor kTriggerStay2DMessage("OnTriggerStay2D", 1);
