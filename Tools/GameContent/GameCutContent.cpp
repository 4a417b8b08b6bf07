// The cut's prefabs and each piece's cutter, their scripts' stored fields filled through live
// instances.
#include "Tools/GameContent/GameCutContent.h"

#include <cstring>

#include "Game/Scripts/Cutting/CutPreview.h"
#include "Game/Scripts/Cutting/MouseInput.h"
#include "Game/Scripts/Cutting/PieceCutter.h"
#include "Modules/Audio/Public/AudioSource.h"
#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Renderer/LineRenderer.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Graphics/Texture/TextureSettings.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GamePrefabs.h"
#include "Tools/GameContent/GameScriptList.h"

using namespace DemoAuthoring;

namespace
{
// Their local IDs in the shared assets.
const int64_t kPartialDashLocalID = 440, kCompleteDashLocalID = 441, kPartialMaterialLocalID = 442,
              kCompleteMaterialLocalID = 443, kCutLineLocalID = 450, kStartMarkerLocalID = 460, kEndMarkerLocalID = 470;
// The line is drawn over the piece and its outline, under the label's digits; its dash texture
// repeats twice a unit (the preview's tiling), half of it drawn.
const float kCutLineWidth = 0.1f;
// The line and both markers share this order, so the order alone does not decide which of them is
// drawn over the other.
const int16_t kCutSortingOrder = 2;
// Texels along each side. Columns 0 to 3 are opaque and 4 to 7 clear, so at two repeats a unit a
// dash and a gap are each a quarter of a unit long.
const int kDashSize = 8;
const float kMarkerScale = 1.2f;
const int64_t kCutLevelPieceLocalID = 1000;

// The cast is unchecked: T has to be the scripting class that matches the object's native class,
// as OrvixEngine::Material does for a Material.
template <class T> T* CutWrapperOf(Object& object)
{
    return static_cast<T*>(GetOrCreateScriptingWrapper(&object));
}

// A dash along the texture's width in the colour, the rest clear; repeated along the line.
Texture2D* MakeDashTexture(const char* name, uint8_t level)
{
    uint8_t* pixels = nullptr;
    Texture2D* texture = MakeNearestTexture(name, kDashSize, pixels);
    if (texture == nullptr || pixels == nullptr)
        return nullptr;
    // The last column is clear, so a clamped texture would show one dash and then nothing past its
    // first repeat.
    texture->SetWrapMode(kTexWrapRepeat);
    for (int y = 0; y < kDashSize; ++y)
        for (int x = 0; x < kDashSize; ++x)
        {
            // Four bytes a texel, row by row: x 3 in row 2 starts at byte 4 * (2 * 8 + 3) = 76.
            uint8_t* texel = pixels + 4 * (y * kDashSize + x);
            texel[0] = texel[1] = texel[2] = level;
            texel[3] = x < kDashSize / 2 ? 255 : 0;
        }
    return texture;
}

// Takes three local IDs in a row: the object at id, its transform at id + 1 and its renderer at id
// + 2. The start marker thus fills 460 to 462 and the end marker 470 to 472; another component
// needs a free number after these.
GameObject* MakeMarkerPrefab(DemoFile& file, const char* name, Sprite& dot, Material& material, int64_t id)
{
    SpriteRenderer* renderer = Produce<SpriteRenderer>();
    renderer->SetDefaultValues();
    // The slot has to exist before a material can be put into slot 0.
    renderer->SetMaterialCount(1);
    renderer->SetMaterialID(0, material.GetInstanceID());
    renderer->SetSprite(dot.GetInstanceID());
    renderer->SetSortingOrder(kCutSortingOrder);
    Transform* transform = nullptr;
    GameObject* marker = MakeSceneObject(name, Vector3f::zero, Vector3f::one * kMarkerScale, *renderer, transform);
    AddMadeObjects(file, {{renderer, id + 2}, {transform, id + 1}, {marker, id}});
    return marker;
}

// "Cut Line": a two-point line in its piece's space with both dash materials listed for the preview,
// the partial one drawn first.
GameObject* MakeLinePrefab(DemoFile& file)
{
    // Level 0 gives black dashes and 255 white ones. The alpha pattern is the same in both, so
    // swapping the materials changes the colour and leaves the dashes where they are.
    Texture2D* partialDash = MakeDashTexture("Cut Dash Partial", 0);
    Texture2D* completeDash = MakeDashTexture("Cut Dash Complete", 255);
    Material* partial =
        partialDash == nullptr ? nullptr : MakeTexturedMaterial(file, "Sprites/Default", "Cut Partial", *partialDash);
    Material* complete = completeDash == nullptr
                             ? nullptr
                             : MakeTexturedMaterial(file, "Sprites/Default", "Cut Complete", *completeDash);
    // A negative ID means the script is not in the game's list. This is tested together with the
    // materials, before the behaviour is made and before the textures and materials get their
    // local IDs.
    const int64_t script = GameScriptLocalIDOf("LineMaterials");
    if (partial == nullptr || complete == nullptr || script < 0)
        return nullptr;
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, script);
    AddMadeObjects(file, {{partialDash, kPartialDashLocalID},
                          {completeDash, kCompleteDashLocalID},
                          {partial, kPartialMaterialLocalID},
                          {complete, kCompleteMaterialLocalID}});
    LineMaterials* materials = MakeStoredInstance<LineMaterials>(*behaviour);
    if (materials == nullptr)
        return nullptr;
    // The order counts: index 0 is the partial material and index 1 the complete one. The
    // renderer's own slot 0 below starts with the partial one too, so keep the two in step.
    materials->materials = ManagedList<OrvixEngine::Material>::New();
    materials->materials->Add(CutWrapperOf<OrvixEngine::Material>(*partial));
    materials->materials->Add(CutWrapperOf<OrvixEngine::Material>(*complete));
    LineRenderer* line = Produce<LineRenderer>();
    line->SetDefaultValues();
    // The points are read in the line's own space, so the line moves, turns and scales with the
    // piece it is put under.
    line->SetUseWorldSpace(false);
    line->SetWidthMultiplier(kCutLineWidth);
    line->SetMaterialCount(1);
    line->SetMaterialID(0, partial->GetInstanceID());
    line->SetSortingOrder(kCutSortingOrder);
    Transform* transform = nullptr;
    GameObject* prefab = MakeSceneObject("Cut Line", Vector3f::zero, Vector3f::one, *line, transform);
    // The ID recorded here and the one the behaviour is attached under on the next line must be
    // the same number. The prefab fills 450 to 453: object, transform, line, behaviour.
    s_FileReferences->AddMade(*behaviour, kCutLineLocalID + 3);
    AttachDetached(file, *prefab, {{behaviour, kCutLineLocalID + 3}});
    AddMadeObjects(file, {{line, kCutLineLocalID + 2}, {transform, kCutLineLocalID + 1}, {prefab, kCutLineLocalID}});
    return prefab;
}

// Makes an empty object that is not added to the file as content. It is registered under the
// shared file's index and local ID, so a stored field that names it is written as a reference to
// the real object there. The file keeps it until written, since the looks and the script fields
// hold only pointers to it.
GameObject* StandIn(DemoFile& file, int32_t sharedFile, int64_t localID)
{
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    s_FileReferences->AddStandIn(*gameObject, sharedFile, localID);
    file.KeepUntilWritten(gameObject);
    return gameObject;
}
} // namespace

bool MakeCutLooks(DemoFile& file, int32_t sharedFile, Sprite& dot, Material& spriteMaterial, CutLooks& cut)
{
    // The sounds are the shared assets' own, named there too (file 0).
    cut.dragSound = StandIn(file, sharedFile, kDragSoundLocalID);
    cut.cutSound = StandIn(file, sharedFile, kCutSoundLocalID);
    if (sharedFile != 0)
    {
        // These IDs must stay the ones the prefabs are written under in the branch for file 0, or
        // the levels' references would lead elsewhere.
        cut.linePrefab = StandIn(file, sharedFile, kCutLineLocalID);
        cut.startMarkerPrefab = StandIn(file, sharedFile, kStartMarkerLocalID);
        cut.endMarkerPrefab = StandIn(file, sharedFile, kEndMarkerLocalID);
        return true;
    }
    cut.linePrefab = MakeLinePrefab(file);
    cut.startMarkerPrefab = MakeMarkerPrefab(file, "Cut Start", dot, spriteMaterial, kStartMarkerLocalID);
    cut.endMarkerPrefab = MakeMarkerPrefab(file, "Cut End", dot, spriteMaterial, kEndMarkerLocalID);
    if (cut.linePrefab == nullptr)
        PrintConsole("GameContentBuilder: the cut line could not be made\n");
    return cut.linePrefab != nullptr;
}

// Expects looks filled by MakeCutLooks: apart from linePrefab, their pointers are used without a
// test. The components come back unattached, and the caller has to attach them under the IDs given
// here, since the cutter's fields refer to the source.
std::vector<std::pair<Orvix::Component*, int64_t>>
MakePieceCutter(DemoFile& file, const CutLooks& cut, const CutterSetup& setup, PolygonShape& shape, int64_t firstID)
{
    const int64_t script = GameScriptLocalIDOf("PieceCutter");
    if (script < 0 || cut.linePrefab == nullptr)
        return {};
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, script);
    PieceCutter* cutter = MakeStoredInstance<PieceCutter>(*behaviour);
    if (cutter == nullptr)
        return {};
    // The drag sound plays on the piece; the cut sound on an object of its own, made as it cuts.
    AudioSource* source = Produce<AudioSource>();
    source->SetDefaultValues();
    // Free and preset cuts draw with the same prefab.
    cutter->linePrefab = CutWrapperOf<OrvixEngine::GameObject>(*cut.linePrefab);
    cutter->presetLinePrefab = cutter->linePrefab;
    cutter->startMarkerPrefab = CutWrapperOf<OrvixEngine::GameObject>(*cut.startMarkerPrefab);
    cutter->endMarkerPrefab = CutWrapperOf<OrvixEngine::GameObject>(*cut.endMarkerPrefab);
    cutter->shape = &shape;
    cutter->presetMode = setup.presetMode;
    cutter->subdivisions = setup.subdivisions;
    // The list, like the two sound objects below, already comes with the new instance, so it is
    // filled and not created. In free mode presetCuts is usually empty and nothing is added.
    for (const auto& [start, end] : setup.presetCuts)
        cutter->presetCuts->Add(PresetCut{Vector2{start.x, start.y}, Vector2{end.x, end.y}});
    // settingsSource names the shared sound object, while source is the component made above,
    // which ends up on the piece itself. The cut sound is given no source.
    cutter->dragSound->settingsSource = CutWrapperOf<OrvixEngine::GameObject>(*cut.dragSound);
    cutter->dragSound->source = CutWrapperOf<OrvixEngine::AudioSource>(*source);
    cutter->cutSound->settingsSource = CutWrapperOf<OrvixEngine::GameObject>(*cut.cutSound);
    return {{source, firstID}, {behaviour, firstID + 1}};
}

// No instance is made, so the script's fields keep their defaults. The caller attaches the
// behaviour and gives it its local ID.
MonoBehaviour* MakeRootMouseInput(DemoFile& shared)
{
    const int64_t script = GameScriptLocalIDOf("MouseInput");
    return script < 0 ? nullptr : MakeScriptBehaviour(shared, script);
}

// Answers true without touching the file for a level that has no square, so a caller can pass any
// level's name.
bool AddCutLevelPieces(DemoFile& level, int32_t sharedFile, const char* levelName)
{
    const bool finer = std::strcmp(levelName, "L02") == 0, preset = std::strcmp(levelName, "L03") == 0;
    if (!finer && !preset)
        return true;
    GameLooks looks;
    if (!MakeGameLooks(level, sharedFile, looks))
        return false;
    // A whole square held still in the middle of the view until it is cut.
    PieceSetup square = {"Whole Square", Vector3f::zero, "square", 1, 1};
    square.gravityScale = 0.0f;
    square.winListenersOf = levelName;
    // With 3 parts each edge gains two snap points between its corners; the default of 1 leaves
    // the edge whole.
    if (finer)
        square.cutter.subdivisions = 3;
    else
    {
        // The two cuts cross at the shape's origin, one upright along x = 0 and one level along y
        // = 0, each running from -2 to 2. Subdivisions stay at 1, as preset mode follows only the
        // listed cuts.
        square.cutter.presetMode = true;
        square.cutter.presetCuts = {{Vector2f(0.0f, -2.0f), Vector2f(0.0f, 2.0f)},
                                    {Vector2f(-2.0f, 0.0f), Vector2f(2.0f, 0.0f)}};
    }
    return AddPieceObject(level, looks, square, kCutLevelPieceLocalID) != nullptr;
}
