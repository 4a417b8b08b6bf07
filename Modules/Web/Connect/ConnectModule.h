#pragma once
// The connect module's registration: the session keeper lives from the module's start-up to its
// shutdown.
class ModuleRegistrar;

void RegisterConnectModule(ModuleRegistrar& registrar);
