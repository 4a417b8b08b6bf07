#pragma once
// The 3D physics steps of the frame: before the fixed steps (when one is due), each fixed step, and
// after the fixed steps.
// Interpolated bodies get their simulated poses back before the first fixed step of a frame.
void PhysicsPreFixedUpdate();
// While playing one fixed step is simulated when the settings let it; outside play only the
// transform changes are synchronised.
void PhysicsFixedUpdate();
// While playing, interpolated bodies are blended between their last two poses.
void PhysicsAfterFixedUpdate();
