// The render manager reaches cameras through a hook table; these fill it in, and the table is
// installed whenever the runtime statics bring a render manager up.
#pragma once

struct RenderManagerCameraHooks;

// The camera code's answers to the render manager.
RenderManagerCameraHooks MakeCameraRenderManagerHooks();
// Installs them on the current render manager; nothing without one.
void InstallCameraRenderManagerHooks();
// The player's per-frame camera step: in a frame in which an enabled camera renders motion vectors,
// the renderers' frame counter advances (their motion history is kept against it) and every camera
// keeps its view-projection as the previous one; in other frames nothing changes.
void UpdateCamerasForFrame();
