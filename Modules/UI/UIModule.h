#pragma once
// The UI module's registration: the canvas classes, the frame's canvas steps and hooks, the
// cameras' pre-cull entry and the device callback that frees every canvas's batch data.
#include <cstdint>

class ModuleRegistrar;

void RegisterUIModule(ModuleRegistrar& registrar);

namespace UI
{
// What the module's start-up and shutdown run (tests call them directly). Creation registers the
// pre-cull entry; a full pre-cull list is reported and canvases then reach cameras only through
// the render-list hooks.
void CreateUIModule();
void DestroyUIModule();
void UpdateScreenSpaceCanvasesStep();
void RenderOverlayCanvases(int32_t display);
} // namespace UI
