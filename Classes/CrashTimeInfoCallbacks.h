#pragma once
// The crash record's refreshers on the global callback lists: the renderer text once the graphics
// device exists, the session facts at every analytics session state change. Registered at the
// runtime's initialisation and removed at its cleanup.
void RegisterCrashTimeInfoCallbacks();
void UnregisterCrashTimeInfoCallbacks();
