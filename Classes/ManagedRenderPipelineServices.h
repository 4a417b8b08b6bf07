#pragma once
// The render pipeline bridge's managed entries, installed as one module: whether scripts run, the
// graphics settings' pipeline asset as a script's object, its material methods and the scripts'
// render loop.
class ModuleRegistrar;

void RegisterManagedRenderPipelineModule(ModuleRegistrar& registrar);
