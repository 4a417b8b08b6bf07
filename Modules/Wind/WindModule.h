#pragma once
// Registration of the wind module: the tree-wind step of the player loop, the manager's start-up
// and shutdown, and the three module callbacks, which do nothing.
class ModuleRegistrar;

// Advances the tree-wind manager with the time manager's current time.
void PlayerLoopTreeWind();
void RegisterWindModule(ModuleRegistrar& registrar);
