// The pieces' hubs and contact behaviours, the merge effect, the levels' start counters and the two
// merging levels, their scripts' stored fields filled through live instances.
#include "Tools/GameContent/GameMergeContent.h"

#include <cstring>

#include "Game/Scripts/Actions/CountingEventHub.h"
#include "Game/Scripts/Actions/EventHub.h"
#include "Game/Scripts/Pieces/MergingPiece.h"
#include "Game/Scripts/Pieces/PieceBehaviour.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/LevelL01.h"
#include "Tools/GameContent/OtherFileObject.h"

using namespace DemoAuthoring;

namespace
{
// Over the pieces' digits, under nothing.
const int16_t kEffectSortingOrder = 3;
const float kEffectScale = 9.0f;
// The levels' frame, rope and pieces, clear of the camera's, the flow's and the events' IDs.
const int64_t kMergeFrameLocalID = 3000, kMergeRopeLocalID = 3040, kHangingPieceLocalID = 3100,
              kLyingPieceLocalID = 3200;
// Both levels hang their square from a hook near the top of the view, over the middle of the floor.
const float kHookY = 4.4f;
// The floor's top lies at y = -4; a piece of 1/2 or 2/4 is a square of side 4 / sqrt(2).
const float kFloorTop = -4.0f, kHalfSide = 2.828427f;

template <class T> T* MergeWrapperOf(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}

MonoBehaviour* ScriptOf(DemoFile& file, const char* className)
{
    const int64_t script = GameScriptLocalIDOf(className);
    return script < 0 ? nullptr : MakeScriptBehaviour(file, script);
}

// The level's hook (at x, near the top of the view) and floor, the hanging piece and the lying one,
// then the rope from the hook to the hanging piece's anchor, a little inside its top edge so that
// the piece's joint check keeps it.
bool AddMergeLevel(DemoFile& level, int32_t sharedFile, float hookX, PieceSetup hanging, float halfSide,
                   const PieceSetup& lying)
{
    GameLooks looks;
    Shader* unlit = MakeExtraResourcesShader(level, "Unlit/Color", "the level's hook and floor");
    if (unlit == nullptr || !MakeGameLooks(level, sharedFile, looks))
        return false;
    level.KeepUntilWritten(unlit);
    GameObject* hook = AddHookAndFloor(level, *unlit, Vector3f(hookX, kHookY, 0.0f), kMergeFrameLocalID);
    // The hanging piece's halves ignore their contacts, so they never take each other back where they
    // touch along the cut; the lying piece's own handler takes (or cancels) the falling half.
    hanging.contact = PieceContact::Absorbing;
    hanging.ignoreContacts = true;
    GameObject* held = AddPieceObject(level, looks, hanging, kHangingPieceLocalID);
    return hook != nullptr && held != nullptr && AddPieceObject(level, looks, lying, kLyingPieceLocalID) != nullptr &&
           AddRope(level, sharedFile, looks, *hook, *held, OrvixEngine::Vector2{0.0f, halfSide - 0.1f},
                   kMergeRopeLocalID);
}

// L04: a half square hangs over a 2/4 square lying on the floor. Cut across its middle, its lower
// quarter falls onto the 2/4, which absorbs it into 3/4.
bool AddLevelL04Pieces(DemoFile& level, int32_t sharedFile)
{
    const PieceSetup half = {"Half Square", Vector3f(0.0f, 1.2f, 0.0f), "square", 1, 2};
    PieceSetup lying = {"Two Quarters", Vector3f(0.0f, kFloorTop + 0.5f * kHalfSide + 0.02f, 0.0f), "square", 2, 4};
    lying.contact = PieceContact::Absorbing;
    // The absorbed quarter makes it 3/4: that rescale wins the level.
    lying.winListenersOf = "L04";
    return AddMergeLevel(level, sharedFile, 0.0f, half, 0.5f * kHalfSide, lying);
}

// L05: the whole square hangs over a cancelling half lying on the floor, where the traveller walks.
// Cut across its middle, its lower half falls onto the lying one and both vanish with one effect.
bool AddLevelL05Pieces(DemoFile& level, int32_t sharedFile)
{
    const PieceSetup whole = {"Whole Square", Vector3f(1.0f, 1.6f, 0.0f), "square", 1, 1};
    PieceSetup lying = {"Lying Half", Vector3f(1.0f, kFloorTop + 0.5f * kHalfSide + 0.02f, 0.0f), "square", 1, 2};
    lying.contact = PieceContact::Cancelling;
    lying.mergeEffect = OtherFileObject<GameObject>(level, sharedFile, kMergeEffectLocalID);
    return AddMergeLevel(level, sharedFile, 1.0f, whole, 2.0f, lying);
}
} // namespace

std::vector<std::pair<Orvix::Component*, int64_t>> MakePieceContactBehaviours(DemoFile& file, const PieceSetup& setup,
                                                                              PolygonShape& shape, int64_t firstID)
{
    MonoBehaviour* hubBehaviour = ScriptOf(file, "EventHub");
    EventHub* hub = hubBehaviour == nullptr ? nullptr : MakeStoredInstance<EventHub>(*hubBehaviour);
    if (hub == nullptr)
        return {};
    hub->shape = &shape;
    if (setup.winListenersOf != nullptr && !AddWinListeners(file, setup.winListenersOf, *hub))
        return {};
    std::vector<std::pair<Orvix::Component*, int64_t>> made = {{hubBehaviour, firstID}};
    if (setup.contact == PieceContact::Absorbing)
    {
        MonoBehaviour* behaviour = ScriptOf(file, "PieceBehaviour");
        PieceBehaviour* piece = behaviour == nullptr ? nullptr : MakeStoredInstance<PieceBehaviour>(*behaviour);
        if (piece == nullptr)
            return {};
        piece->ignoreContacts = setup.ignoreContacts;
        made.push_back({behaviour, firstID + 1});
    }
    else if (setup.contact == PieceContact::Cancelling)
    {
        MonoBehaviour* behaviour = ScriptOf(file, "MergingPiece");
        MergingPiece* piece = behaviour == nullptr ? nullptr : MakeStoredInstance<MergingPiece>(*behaviour);
        if (piece == nullptr)
            return {};
        if (setup.mergeEffect != nullptr)
            piece->mergeEffect = MergeWrapperOf<OrvixEngine::GameObject>(*setup.mergeEffect);
        made.push_back({behaviour, firstID + 1});
    }
    return made;
}

bool AddMergeEffectPrefab(DemoFile& shared, const GameLooks& looks)
{
    if (looks.dot == nullptr || looks.dotMaterial == nullptr)
        return false;
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, looks.dotMaterial->GetInstanceID());
    renderer->SetSprite(looks.dot->GetInstanceID());
    renderer->SetColor(ColorRGBA(1.0f, 0.95f, 0.55f, 1.0f));
    renderer->SetSortingOrder(kEffectSortingOrder);
    Transform* transform = nullptr;
    GameObject* effect =
        MakeSceneObject("Merge Effect", Vector3f::zero, Vector3f::one * kEffectScale, *renderer, transform);
    const int64_t id = kMergeEffectLocalID;
    AddMadeObjects(shared, {{renderer, id + 2}, {transform, id + 1}, {effect, id}});
    return true;
}

bool AddLevelEvents(DemoFile& level, int32_t sharedFile, int64_t firstID, const char* levelName)
{
    MonoBehaviour* behaviour = ScriptOf(level, "CountingEventHub");
    CountingEventHub* hub = behaviour == nullptr ? nullptr : MakeStoredInstance<CountingEventHub>(*behaviour);
    if (hub == nullptr || !AddLevelStartListeners(level, levelName, *hub))
        return false;
    hub->sounds->Add(
        MergeWrapperOf<OrvixEngine::AudioClip>(*OtherFileObject<AudioClip>(level, sharedFile, kRestartClipLocalID)));
    AddFlowObject(level, "Level Events", firstID, {behaviour});
    AddFlowObject(level, CountingEventHub::kSoundObjectName, firstID + 5, {});
    return true;
}

bool AddMergeLevelPieces(DemoFile& level, int32_t sharedFile, const char* levelName)
{
    if (std::strcmp(levelName, "L04") == 0)
        return AddLevelL04Pieces(level, sharedFile);
    if (std::strcmp(levelName, "L05") == 0)
        return AddLevelL05Pieces(level, sharedFile);
    return true;
}
