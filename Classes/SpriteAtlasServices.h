#pragma once
// The sprite atlas manager's place in the player: its frame step, its requests to
// the scripts and the scripts' registration call, installed as one module.
class ModuleRegistrar;

void RegisterSpriteAtlasModule(ModuleRegistrar& registrar);
// The managed API's call that hands the manager a loaded atlas.
void RegisterSpriteAtlasInternalCalls();
