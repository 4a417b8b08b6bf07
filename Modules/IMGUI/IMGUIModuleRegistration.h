#pragma once
// Registration of the immediate-mode GUI module (see IMGUIModule.h).
class ModuleRegistrar;

void RegisterIMGUIModule(ModuleRegistrar& registrar);
