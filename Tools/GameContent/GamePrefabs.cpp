// The piece, the rope link and the sound settings as the game's files hold them: engine components
// set up here, the scripts' stored fields filled through their live instances.
#include "Tools/GameContent/GamePrefabs.h"

#include <array>
#include <vector>

#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Pieces/FractionLabel.h"
#include "Game/Scripts/Pieces/FractionPiece.h"
#include "Game/Scripts/Pieces/PolygonShape.h"
#include "Game/Scripts/Pieces/RopeLine.h"
#include "Modules/Audio/Public/AudioClip.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/MeshFilter.h"
#include "Runtime/Graphics/Renderer/MeshRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Player/Loading/PreloadData.h"
#include "StandIns/Kestrom/KestromStrings.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/DemoSounds.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameErrorContent.h"
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameMergeContent.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameSounds.h"

using namespace DemoAuthoring;

namespace
{
// Makes the shared assets file in memory, then writes it together with the resource file that
// holds the clips' bytes. Helpers share one pattern: produce a game object and its components,
// fill the scripts' stored fields, then hand everything to WriteObject. The pieces, rope link and
// sound settings are built this way, each from a base local ID plus fixed offsets. The shared
// reference table s_FileReferences ties objects to those IDs, so an object has to be registered
// before anything that names it is written. A step that fails ends the build before either file is
// written.
const char kSharedResource[] = "sharedassets0.resource";
// The label's rows: numerator above the bar, denominator below, each digit about a unit high; the
// digits draw over the piece.
const float kRowOffset = 0.62f;
const int16_t kDigitSortingOrder = 2;
// Raising this shifts the label's ID run. With 2, the six renderers use firstID + 20 to + 37 of
// the piece; with 3 they would reach + 43 and collide with the contact behaviours, which start at
// + 40.
const int kRowDigits = 2;
// The label fills most of the room the piece's outline leaves it, clear of the outline.
const float kLabelScaleFactor = 0.8f;

// static_cast does no runtime check, so T has to be the wrapper class that matches the object's
// engine class.
template <class T> T* WrapperOf(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}

// The game object and its transform, answered at once as this file's firstID and firstID + 1: a
// child written before its parent names its parent's transform.
GameObject* MakeGameObject(const char* name, Transform*& transform, const Vector3f& localPosition, Transform* parent,
                           int64_t firstID)
{
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    transform = Produce<Transform>();
    transform->SetDefaultValues();
    transform->SetStagingValues(localPosition, Quaternionf::identity, Vector3f::one);
    // The link is stored on both sides, in the child's parent field and in the parent's child
    // list. Children are listed in the order they are made, so a label's run from the first
    // numerator digit to the whole digit.
    if (parent != nullptr)
    {
        transform->SetParentInternal(parent);
        parent->GetChildrenInternal().push_back(transform);
    }
    s_FileReferences->AddMade(*gameObject, firstID);
    s_FileReferences->AddMade(*transform, firstID + 1);
    return gameObject;
}

// Components first, then the game object: its destruction leaves its components to their own.
void WriteObject(DemoFile& file, GameObject& gameObject, int64_t localID,
                 const std::vector<std::pair<Orvix::Component*, int64_t>>& components)
{
    // The callers here registered the object under this ID already, through MakeGameObject, so
    // localID has to be the firstID passed there.
    s_FileReferences->AddMade(gameObject, localID);
    // One component per call, in the list's order.
    for (const auto& component : components)
        AttachDetached(file, gameObject, {component});
    gameObject.SetSelfActiveForLoading(true);
    file.Add(&gameObject, localID);
}

// Hands back two things: the behaviour, which goes into the component list, and the live instance,
// whose fields the caller fills. T and className have to name the same script, as nothing ties
// them together. A null instance means the script could not be made, and the callers give up on
// it.
template <class T> T* MakeScript(DemoFile& file, const char* className, MonoBehaviour*& behaviour)
{
    behaviour = MakeScriptBehaviour(file, GameScriptLocalIDOf(className));
    return MakeStoredInstance<T>(*behaviour);
}

// One digit's renderer under the label: a child game object at its place in the rows.
SpriteRenderer* AddDigit(DemoFile& file, const GameLooks& looks, const char* name, Sprite& sprite, float y,
                         Transform& label, int64_t firstID)
{
    // Takes three IDs: the object at firstID, its transform at + 1 and the renderer at + 2. That
    // is why AddLabel steps by 3.
    Transform* transform = nullptr;
    GameObject* gameObject = MakeGameObject(name, transform, Vector3f(0.0f, y, 0.0f), &label, firstID);
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    // Material and sprite are given by instance ID, not by pointer.
    renderer->SetMaterialID(0, looks.digitMaterial->GetInstanceID());
    renderer->SetSprite(sprite.GetInstanceID());
    renderer->SetSortingOrder(kDigitSortingOrder);
    WriteObject(file, *gameObject, firstID, {{transform, firstID + 1}, {renderer, firstID + 2}});
    return renderer;
}

// "Label", the piece's child: two digits a row over the bar, and the whole digit in the middle.
bool AddLabel(DemoFile& file, const GameLooks& looks, Transform& pieceTransform, FractionPiece& piece, int64_t firstID)
{
    // The digits are written as they are made, and the label's own object last, when its lists
    // already name the renderers. The label uses firstID to firstID + 2 and the digits start at
    // firstID + 10.
    Transform* transform = nullptr;
    GameObject* gameObject = MakeGameObject("Label", transform, Vector3f::zero, &pieceTransform, firstID);
    MonoBehaviour* behaviour = nullptr;
    FractionLabel* label = MakeScript<FractionLabel>(file, "FractionLabel", behaviour);
    if (label == nullptr)
        return false;
    // The owner is the piece's script instance. AddPieceObject has registered its behaviour by
    // now, although it is written later.
    label->owner = &piece;
    label->scaleFactor = kLabelScaleFactor;
    // Stops before the bar, which sits at kDigitBarIndex, so that a digit's position in the list
    // equals its value.
    for (int digit = 0; digit < kDigitBarIndex; ++digit)
        label->digitSprites->Add(WrapperOf<OrvixEngine::Sprite>(*looks.digits.sprites[size_t(digit)]));
    // The five digit renderers are all stored with the sprite for 1, whatever fraction the piece
    // is set up with.
    Sprite& one = *looks.digits.sprites[1];
    // For the piece prefab at 100 the label is at 110, so the numerator digits get 120 and 123,
    // the bar 126, the denominator digits 129 and 132, and the whole digit 135.
    int64_t id = firstID + 10;
    for (int i = 0; i < kRowDigits; ++i, id += 3)
    {
        const std::string name = "Numerator " + std::to_string(i + 1);
        label->numeratorDigits->Add(WrapperOf<OrvixEngine::SpriteRenderer>(
            *AddDigit(file, looks, name.c_str(), one, kRowOffset, *transform, id)));
    }
    label->bar = WrapperOf<OrvixEngine::SpriteRenderer>(
        *AddDigit(file, looks, "Bar", *looks.digits.sprites[kDigitBarIndex], 0.0f, *transform, id));
    id += 3;
    for (int i = 0; i < kRowDigits; ++i, id += 3)
    {
        const std::string name = "Denominator " + std::to_string(i + 1);
        label->denominatorDigits->Add(WrapperOf<OrvixEngine::SpriteRenderer>(
            *AddDigit(file, looks, name.c_str(), one, -kRowOffset, *transform, id)));
    }
    label->wholeDigit =
        WrapperOf<OrvixEngine::SpriteRenderer>(*AddDigit(file, looks, "Whole", one, 0.0f, *transform, id));
    WriteObject(file, *gameObject, firstID, {{transform, firstID + 1}, {behaviour, firstID + 2}});
    return true;
}
} // namespace

// The offsets from firstID are fixed: the object at 0, its own components at 1 to 7, the cutter
// from 8, the label from 10 and the contact behaviours from 40. The cutter has room for two IDs
// before the label begins. Pieces in the same file therefore need bases far enough apart; the
// prefab takes 100 and the rope link starts at 200.
GameObject* AddPieceObject(DemoFile& file, const GameLooks& looks, const PieceSetup& setup, int64_t firstID)
{
    // Tested before anything is produced, as the material IDs and the edge prefab's wrapper are
    // read from these pointers further down.
    if (looks.pieceMaterial == nullptr || looks.digitMaterial == nullptr || looks.outlineEdgePrefab == nullptr)
        return nullptr;
    Transform* transform = nullptr;
    GameObject* gameObject = MakeGameObject(setup.name, transform, setup.position, nullptr, firstID);
    // The mesh is the shape's own, made when it builds.
    MeshFilter* filter = Produce<MeshFilter>();
    filter->SetDefaultValues();
    MeshRenderer* renderer = Produce<MeshRenderer>();
    renderer->SetDefaultValues();
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, looks.pieceMaterial->GetInstanceID());
    PolygonCollider2D* collider = Produce<PolygonCollider2D>();
    collider->SetDefaultValues();
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    body->SetLinearDrag(setup.linearDrag);
    body->SetGravityScale(setup.gravityScale);
    MonoBehaviour* shapeBehaviour = nullptr;
    PolygonShape* shape = MakeScript<PolygonShape>(file, "PolygonShape", shapeBehaviour);
    MonoBehaviour* pieceBehaviour = nullptr;
    FractionPiece* piece = MakeScript<FractionPiece>(file, "FractionPiece", pieceBehaviour);
    if (shape == nullptr || piece == nullptr)
        return nullptr;
    shape->shapeName = KestromStringFromUTF8(setup.shapeName);
    // The script holds the collider of its own object through a wrapper, so the field and the
    // component list refer to the same collider.
    shape->collider = WrapperOf<OrvixEngine::PolygonCollider2D>(*collider);
    shape->decorated = setup.decorated;
    shape->edgeStyle = KestromStringFromUTF8(setup.edgeStyle);
    shape->edgeSeed = setup.edgeSeed;
    shape->outlineEdgePrefab = WrapperOf<OrvixEngine::GameObject>(*looks.outlineEdgePrefab);
    shape->outlineCornerPrefab = WrapperOf<OrvixEngine::GameObject>(*looks.outlineCornerPrefab);
    piece->shape = shape;
    piece->spec->numerator = setup.numerator;
    piece->spec->denominator = setup.denominator;
    piece->spec->kind = setup.kind;
    piece->spec->wholeAsDigit = true;
    // The list order is the order the components are attached in, and each ID has to match its
    // offset from firstID.
    std::vector<std::pair<Orvix::Component*, int64_t>> components = {
        {transform, firstID + 1}, {filter, firstID + 2},         {renderer, firstID + 3},      {collider, firstID + 4},
        {body, firstID + 5},      {shapeBehaviour, firstID + 6}, {pieceBehaviour, firstID + 7}};
    // The label, written first, names the piece's behaviour.
    for (const auto& [component, localID] : components)
        s_FileReferences->AddMade(*component, localID);
    // From here on a failure can leave a written label in the file without its piece, so a caller
    // that gets null should drop the file, as WriteGameSharedAssets does.
    if (!AddLabel(file, looks, *transform, *piece, firstID + 10))
        return nullptr;
    // An empty list means failure, not a piece without a cutter. The new components are registered
    // before the piece is written, then appended.
    const auto cutter = MakePieceCutter(file, looks.cut, setup.cutter, *shape, firstID + 8);
    if (cutter.empty())
        return nullptr;
    for (const auto& [component, localID] : cutter)
        s_FileReferences->AddMade(*component, localID);
    components.insert(components.end(), cutter.begin(), cutter.end());
    // Empty means failure here too, so even a piece with PieceContact::None needs at least one
    // entry from this call.
    const auto contact = MakePieceContactBehaviours(file, setup, *shape, firstID + 40);
    if (contact.empty())
        return nullptr;
    for (const auto& [component, localID] : contact)
        s_FileReferences->AddMade(*component, localID);
    components.insert(components.end(), contact.begin(), contact.end());
    // Written last, once the label, cutter and contact parts are registered and the component list
    // is complete.
    WriteObject(file, *gameObject, firstID, components);
    return gameObject;
}

namespace
{
// "Rope Link": a body the builder gives its mass, the spring to the next link or the held body,
// and the RopeLine that draws the segment, over the pieces.
bool AddRopeLinkPrefab(DemoFile& file)
{
    // Uses IDs 200 to 204. The spring is stored without a connected body.
    Transform* transform = nullptr;
    GameObject* gameObject = MakeGameObject("Rope Link", transform, Vector3f::zero, nullptr, kRopeLinkPrefabLocalID);
    Rigidbody2D* body = Produce<Rigidbody2D>();
    body->SetDefaultValues();
    SpringJoint2D* spring = Produce<SpringJoint2D>();
    spring->SetDefaultValues();
    MonoBehaviour* behaviour = nullptr;
    RopeLine* line = MakeScript<RopeLine>(file, "RopeLine", behaviour);
    if (line == nullptr)
        return false;
    // One below kDigitSortingOrder, which is 2.
    line->sortingOrder = 1;
    const int64_t id = kRopeLinkPrefabLocalID;
    WriteObject(file, *gameObject, id, {{transform, id + 1}, {body, id + 2}, {spring, id + 3}, {behaviour, id + 4}});
    return true;
}

// Takes three IDs from id. The clip has to be registered first, because the settings' clip list
// refers to it.
bool AddSoundSettings(DemoFile& file, const char* name, AudioClip& clip, int64_t id)
{
    Transform* transform = nullptr;
    GameObject* gameObject = MakeGameObject(name, transform, Vector3f::zero, nullptr, id);
    MonoBehaviour* behaviour = nullptr;
    SoundSettings* settings = MakeScript<SoundSettings>(file, "SoundSettings", behaviour);
    if (settings == nullptr)
        return false;
    settings->clips->Add(WrapperOf<OrvixEngine::AudioClip>(clip));
    settings->loop = false;
    settings->volume = 1.0f;
    WriteObject(file, *gameObject, id, {{transform, id + 1}, {behaviour, id + 2}});
    return true;
}
} // namespace

bool WriteGameSharedAssets(const std::string& dataFolder)
{
    DemoFile file;
    PreloadData* preload = Produce<PreloadData>();
    preload->SetName(kGameSharedAssets);
    file.Add(preload, 1);
    GameLooks looks;
    if (!MakeGameLooks(file, 0, looks))
        return false;
    // A settingsID of 0 means the clip is stored without a settings object.
    const struct
    {
        const char* name;
        std::vector<float> samples;
        int64_t clipID, settingsID;
    } sounds[] = {{"cut", CutSound(), 40, kCutSoundLocalID},
                  {"drag", DragSound(), 41, kDragSoundLocalID},
                  {"merge", MergeSound(), 42, kMergeSoundLocalID},
                  {"restart", RestartSound(), kRestartClipLocalID, kRestartSoundLocalID},
                  // The chapter map's, which its music object plays through its own player.
                  {"map music", MapMusic(), kMapMusicClipLocalID, 0}};
    // One buffer for all clips: each AppendWavClip call gets the same vector, so it has to live
    // until it is written at the end.
    std::vector<uint8_t> resource;
    for (const auto& sound : sounds)
    {
        AudioClip* clip = AppendWavClip(sound.name, sound.samples, kGameSoundRate, kSharedResource, resource);
        if (clip == nullptr)
            return false;
        // Registered and added before AddSoundSettings, which stores a reference to the clip.
        s_FileReferences->AddMade(*clip, sound.clipID);
        file.Add(clip, sound.clipID);
        // File index 0 stands for the file being built.
        preload->m_Assets.push_back(PPtr<Object>(s_FileReferences->Add(0, sound.clipID)));
        // Capitalises the first letter and adds a suffix: "cut" gives 'C', then "ut", then "
        // Sound", so "Cut Sound". The arithmetic needs a name that starts with a lowercase letter
        // from a to z.
        const std::string settingsName = std::string(1, char(sound.name[0] - 'a' + 'A')) + (sound.name + 1) + " Sound";
        if (sound.settingsID != 0 && !AddSoundSettings(file, settingsName.c_str(), *clip, sound.settingsID))
            return false;
    }
    // The fields not listed keep PieceSetup's defaults: undecorated, no drag, normal gravity and
    // no contact behaviour of its own.
    const PieceSetup whole = {"Piece", Vector3f::zero, "square", 1, 1};
    if (AddPieceObject(file, looks, whole, kPiecePrefabLocalID) == nullptr || !AddRopeLinkPrefab(file) ||
        !AddMergeEffectPrefab(file, looks))
    {
        PrintConsole("GameContentBuilder: the prefabs could not be made\n");
        return false;
    }
    if (!AddFlowPrefabs(file) || !AddWinActionAssets(file) || !AddErrorPanelPrefab(file) ||
        !AddErrorConsolePrefab(file))
    {
        PrintConsole("GameContentBuilder: the flow's prefabs could not be made\n");
        return false;
    }
    // The resource goes first; if that write fails, the assets file that refers to it is not
    // written.
    return WriteResourceBytes(dataFolder + "/" + kSharedResource, resource) &&
           file.Write(dataFolder + "/" + kGameSharedAssets);
}
