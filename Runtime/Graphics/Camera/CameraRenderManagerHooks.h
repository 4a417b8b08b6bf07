// The render manager reaches cameras through a hook table; these fill it in, and the table is
// installed whenever the runtime statics bring a render manager up.
#pragma once

struct RenderManagerCameraHooks;

// The camera code's answers to the render manager.
RenderManagerCameraHooks MakeCameraRenderManagerHooks();
// Installs them on the current render manager; nothing without one.
void InstallCameraRenderManagerHooks();
