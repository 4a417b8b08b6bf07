#pragma once
// The audio module's internal calls: one registration, made when the module registers, puts the 32
// native functions of the managed audio classes into the runtime's table under their managed names.
void RegisterAudioInternalCalls();
