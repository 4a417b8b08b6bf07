#pragma once
// Registration of the web-request module: the manager's frame step, its start and stop with the
// engine's modules, and the internal calls of the managed web-request API.
class ModuleRegistrar;

void PlayerLoopWebRequestUpdate();
// Makes the manager when there is none and lets it create requests.
void StartWebRequestModule();
// Aborts the running requests and frees the manager.
void StopWebRequestModule();
void RegisterWebModule(ModuleRegistrar& registrar);
