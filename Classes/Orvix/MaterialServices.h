#pragma once
// What the player asks of materials through the layers below them: shader lookup by name and
// material creation for the render pipeline, the engine's default material at graphics start, and
// the reset of their sheets at the final teardown.
class ModuleRegistrar;
class Shader;

void InstallMaterialServices(ModuleRegistrar& registrar);

// The shader the project's shader list names so; null when there is no list or no such shader.
Shader* FindShaderByName(const char* name);
