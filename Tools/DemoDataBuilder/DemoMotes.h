#pragma once
// The first scene's motes: a looping world-space particle system on the hanging pentagon, emitting
// along its mesh's edges in its material's colour, drawn as small discs, its emission pulsed by a
// legacy animation.
#include <cstdint>
#include <utility>
#include <vector>

class MeshRenderer;
class Object;
class ParticleSystem;
class Transform;

namespace DemoAuthoring
{
class DemoFile;

// The motes' objects, known to the file's references once made, so that the pentagon's transform can
// list the motes' as its child when it is written before them.
struct FirstSceneMotes
{
    ParticleSystem* system = nullptr;
    Transform* transform = nullptr;
    std::vector<std::pair<Object*, int64_t>> objects;
};
FirstSceneMotes MakeFirstSceneMotes(DemoFile& file);
// Emitting from the pentagon's renderer, under its transform; writes the motes' objects.
void WriteFirstSceneMotes(DemoFile& file, const FirstSceneMotes& motes, Transform& pentagon,
                          MeshRenderer& pentagonRenderer);
} // namespace DemoAuthoring
