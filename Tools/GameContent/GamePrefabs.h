#pragma once
// The game's prefabs and the objects built like them: a fraction piece (its outline from the shape
// catalogue, drawn, solid and falling, with its digit label), the rope's link, and the sound settings
// of the cut, drag and merge sounds. The shared assets hold one of each; levels write pieces of
// their own the same way.
#include <cstdint>
#include <string>

#include "Runtime/Core/Math/Vector3.h"
#include "Tools/GameContent/GameCutContent.h"

class GameObject;
struct GameLooks;
namespace DemoAuthoring
{
class DemoFile;
}

// What a piece does when it touches another: nothing of its own, merge with a piece of the same
// denominator (a PieceBehaviour), or cancel amounts with the absorbing piece it meets (a MergingPiece).
enum class PieceContact
{
    None,
    Absorbing,
    Cancelling,
};

struct PieceSetup
{
    const char* name;
    Vector3f position;
    const char* shapeName;
    int32_t numerator, denominator;
    // A decorated piece's edges follow the named edge profile, shaken by the seed.
    bool decorated = false;
    const char* edgeStyle = "zigzag";
    int32_t edgeSeed = 0;
    // The body's linear drag: how much the air slows it.
    float linearDrag = 0.0f;
    float gravityScale = 1.0f;
    CutterSetup cutter = CutterSetup();
    PieceContact contact = PieceContact::None;
    // An absorbing piece that leaves its contacts to the other side's handler (a cut's halves keep
    // it, so they never take each other back).
    bool ignoreContacts = false;
    // Cancelling pieces: the prefab made where they meet.
    GameObject* mergeEffect = nullptr;
    // The piece kind, which names the fractions it snaps to.
    int32_t kind = 0;
    // The level whose win listeners the piece's event hub holds (none: null).
    const char* winListenersOf = nullptr;
};

// The piece's game object, written with its components at local IDs firstID to firstID + 41 (its
// label's renderers among them, its event hub and contact behaviour last); null when a script's
// instance could not be made.
GameObject* AddPieceObject(DemoAuthoring::DemoFile& file, const GameLooks& looks, const PieceSetup& setup,
                           int64_t firstID);

// The shared assets' local IDs that levels refer to.
const int64_t kPiecePrefabLocalID = 100, kRopeLinkPrefabLocalID = 200, kCutSoundLocalID = 300, kDragSoundLocalID = 310,
              kMergeSoundLocalID = 320, kRestartSoundLocalID = 330, kRestartClipLocalID = 43, kMergeEffectLocalID = 340,
              kMapMusicClipLocalID = 44;

// "sharedassets0.assets" with its "sharedassets0.resource" (the clips' WAVs): the looks, the piece
// prefab "Piece" (a whole square), the link prefab "Rope Link" (a body, a spring joint and a
// RopeLine), the "Merge Effect" and the sound settings "Cut Sound", "Drag Sound", "Merge Sound" and
// "Restart Sound" (whose clip the levels' start counters play). Needs a stored-field
// session. False (said why) when a file could not be written.
bool WriteGameSharedAssets(const std::string& dataFolder);
