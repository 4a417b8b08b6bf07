#pragma once
// The game's flow between levels as its files hold it: the level document "game/levels", the
// persistent objects' prefabs in the shared assets ("Root" with the application root and the level
// catalogue, "Loading Overlay", "Popups"), and in every level the bootstrap that makes them when the
// level is started on its own, and the scene flow. L02 to L05 hold a camera and these two.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class MonoBehaviour;
namespace DemoAuthoring
{
class DemoFile;
}

const int64_t kLevelsLocalID = 5;
// L02 to L05, at build indices 1 to 4.
const int32_t kFlowLevelCount = 4;
const int64_t kRootPrefabLocalID = 700, kOverlayPrefabLocalID = 710, kPopupsPrefabLocalID = 720;

// <chapter name="c1" title="chapter.c1"> with L01 to L03 (L03 marked), c2 with L04 and L05 (L05
// rewards "r1").
std::string GameLevelsDocument();
// The build list after the first scene: L02 to L05.
void AppendFlowScenes(std::vector<std::string>& scenes);
// The three prefabs, into the shared assets being written (the level document from
// "resources.assets"). Needs a stored-field session.
bool AddFlowPrefabs(DemoAuthoring::DemoFile& sharedAssets);
// An active game object at the origin with its transform and the behaviours, at local IDs from id:
// the game object, its transform, then the behaviours in order. The behaviours join it without the
// awakening an addition brings: they wake in the player.
void AddFlowObject(DemoAuthoring::DemoFile& file, const char* name, int64_t id,
                   std::initializer_list<MonoBehaviour*> behaviours);
// The bootstrap and the scene flow, at local IDs from firstID to firstID + 9.
bool AddLevelFlowObjects(DemoAuthoring::DemoFile& level, int32_t sharedFile, int64_t firstID);
// The bootstrap alone, at local IDs from firstID to firstID + 4: a screen laid over a level that
// may also be started on its own.
bool AddServicesObject(DemoAuthoring::DemoFile& level, int32_t sharedFile, int64_t firstID);
// The level's "Main Camera" (tagged so) with its framing and its chapter's sky, at local IDs 10 to 15.
bool AddMainCamera(DemoAuthoring::DemoFile& file, int32_t sharedFile, const std::string& levelName);
// The same, untagged and drawn first (depth -1): the sky behind the screens' own cameras.
bool AddBackdropCamera(DemoAuthoring::DemoFile& file, int32_t sharedFile, const std::string& levelName);
// "level2" to "level5" (L02 to L05) into the data folder.
bool WriteFlowLevels(const std::string& dataFolder);
