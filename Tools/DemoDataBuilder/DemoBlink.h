#pragma once
// The first scene's animator controller "Blink" (two states over two authored clips) and the
// "Beacon", a sprite whose animator plays it: its renderer's colour and its scale pulse between dim
// and bright.
class Material;
class Sprite;

namespace DemoAuthoring
{
class DemoFile;

void AddFirstSceneBeacon(DemoFile& file, Sprite& sprite, Material& material);
} // namespace DemoAuthoring
