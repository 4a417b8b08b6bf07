#pragma once
// What the game's pieces and levels hold for their contacts and events: every piece's event hub and
// its contact behaviour (merging or cancelling), the shared "Merge Effect", each level's start
// counter with its restart sound, and the merging levels' pieces: L04's half square on a rope over a
// 2/4 piece on the floor, and L05's whole square on a rope over a cancelling half.
#include <cstdint>
#include <utility>
#include <vector>

class MonoBehaviour;
struct GameLooks;
struct PieceSetup;
struct PolygonShape;
namespace Orvix
{
class Component;
}
namespace DemoAuthoring
{
class DemoFile;
}

// The piece's EventHub over its shape (local ID firstID) and its contact behaviour when it has one
// (firstID + 1); empty when a script's instance could not be made.
std::vector<std::pair<Orvix::Component*, int64_t>> MakePieceContactBehaviours(DemoAuthoring::DemoFile& file,
                                                                              const PieceSetup& setup,
                                                                              PolygonShape& shape, int64_t firstID);

// "Merge Effect" in the shared assets being written: a pale yellow dot a unit and a half across,
// drawn over the pieces, where two pieces cancelled out.
bool AddMergeEffectPrefab(DemoAuthoring::DemoFile& sharedAssets, const GameLooks& looks);

// "Level Events", the level's CountingEventHub with the shared restart clip and the named level's
// start listeners, and "LevelSounds", the object it plays on, at local IDs firstID to firstID + 6.
bool AddLevelEvents(DemoAuthoring::DemoFile& level, int32_t sharedFile, int64_t firstID,
                    const char* levelName = nullptr);

// L04's and L05's frame, rope and pieces; other levels are left as they are. False when they could
// not be made.
bool AddMergeLevelPieces(DemoAuthoring::DemoFile& level, int32_t sharedFile, const char* levelName);
