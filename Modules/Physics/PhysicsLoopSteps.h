#pragma once
// The 3D physics fixed step of the frame: simulates one fixed step while playing, when the settings
// let it.
void PhysicsFixedUpdate();
