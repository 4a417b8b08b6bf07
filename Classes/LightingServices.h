#pragma once
// The lighting library's place in the player: the render settings' way to the built-in resources
// and the release of the skybox buffers at graphics shutdown, installed as one module.
class ModuleRegistrar;

void RegisterLightingServicesModule(ModuleRegistrar& registrar);
