#pragma once
// Whether the world is playing (scripts run) or only being edited: rebuild
// warnings, Destroy and Reset depend on it. The player sets it; tests set it.
void SetScriptingWorldPlaying(bool playing);
bool IsScriptingWorldPlaying();
