#pragma once
// The demo's busy scene, "stress": many sprites of one atlas in four sorting layers, a container full
// of falling 2D bodies, ropes of spring-jointed links, text labels and a canvas of images, seen by one
// orthographic camera. It is the build list's second scene in a bundle written with the tool's
// "-stress" switch.
#include <string>

class TagManager;

// The scene's path in the build settings; "-scene stress" finds it by its name.
extern const char kDemoStressScenePath[];

// The scene's four sorting layers, back to front, "Default" among them.
void SetStressSortingLayers(TagManager& tags);

// The level file at the path; false (said why) when it could not be written.
bool WriteStressScene(const std::string& path);
