#pragma once
// Script messages that the physics, particle and animation code send. They are defined here, below
// those modules, so that their identifiers exist whether or not a module is linked.
struct MessageDescriptor;
struct ObjectTypeInfo;

// The parameter record of the 3D trigger messages: the collider class, which no class of this
// system registers.
extern ObjectTypeInfo g_ColliderTypeRecord;

extern MessageDescriptor kAnimatorMoveMessage;
extern MessageDescriptor kAnimatorMoveBuiltinMessage;
extern MessageDescriptor kAnimatorIKMessage;
extern MessageDescriptor kParticleCollisionMessage;
extern MessageDescriptor kParticleTriggerMessage;
extern MessageDescriptor kTriggerEnterMessage;
extern MessageDescriptor kTriggerExitMessage;
extern MessageDescriptor kTriggerStayMessage;
extern MessageDescriptor kCollisionEnterMessage;
extern MessageDescriptor kCollisionExitMessage;
extern MessageDescriptor kCollisionStayMessage;
extern MessageDescriptor kJointBreakMessage;
// Carries the breaking 2D joint; the 2D physics module names the joint class as its parameter when
// the class initialises.
extern MessageDescriptor kJointBreak2DMessage;
extern MessageDescriptor kDidVelocityChangeMessage;
// The 2D physics contact messages.
extern MessageDescriptor kCollisionEnter2DMessage;
extern MessageDescriptor kCollisionExit2DMessage;
extern MessageDescriptor kCollisionStay2DMessage;
extern MessageDescriptor kTriggerEnter2DMessage;
extern MessageDescriptor kTriggerExit2DMessage;
extern MessageDescriptor kTriggerStay2DMessage;
