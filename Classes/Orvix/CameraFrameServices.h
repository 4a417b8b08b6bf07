#pragma once
// The cameras' and renderers' steps of the player's frame, installed by the graphics module: the
// view-projection history, the target-texture cameras, each display's cameras, the renderers' and
// lights' refresh before the cameras, the renderer registry's end of frame and the per-frame data
// the cameras' renders leave behind.
class ModuleRegistrar;

void InstallCameraFrameServices(ModuleRegistrar& registrar);
