#pragma once
// The UI internal calls' player module.
class ModuleRegistrar;

// Every Canvas, CanvasGroup, CanvasRenderer, RectTransformUtility and UISystemProfilerApi call.
void RegisterUIInternalCalls();
void RegisterUIBindingsModule(ModuleRegistrar& registrar);
