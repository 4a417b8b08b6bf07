#pragma once
// The render textures' side of the player: the temporary pool's life and its per-frame and
// per-scene clean-up, the streamed-upload settings of the current quality level, the graphics
// tier, and the scriptable pipeline's shadow distance and temporaries.
class ModuleRegistrar;

void InstallRenderTextureServices(ModuleRegistrar& registrar);
