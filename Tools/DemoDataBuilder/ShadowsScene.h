#pragma once
// A small lit test scene, "shadows": a perspective camera, a directional light casting hard shadows,
// and a cube standing on a ground slab, both drawn with the built-in "Lit/Diffuse". It is a scene of
// the build list in a bundle written with the tool's "-shadows" switch; the demo's own scenes stay
// unlit.
#include <string>

// The scene's path in the build settings; "-scene shadows" finds it by its name.
extern const char kDemoShadowsScenePath[];

// The level file at the path, named by its build index; false (said why) when it could not be written.
bool WriteShadowsScene(const std::string& path, int buildIndex);
