/*
 * Builds a small running game for the cutting tests on top of the piece world: an input manager, a
 * two-level catalogue, a scene flow, a mouse input, and the prefabs and sounds that cut pieces
 * share. The pointer helpers write to the input manager and then run a frame through Step, so
 * components read the input as they would in play. The access points and the shared capture
 * outlive a single test, so they are reset both in SetUp and in TearDown.
 */
#include "Game/Scripts/Tests/CutWorld.h"

#include "Game/Scripts/Common/SoundPlayer.h"
#include "Game/Scripts/Cutting/InputService.h"
#include "Game/Scripts/Cutting/PointerInput.h"
#include "Game/Scripts/Flow/AppSettings.h"
#include "Game/Scripts/Flow/LevelCatalog.h"
#include "Game/Scripts/Tests/FlowStandIns.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Resources.h"
#include "Runtime/Objects/GameObjects/GameObjectDestruction.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Player/Input/InputManager.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace oe = OrvixEngine;

namespace
{
// Key code of mouse button 0 in the input manager's key set.
const int32_t kPrimaryButtonKey = 323;

const char kLevels[] = R"(<levels><chapter name="c1" title="chapter.c1"><group name="g1"><set name="s1">
  <level name="L01"/><level name="L02"/></set></group></chapter></levels>)";

// Clears the static instances of the flow classes, which would otherwise still point at objects of
// an earlier test world.
void ForgetFlow()
{
    AppSettings::set_Instance(nullptr);
    LevelCatalog::ClearInstance();
    SceneFlow::ClearInstance();
}
} // namespace

void CutWorld::SetUp()
{
    // A fixture that needs more classes registers the input manager's itself.
    if (m_MoreClasses == nullptr)
        m_MoreClasses = &RegisterInputManagerClass;
    // The extra class registration has to be chosen before this call, and the input manager can be
    // produced only after it.
    PieceWorld::SetUp();
    // The registry's test scope starts afresh after the game object layer put in its destroy
    // handlers; a delayed destroy of a game object (the cut sound's) needs them.
    RegisterGameObjectDestroyHandlers();
    m_Input = static_cast<InputManager*>(::Object::Produce(InputManager::GetClassTypeRecord(),
                                                           InputManager::GetClassTypeRecord(), 0, kMemBaseObject,
                                                           kCreateObjectDefault));
    // The manager goes into its slot before the mouse input is added further down.
    SetManagerInTable(kInputManagerSlot, m_Input);
    InputAccess::ResetForTests();
    PointerInput::set_Capture(nullptr);
    FlowStandIns::Install();
    ForgetFlow();
    // The text has to be in place before the catalogue's source is loaded by the same name below.
    m_Resources->Put("levels", kLevels);
    oe::GameObject* root = NewObject("Root");
    root->AddComponent<AppSettings>();
    oe::GameObject* catalogHolder = NewObject("catalogue");
    // Kept inactive while the component is added, so that the catalogue does not wake before its
    // source is set. Activating it afterwards lets it start with the source in place.
    catalogHolder->SetActive(false);
    catalogHolder->AddComponent<LevelCatalog>()->source =
        oe::Resources::Load<oe::TextAsset>(KestromStringFromUTF8("levels"));
    catalogHolder->SetActive(true);
    m_Flow = NewObject("flow")->AddComponent<SceneFlow>();
    m_Mouse = root->AddComponent<MouseInput>();

    m_PartialMaterial = FakeComponents::NewMaterial();
    m_CompleteMaterial = FakeComponents::NewMaterial();
    m_LinePrefab = NewPrefab("linePrefab", oe::LineRenderer::ManagedClass());
    FakeComponents::Of(m_LinePrefab->GetComponent<oe::LineRenderer>()).materials = {m_PartialMaterial};
    LineMaterials* materials = m_LinePrefab->AddComponent<LineMaterials>();
    materials->materials = ManagedList<oe::Material>::New();
    // The order counts: index 0 is the partial material, which the renderer also starts with, and
    // index 1 the complete one.
    materials->materials->Add(m_PartialMaterial);
    materials->materials->Add(m_CompleteMaterial);
    m_StartPrefab = NewPrefab("startPrefab", oe::SpriteRenderer::ManagedClass());
    m_EndPrefab = NewPrefab("endPrefab", oe::SpriteRenderer::ManagedClass());
    m_Sounds = NewObject("sounds");
    SoundSettings* settings = m_Sounds->AddComponent<SoundSettings>();
    // Of no length, so the cut sound's object goes within the frame (the test world ends with no
    // destroy pending).
    settings->clips->Add(FakeComponents::NewClip(0.0f));
}

void CutWorld::TearDown()
{
    InputAccess::ResetForTests();
    PointerInput::set_Capture(nullptr);
    // The slot is emptied before the manager is destroyed, so the table never points at a dead
    // object.
    SetManagerInTable(kInputManagerSlot, nullptr);
    DestroyObjectImmediate(m_Input, false);
    PieceWorld::TearDown();
    ForgetFlow();
    FlowStandIns::Uninstall();
}

void CutWorld::LoadNextLevel()
{
    // Goes to L02 by name whatever level is current, so a second call loads L02 again.
    m_Flow->LoadByName(KestromStringFromUTF8("L02"));
}

int32_t CutWorld::LevelLoadingListeners() const
{
    return KestromDelegateCount(m_Flow->LevelLoading);
}

oe::GameObject* CutWorld::NewPrefab(const char* name, KestromClass* rendererClass)
{
    oe::GameObject* prefab = NewObject(name);
    // Any class other than LineRenderer gets a sprite renderer, so a third kind of prefab needs
    // its own branch.
    if (rendererClass == oe::LineRenderer::ManagedClass())
        m_Fakes->Add<oe::LineRenderer>(prefab);
    else
        m_Fakes->Add<oe::SpriteRenderer>(prefab);
    return prefab;
}

PieceCutter* CutWorld::NewCutPiece(const char* name)
{
    PolygonShape* shape = NewShapeObject(name);
    shape->drawOutline = false;
    oe::GameObject* piece = shape->get_gameObject();
    m_Fakes->Add<oe::Rigidbody2D>(piece);
    // The fields below are filled in after the component is added but before any frame runs, so
    // they are set by the time the cutter starts.
    PieceCutter* cutter = piece->AddComponent<PieceCutter>();
    cutter->shape = shape;
    cutter->linePrefab = m_LinePrefab;
    cutter->startMarkerPrefab = m_StartPrefab;
    cutter->endMarkerPrefab = m_EndPrefab;
    cutter->presetLinePrefab = m_LinePrefab;
    cutter->dragSound->settingsSource = m_Sounds;
    // The drag sound plays through a source on the piece itself, while the cut sound is given only
    // its settings.
    cutter->dragSound->source = m_Fakes->Add<oe::AudioSource>(piece);
    cutter->cutSound->settingsSource = m_Sounds;
    return cutter;
}

void CutWorld::PointerAt(Vector2 point)
{
    m_Input->SetMousePosition(
        Vector2f(point.x * FakeComponents::kPixelsPerUnit, point.y * FakeComponents::kPixelsPerUnit));
}

// The button changes before the frame and Step clears the per-frame state after it, so the press
// counts as new for exactly one frame and as held from then on.
void CutWorld::Press(Vector2 point)
{
    PointerAt(point);
    m_Input->SetKeyState(kPrimaryButtonKey, true);
    Step();
}

// Leaves the button as it is, so this is a drag after Press and a plain move otherwise.
void CutWorld::MoveTo(Vector2 point)
{
    PointerAt(point);
    Step();
}

void CutWorld::Release(Vector2 point)
{
    PointerAt(point);
    m_Input->SetKeyState(kPrimaryButtonKey, false);
    Step();
}

// Runs no frame: the key press stays readable until the next Step clears it, so tests can query
// the service directly.
void CutWorld::KeyDown(int32_t key)
{
    m_Input->SetKeyState(key, true);
}

void CutWorld::Step()
{
    RunFrame();
    m_Input->ClearPerFrameState();
}
