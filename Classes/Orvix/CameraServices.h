#pragma once
// What cameras ask of the shell: the screen's size and the size of each connected display.
class ModuleRegistrar;

void InstallCameraServices(ModuleRegistrar& registrar);
