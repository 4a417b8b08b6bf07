#pragma once
// The first scene's "Controls Showcase": a game object running the demo's "ControlsShowcase", which
// builds an input field and a dropdown on "Canvas" at its start. Its script lives in the global
// managers' assets like the other demo scripts.
#include <cstdint>

class MonoManager;

namespace DemoAuthoring
{
class DemoFile;

void AddShowcaseScriptAsset(DemoFile& file);
void ListShowcaseScript(MonoManager& manager, int32_t assetsFile);
void AddControlsShowcase(DemoFile& file);
} // namespace DemoAuthoring
