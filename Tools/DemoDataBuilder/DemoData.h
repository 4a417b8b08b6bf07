#pragma once
// The demo bundle: "<bundle>/Info.plist" and "<bundle>/Data/" with the boot configuration, the global managers and
// their assets, the first level with its shared assets, the resources file and the built-in resources, written with the
// engine's own serialized-file writer. The same bytes every run.
#include <string>

// Needs the classes registered and numbered and the manager type table filled. False (with the
// reason printed) when a file could not be written. withStressScene adds the busy scene "stress" as
// the build list's second scene, and its sorting layers to the tag manager; withShadowsScene adds the
// lit test scene "shadows" after them; without either the bundle is the first scene's alone.
bool WriteDemoBundle(const std::string& bundleFolder, bool withStressScene = false, bool withShadowsScene = false);

// The first scene's path in the demo build settings.
extern const char kDemoFirstScenePath[];
