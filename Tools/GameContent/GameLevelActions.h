#pragma once
// What a level runs as it is played: the scene host every level holds (the start overlay, the main
// menu over the first start, the listeners' delayed calls), and the listeners that win it, written
// into a piece's event hub with their action assets in the level's own file.
#include <cstdint>
#include <string>

class MonoBehaviour;
struct CountingEventHub;
struct EventHub;
namespace DemoAuthoring
{
class DemoFile;
}

// A behaviour of the game's named script, or the UI package's, for the file (null when the list
// lacks it).
MonoBehaviour* GameScriptBehaviourOf(DemoAuthoring::DemoFile& file, const char* className, bool uiPackage = false);

// "Scene Host", at local IDs id to id + 2.
bool AddSceneHost(DemoAuthoring::DemoFile& level, int64_t id);

// The action assets the levels' listeners run, into the shared assets being written at local IDs
// from kWinAssetLocalID to kWinAssetLocalID + kWinAssetCount - 1 (a scene holds no assets of its own:
// a behaviour without a game object is cut from it as damaged), with the hint's prefab and L05's
// intro (its action held to a level's first start).
bool AddWinActionAssets(DemoAuthoring::DemoFile& sharedAssets);

// The win listeners of the level into the piece's hub: L01's cut (channel 6) completes the level a
// second later, once, and shakes the camera; the cuts of L02 to L04 complete it when a piece is
// rescaled to 1/4, 1/3 or 3/4 of its area (channel 9); L04's is its merge, which also slows the game
// to half speed for half a second and completes a second later. Other levels are left as they are.
// Needs a stored-field session.
bool AddWinListeners(DemoAuthoring::DemoFile& level, const char* levelName, EventHub& hub);

// The preload lists of the scenes at build indices first to first + count - 1,
// "sharedassets<index>.assets", naming the listeners' action assets: a scene's file is read with
// its own shared assets file only, so without them listed a later level's listener read its action
// as null (the first scene's shared assets are the file that holds them).
bool WriteLevelPreloads(const std::string& dataFolder, int32_t firstBuildIndex, int32_t levelCount);

// The listeners of the level's start counter: L01's start plays the main menu's intro (the logo's
// kick, the hint's glide) once per scene host; L02's start shows its hint ("Hint Popup") for four
// seconds; L05's first start plays its captioned intro, with the "Sounds" object it plays on. Other
// levels are left as they are. Needs a stored-field session.
bool AddLevelStartListeners(DemoAuthoring::DemoFile& level, const char* levelName, CountingEventHub& hub);

// Scene host in the levels, action assets in the shared assets.
const int64_t kSceneHostLocalID = 2600, kWinAssetLocalID = 1500, kWinAssetCount = 13;
