#pragma once
// The first scene's animator controller "Blink": two states over two authored clips, which nothing
// plays yet; loading the scene awakens it and builds its animation set.
namespace DemoAuthoring
{
class DemoFile;

void AddFirstSceneBlinkController(DemoFile& file);
} // namespace DemoAuthoring
