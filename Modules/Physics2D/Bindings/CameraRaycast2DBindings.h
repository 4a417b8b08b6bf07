#pragma once
// The camera's 2D hit test for the mouse messages, registered under
// "OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D" with the other 2D physics calls.

void RegisterCameraRaycast2DInternalCalls();
