#pragma once
// Where the application's files live: "boot.config" is read from its "Data"
// folder. The player (or the platform layer) sets it at start-up.

// The path set with SetBundlePath, else the folder of the running executable.
// Valid until the next SetBundlePath.
const char* GetBundlePath();
// Null or empty goes back to the executable's folder.
void SetBundlePath(const char* path);
