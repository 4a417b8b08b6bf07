#pragma once
// The grab pass's services where cameras draw: the render manager's current camera, the temporary
// render-texture pool, the device's copy of its current colour target and the global properties
// the following passes read. The player's graphics services install them for the grab passes.
class GrabPassServices;

GrabPassServices& GetCameraGrabServices();
