#pragma once
// The object model's GC handles over the runtime's handle tables.
// Installed when the scripting runtime starts; removed when it stops.
void InstallScriptingGCHandleBackend();
void RemoveScriptingGCHandleBackend();
