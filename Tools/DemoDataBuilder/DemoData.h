#pragma once
// The demo bundle: "<bundle>/Info.plist" and "<bundle>/Data/" with the boot configuration, the global managers and their
// assets, the first level with its shared assets, the resources file and the built-in resources,
// written with the engine's own serialized-file writer. The same bytes every run.
#include <string>

// Needs the classes registered and numbered and the manager type table filled. False (with the
// reason printed) when a file could not be written.
bool WriteDemoBundle(const std::string& bundleFolder);

// The first scene's path in the demo build settings.
extern const char kDemoFirstScenePath[];
