#pragma once
// The demo's sounds: the first scene's shared assets hold a chime and a tick as audio clips, whose
// encoded WAVs lie in "sharedassets0.resource" beside them, its camera carries the listener and two of
// its pieces the sources that play them.
#include <cstdint>
#include <string>
#include <vector>

class AudioClip;

class GameObject;
namespace Orvix
{
class Component;
}

namespace DemoAuthoring
{
class DemoFile;

// "sharedassets0.resource" and "sharedassets0.assets" in the data folder: the preload list names the
// clips, so they open on the loading thread with the first scene. False (said why) on failure.
bool WriteFirstSceneSharedAssets(const std::string& data);

// A mono clip of the samples, decompressed on load, whose 16-bit WAV is appended to the resource
// bytes of the file resourceName; null (said why) when it cannot be encoded.
AudioClip* AppendWavClip(const char* name, const std::vector<float>& samples, int rate, const char* resourceName,
                         std::vector<uint8_t>& resource);
// The resource bytes written to their file; false (said why) when it cannot be.
bool WriteResourceBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// An AudioListener on the game object, with its local ID in the level file being written.
void AddDemoListener(GameObject& gameObject, int64_t localID, DemoFile& file);

// The shared assets file and the clips' local IDs in it, for scenes that play them too.
extern const char kFirstSceneSharedAssets[];
const int64_t kChimeClipLocalID = 2, kTickClipLocalID = 3;

// The first scene's sources, playing on awake: the chime once and flat (2D), the tick looped and
// placed (3D, fading linearly from 1 to 30 units). Detached: the caller puts them on their game
// objects under these local IDs.
const int64_t kTickSourceLocalID = 202, kChimeSourceLocalID = 227;
struct DemoSources
{
    Orvix::Component* chime;
    Orvix::Component* tick;
};
DemoSources MakeFirstSceneSources();
// Their clips, in "sharedassets0.assets", then the sources written: the shared assets are the scene's
// last external file, so that the files before it keep their numbers.
void SetFirstSceneSourceClips(DemoFile& file, const DemoSources& sources);
} // namespace DemoAuthoring
