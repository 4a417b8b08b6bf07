#pragma once
// The cloud services module: it fills the player loop's cloud-services step.
class ModuleRegistrar;

// The step: the manager's per-frame update, nothing once the manager is gone.
void PlayerLoopCloudServicesUpdate();
void RegisterCloudServicesModule(ModuleRegistrar& registrar);
