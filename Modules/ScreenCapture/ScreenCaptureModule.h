#pragma once
// Registration of the screen capture module (see ScreenCapture.h).
class ModuleRegistrar;

void RegisterScreenCaptureInternalCall();
void RegisterScreenCaptureModule(ModuleRegistrar& registrar);
