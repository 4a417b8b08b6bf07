#pragma once
// What the player runtime and the texture code ask of sprites: the splash's engine
// logo and logo sprites, and stale sprites after every texture reloaded.
class ModuleRegistrar;

void InstallSpriteServices(ModuleRegistrar& registrar);
