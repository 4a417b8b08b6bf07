// The flow's prefabs and level objects, their scripts' stored fields filled through live instances.
#include "Tools/GameContent/GameFlowContent.h"
#include "Tools/GameContent/GameCutContent.h"
#include "Tools/GameContent/GameErrorContent.h"

#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Flow/ServicesBootstrap.h"
#include "Managed/UI/EventSystems/EventSystem.h"
#include "Managed/UI/EventSystems/StandaloneInputModule.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/GUI/GUILayer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"
#include "Tools/GameContent/GameAuthoring.h"
#include "Tools/GameContent/GameChapterContent.h"
#include "Tools/GameContent/GameLevelActions.h"
#include "Tools/GameContent/GameLooks.h"
#include "Tools/GameContent/GameMergeContent.h"
#include "Tools/GameContent/GameMusic.h"
#include "Tools/GameContent/GamePauseContent.h"
#include "Tools/GameContent/GameRecordMenuContent.h"
#include "Tools/GameContent/GameScreenParts.h"
#include "Tools/GameContent/GameScriptList.h"
#include "Tools/GameContent/GameSky.h"
#include "Tools/GameContent/GameTexts.h"
#include "Tools/GameContent/GameTitleCanvas.h"
#include "Tools/GameContent/GameTraveller.h"
#include "Tools/GameContent/OtherFileObject.h"

using namespace DemoAuthoring;

namespace
{
// The order is the contract here: AppendFlowScenes lists the scenes in it and WriteFlowLevels
// numbers the files by it, so L02 at index 0 becomes "level2" and L05 at index 3 becomes "level5".
// A level put in the middle renumbers those after it. kFlowLevelCount in the header is a separate
// 4 and has to change with this list.
const char* const kLaterLevels[] = {"L02", "L03", "L04", "L05"};
const char kResourcesFile[] = "resources.assets";

// Null when the script list has no such class, which it tells by a negative local ID. Callers test
// for null before they make a stored instance, since that call takes the behaviour by reference.
MonoBehaviour* ScriptBehaviourOf(DemoFile& file, const char* className)
{
    const int64_t script = GameScriptLocalIDOf(className);
    return script < 0 ? nullptr : MakeScriptBehaviour(file, script);
}
// What one level holds beyond the others: L05 the music and the traveller.
bool AddLevelExtras(DemoFile& file, int32_t sharedFile, const std::string& level)
{
    // Any level but L05 passes at once and adds nothing. For L05 the three additions run in order
    // and the first failure skips the rest.
    return level != "L05" ||
           (AddMusicObject(file, 2200) && AddTraveller(file, sharedFile, 2400) && AddRecordMenu(file, sharedFile));
}
} // namespace

// An active game object at the origin with its transform and the behaviours, at local IDs from id:
// the game object, its transform, then the behaviours in order. The behaviours join it without the
// awakening an addition brings: they wake in the player.
void AddFlowObject(DemoFile& file, const char* name, int64_t id, std::initializer_list<MonoBehaviour*> behaviours)
{
    // The object is built in memory, its ID and its transform's are registered, the components are
    // attached, and only then does it join the file. With id 20 and one behaviour this gives the
    // game object 20, the transform 21 and the behaviour 22. Callers must leave id + 2 + the
    // number of behaviours free; an empty list is allowed and gives an object with a transform
    // alone.
    GameObject* gameObject = Produce<GameObject>();
    gameObject->SetDefaultValues();
    gameObject->SetName(name);
    Transform* transform = Produce<Transform>();
    transform->SetDefaultValues();
    // Registered before anything is attached, so that a component that refers to its game object
    // or transform finds a local ID for it.
    s_FileReferences->AddMade(*gameObject, id);
    s_FileReferences->AddMade(*transform, id + 1);
    AttachDetached(file, *gameObject, {{transform, id + 1}});
    int64_t next = id + 2;
    for (MonoBehaviour* behaviour : behaviours)
    {
        s_FileReferences->AddMade(*behaviour, next);
        AttachDetached(file, *gameObject, {{behaviour, next++}});
    }
    gameObject->SetSelfActiveForLoading(true);
    // Last, because a file writes an object as it joins: the name, the component list and the
    // active state must be settled by now.
    file.Add(gameObject, id);
}

std::string GameLevelsDocument()
{
    // The level names must match those the level writers compare against, such as "L05" in
    // AddLevelExtras. Group and set names repeat between the chapters, so "g1" or "s1" alone does
    // not identify one.
    return R"(<levels>
  <chapter name="c1" title="chapter.c1">
    <group name="g1"><set name="s1"><level name="L01"/><level name="L02"/><level name="L03" marked="true"/></set></group>
  </chapter>
  <chapter name="c2" title="chapter.c2">
    <group name="g1"><set name="s1"><level name="L04"/><level name="L05" reward="r1"/></set></group>
  </chapter>
</levels>
)";
}

void AppendFlowScenes(std::vector<std::string>& scenes)
{
    // L01 is not added: the caller's list must already hold what comes before L02. The first path
    // appended is "Assets/Scenes/L02.orvix".
    for (const char* level : kLaterLevels)
        scenes.push_back(std::string("Assets/Scenes/") + level + ".orvix");
}

// The behaviours are made and their fields filled first, then each prefab is added through
// AddFlowObject. False can come after "Root" and "Loading Overlay" have joined the file, when the
// event system's behaviours fail, so the file is incomplete then and not fit to be written.
bool AddFlowPrefabs(DemoFile& shared)
{
    const int32_t resources = shared.AddExternal(kResourcesFile);
    MonoBehaviour* root = ScriptBehaviourOf(shared, "AppSettings");
    MonoBehaviour* catalogBehaviour = ScriptBehaviourOf(shared, "LevelCatalog");
    MonoBehaviour* overlay = ScriptBehaviourOf(shared, "LoadingOverlay");
    MonoBehaviour* mouse = MakeRootMouseInput(shared);
    if (root == nullptr || catalogBehaviour == nullptr || overlay == nullptr || mouse == nullptr)
        return false;
    LevelCatalog* catalog = MakeStoredInstance<LevelCatalog>(*catalogBehaviour);
    if (catalog == nullptr)
        return false;
    // The level document is not copied into the prefab: the catalogue refers to the text asset at
    // kLevelsLocalID in the resources file, which must be written at that same ID.
    catalog->source =
        GameWrapperOf<OrvixEngine::TextAsset>(*GameFileObject<TextAsset>(shared, resources, kLevelsLocalID));
    std::vector<MonoBehaviour*> texts;
    MonoBehaviour* groupTexts = MakeChapterTextsBehaviour(shared, resources);
    if (groupTexts == nullptr || !MakeRootTextBehaviours(shared, resources, texts) || !AddChapterSkies(shared))
        return false;
    // The list order fixes the local IDs: 702 the root, 703 the catalogue, 704 the mouse input,
    // 705 and 706 the texts, 707 the group texts. "Loading Overlay" starts at 710, so this prefab
    // has room for two more behaviours. The two texts are taken by index, so
    // MakeRootTextBehaviours has to yield at least two.
    AddFlowObject(shared, AppSettings::kObjectName, kRootPrefabLocalID,
                  {root, catalogBehaviour, mouse, texts[0], texts[1], groupTexts});
    AddFlowObject(shared, "Loading Overlay", kOverlayPrefabLocalID, {overlay});
    // The bootstrap looks for it by name; the event system on it serves every scene's screens.
    std::vector<MonoBehaviour*> events;
    if (!MakeEventSystemBehaviours(shared, events))
        return false;
    AddFlowObject(shared, ServicesBootstrap::kPopupsName, kPopupsPrefabLocalID, {events[0], events[1]});
    return true;
}

bool AddLevelFlowObjects(DemoFile& level, int32_t sharedFile, int64_t firstID)
{
    // Made before the services object is added, so a missing script fails without leaving half of
    // the pair in the level. With firstID 20 the services take 20 to 22 and the scene flow 25 to
    // 27, clear of the level events that WriteFlowLevels starts at 30.
    MonoBehaviour* flow = ScriptBehaviourOf(level, "SceneFlow");
    if (flow == nullptr || !AddServicesObject(level, sharedFile, firstID))
        return false;
    AddFlowObject(level, "Scene Flow", firstID + 5, {flow});
    return true;
}

bool AddServicesObject(DemoFile& level, int32_t sharedFile, int64_t firstID)
{
    MonoBehaviour* bootstrapBehaviour = ScriptBehaviourOf(level, "ServicesBootstrap");
    if (bootstrapBehaviour == nullptr)
        return false;
    ServicesBootstrap* bootstrap = MakeStoredInstance<ServicesBootstrap>(*bootstrapBehaviour);
    if (bootstrap == nullptr)
        return false;
    // The three fields refer to prefabs in the shared assets by the IDs AddFlowPrefabs gave them,
    // 700, 710 and 720. sharedFile must be the index this same level file returned for the shared
    // assets, as each file numbers its externals itself.
    bootstrap->rootPrefab =
        GameWrapperOf<OrvixEngine::GameObject>(*GameFileObject<GameObject>(level, sharedFile, kRootPrefabLocalID));
    bootstrap->overlayPrefab =
        GameWrapperOf<OrvixEngine::GameObject>(*GameFileObject<GameObject>(level, sharedFile, kOverlayPrefabLocalID));
    bootstrap->thirdPrefab =
        GameWrapperOf<OrvixEngine::GameObject>(*GameFileObject<GameObject>(level, sharedFile, kPopupsPrefabLocalID));
    AddFlowObject(level, "Services", firstID, {bootstrapBehaviour});
    return true;
}

namespace
{
bool AddFramedCamera(DemoFile& file, int32_t sharedFile, const std::string& levelName, const char* name, bool main)
{
    Camera* camera = MakeOrthographicCamera(ColorRGBA(0.93f, 0.9f, 0.82f, 1.0f));
    Transform* transform = nullptr;
    GameObject* gameObject = MakeSceneObject(name, Vector3f(0.0f, 0.0f, -10.0f), Vector3f::one, *camera, transform);
    if (main)
        gameObject->SetTag(kMainCameraTag);
    else
        camera->SetDepth(-1.0f);
    // Registered ahead of the framing and the GUI layer, which are attached while the game object
    // is still outside the file. It joins at the end, as ID 10.
    s_FileReferences->AddMade(*gameObject, 10);
    if (!AttachCameraFraming(file, sharedFile, *gameObject, *camera, levelName, 13))
        return false;
    if (main)
    {
        // Draws the screen fade (a GUI texture) over the level: L05's intro flashes white.
        GUILayer* layer = Produce<GUILayer>();
        layer->SetDefaultValues();
        // The framing starts at 13 and the layer sits at 16, so the main camera takes one ID more
        // than the backdrop camera.
        AttachDetached(file, *gameObject, {{layer, 16}});
    }
    AddMadeObjects(file, {{camera, 12}, {transform, 11}, {gameObject, 10}});
    return true;
}
} // namespace

bool AddMainCamera(DemoFile& file, int32_t sharedFile, const std::string& levelName)
{
    return AddFramedCamera(file, sharedFile, levelName, "Main Camera", true);
}

bool AddBackdropCamera(DemoFile& file, int32_t sharedFile, const std::string& levelName)
{
    return AddFramedCamera(file, sharedFile, levelName, "Backdrop Camera", false);
}

bool WriteFlowLevels(const std::string& dataFolder)
{
    for (size_t i = 0; i < std::size(kLaterLevels); ++i)
    {
        // After the loading scene and L01.
        const std::string levelName = "level" + std::to_string(i + 2);
        // A new file for each level, which is why the same local IDs can serve in all four.
        DemoFile file;
        AddSceneSettings(file, levelName);
        const int32_t sharedFile = file.AddExternal(kGameSharedAssets);
        // The chain stops at the first piece that fails, and the level is written only when all of
        // them are in. A failure also ends the loop: levels already written stay in the data
        // folder, and the later ones are not attempted.
        if (!AddMainCamera(file, sharedFile, kLaterLevels[i]) || !AddLevelFlowObjects(file, sharedFile, 20) ||
            !AddLevelEvents(file, sharedFile, 30, kLaterLevels[i]) ||
            !AddCutLevelPieces(file, sharedFile, kLaterLevels[i]) ||
            !AddMergeLevelPieces(file, sharedFile, kLaterLevels[i]) ||
            !AddTitleCanvas(file, sharedFile, kLaterLevels[i], 2100) ||
            !AddLevelExtras(file, sharedFile, kLaterLevels[i]) || !AddSceneHost(file, kSceneHostLocalID) ||
            !AddErrorReporter(file, sharedFile) || !AddPauseScreens(file, sharedFile) ||
            !file.Write(dataFolder + "/" + levelName))
        {
            PrintConsole("GameContentBuilder: %s could not be written\n", kLaterLevels[i]);
            return false;
        }
    }
    return true;
}
