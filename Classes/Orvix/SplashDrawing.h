#pragma once
// The start splash's drawing over the graphics device: the clear, the pixel projection, the
// textures it shows and its quads, installed into the splash services by the graphics module.
class ModuleRegistrar;

void InstallSplashDrawing(ModuleRegistrar& registrar);
