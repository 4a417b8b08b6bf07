#pragma once
// The first scene's spinner: a sprite at the top centre that a legacy animation turns once a second
// and bobs up and down.
class Material;
class Sprite;

namespace DemoAuthoring
{
class DemoFile;

void AddFirstSceneSpinner(DemoFile& file, Sprite& sprite, Material& material);
} // namespace DemoAuthoring
