#pragma once
// The audio module's registration: the audio manager's class and its player-loop step.
class ModuleRegistrar;

void RegisterAudioModule(ModuleRegistrar& registrar);
// The per-frame step: the audio manager's update when one is loaded.
void PlayerLoopAudioUpdate();
