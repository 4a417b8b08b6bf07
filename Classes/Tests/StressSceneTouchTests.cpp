// Touches of an input script on the stress scene's pile of pieces reach the piece under them as mouse
// messages: the kit's scripted events, the app controller, the touch store, the mouse simulated from
// touches, the frame's mouse-message step and the managed mouse-message class, whose hit test asks
// the scene's camera for the ray under the mouse and the 2D physics for the collider it meets. The
// demo bundle carries no scripts, so once the scene is in the test gives every piece a recording
// script; the camera's ray under the mouse comes from the scene's real camera and the 2D ray cast
// from the real 2D physics query (the camera's other answers are the stand-in's, set from the
// scene's camera). The same run counts what the scene holds as it comes in. It is a child process of
// its own: a process starts the core once.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "Classes/PlayerOptions.h"
#include "Classes/PlayerShell.h"
#include "Classes/TestSupport/ChildProcessRun.h"
#include "Modules/Physics2D/Collider2D.h"
#include "Modules/Physics2D/PhysicsQuery2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Modules/Physics2D/SpringJoint2D.h"
#include "Modules/TextRendering/TextMesh.h"
#include "Modules/UI/Canvas.h"
#include "Modules/UI/CanvasRenderer.h"
#include "Runtime/Core/Config/InitBootConfigAndCommandLine.h"
#include "Runtime/Graphics/Camera/Camera.h"
#include "Runtime/Graphics/Renderer/SpriteRenderer.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/Manager/ScriptingRuntimeStartup.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingGCHandleBackend.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/SerializationCommands/ManagedSerializationClasses.h"
#include "Runtime/Mono/SerializationCommands/SerializationCommandTables.h"
#include "Runtime/Mono/TestSupport/MouseMessageTestSupport.h"
#include "Runtime/Objects/Callbacks/GlobalCallbackRegistry.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerTable.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/UIKit/InputScript.h"

namespace
{
using namespace MouseMessageTest;

const char kImage[] = "Assembly-StressTouchTests.dll";

struct TestClasses
{
    MouseTestClasses mouse;
    Camera* camera = nullptr;
};
TestClasses* s_Test = nullptr;
// What the scene held when it came in, one "name count" a line.
std::string s_Contents;

template <class T> size_t CountOf()
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(T::GetClassTypeRecord(), ids, false);
    return ids.size();
}

void RecordContents()
{
    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(SpriteRenderer::GetClassTypeRecord(), ids, false);
    std::set<int32_t> layers;
    for (int32_t id : ids)
        if (const SpriteRenderer* renderer = static_cast<const SpriteRenderer*>(Object::IDToPointer(id)))
            layers.insert(renderer->GetSortingLayerValue());
    const dynamic_array<Camera*>& cameras = GetAllCameras();
    const std::pair<const char*, size_t> counts[] = {
        {"sprite-renderers", CountOf<SpriteRenderer>()},
        {"sorting-layers", layers.size()},
        {"bodies", CountOf<Rigidbody2D>()},
        {"spring-joints", CountOf<SpringJoint2D>()},
        {"text-meshes", CountOf<TextMesh>()},
        {"canvases", CountOf<UI::Canvas>()},
        {"canvas-renderers", CountOf<UI::CanvasRenderer>()},
        {"cameras", cameras.size()},
        {"orthographic-cameras",
         size_t(std::count_if(cameras.begin(), cameras.end(), [](const Camera* c) { return c->GetOrthographic(); }))},
    };
    for (const auto& count : counts)
        s_Contents += std::string(count.first) + " " + std::to_string(count.second) + "\n";
}

ScriptingObjectPtr WrapperOf(ScriptingClassPtr klass, Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (KestromObject* existing = object->GetManagedWrapperHandle().Resolve())
        return existing;
    return KeepAlive(CreateScriptingWrapperForObject(klass, object));
}

void ScreenPointToRay(ScriptingObjectPtr, MouseVector3* point, MouseRay* out)
{
    const Ray ray = s_Test->camera->ScreenPointToRay(Vector2f(point->x, point->y));
    *out = MouseRay{MouseVector3{ray.m_Origin.x, ray.m_Origin.y, ray.m_Origin.z},
                    MouseVector3{ray.m_Direction.x, ray.m_Direction.y, ray.m_Direction.z}};
}
// The game object of the first collider the ray meets.
ScriptingObjectPtr Raycast2D(ScriptingObjectPtr, MouseRay* ray, float distance, int32_t mask)
{
    const Ray query(Vector3f(ray->origin.x, ray->origin.y, ray->origin.z),
                    Vector3f(ray->direction.x, ray->direction.y, ray->direction.z));
    RaycastHit2D hit = {};
    if (PhysicsQuery2D::GetRayIntersection(query, distance, mask, nullptr, &hit, 1) == 0 || hit.m_Collider == nullptr)
        return nullptr;
    return WrapperOf(s_Test->mouse.gameObject, &hit.m_Collider->GetGameObject());
}

// What a bundle with scripts would have loaded: a scripting manager over the engine's core module and
// the test image, a recording script on every piece, and the camera calls.
void AddScripts()
{
    if (s_Test != nullptr)
        return;
    RecordContents();
    KestromImage* image = KestromDefineImage(kImage);
    KestromClass* object = KestromDefineClass(image, "OrvixEngine", "Object", nullptr);
    KestromAddField(object, "m_CachedPtr", &KestromCorlib().intPtrClass->type, 0x3);
    KestromClass* monoBehaviour = KestromDefineClass(image, "OrvixEngine", "MonoBehaviour", object);
    s_Test = new TestClasses();
    s_Test->mouse = DefineMouseTestClasses(kImage, object, monoBehaviour);
    InstallScriptingGCHandleBackend();
    MonoManager* manager = static_cast<MonoManager*>(Object::Produce(
        MonoManager::GetClassTypeRecord(), MonoManager::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    manager->m_AssemblyNames.push_back(core::string(kSendMouseEventsImage));
    manager->m_AssemblyNames.push_back(core::string(kImage));
    SetManagerInTable(kMonoManagerSlot, manager);
    manager->InstallSeam();
    manager->LoadAssemblies();
    ManagedSerializationClasses& classes = GetManagedSerializationClasses();
    classes.engineObject = object;
    classes.monoBehaviour = monoBehaviour;
    classes.entries[kEntryInt32] = KestromCorlib().int32Class;
    classes.entries[kEntryString] = KestromCorlib().stringClass;
    InitSerializationCommandTables();

    dynamic_array<int32_t> ids(kMemTempAlloc);
    Object::FindAllInstanceIDsOfType(GameObject::GetClassTypeRecord(), ids, false);
    for (int32_t id : ids)
    {
        GameObject* piece = static_cast<GameObject*>(Object::IDToPointer(id));
        if (piece == nullptr || strncmp(piece->GetName(), "Piece ", 6) != 0)
            continue;
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                               MonoBehaviour::GetClassTypeRecord(), 0,
                                                                               kMemBaseObject, kCreateObjectDefault));
        piece->AddComponentInternal(behaviour);
        behaviour->SetScriptFromClass(s_Test->mouse.receiver, nullptr);
        behaviour->AwakeAfterLoad(0);
    }
    // The stand-in camera calls answer from the scene's camera as it is set up; its ray under the
    // mouse and the 2D ray cast are the real ones.
    const dynamic_array<Camera*>& cameras = GetAllCameras();
    if (!cameras.empty())
    {
        s_Test->camera = cameras[0];
        StandInCamera camera;
        camera.wrapper = WrapperOf(s_Test->mouse.camera, s_Test->camera);
        const Rectf rect = s_Test->camera->GetPixelRect();
        camera.pixelRect = MouseRect{rect.x, rect.y, rect.width, rect.height};
        camera.eventMask = int32_t(s_Test->camera->GetEventMask());
        camera.cullingMask = int32_t(s_Test->camera->GetCullingMask());
        camera.clearFlags = s_Test->camera->GetClearFlags();
        camera.nearClip = s_Test->camera->GetNear();
        camera.farClip = s_Test->camera->GetFar();
        s_Cameras.assign(1, camera);
    }
    // The runtime's start would run these registrations; here scripts come without it.
    ScriptingRuntime::RegisterInternalCalls();
    RegisterStandInCameraCalls();
    RegisterInternalCall("OrvixEngine.Camera::INTERNAL_CALL_ScreenPointToRay",
                         reinterpret_cast<const void*>(&ScreenPointToRay));
    RegisterInternalCall("OrvixEngine.Camera::INTERNAL_CALL_RaycastTry2D", reinterpret_cast<const void*>(&Raycast2D));
}

// The messages of one run, one a line, from a child process; the child's exit status first.
std::string RunTouchedScene(const std::string& bundle, const char* script)
{
    return RunInChildProcess(
        [&]() -> std::string
        {
            const char* arguments[] = {"orvix-player", bundle.c_str(), "-scene",          "stress",  "-headless",
                                       "-screen",      "640x480",      "-force-gfx-null", "-frames", "210"};
            const int count = static_cast<int>(sizeof(arguments) / sizeof(arguments[0]));
            PlayerOptions options;
            std::string error;
            std::vector<ScriptEvent> events;
            if (!ParsePlayerOptions(count, arguments, options, error) ||
                !ParseInputScript(script, "touches", events, error))
                _exit(3);
            InitBootConfigAndCommandLine(count, arguments);
            GetGlobalCallbackRegistry().levelLoaded.Register(&AddScripts);
            // The player's own output goes nowhere: the pipe carries the messages alone.
            fflush(stdout);
            const int quiet = open("/dev/null", O_WRONLY);
            dup2(quiet, STDOUT_FILENO);
            const PlayerRunResult result = RunPlayer(options, events);
            std::string lines = "status " + std::to_string(result.exitCode) + "\n" + s_Contents;
            for (const std::string& message : s_Messages)
                if (!message.ends_with("OnMouseHover") && !message.ends_with("OnMouseHold"))
                    lines += message + "\n";
            return lines;
        });
}

size_t CountLines(const std::string& text, const char* ending)
{
    size_t count = 0, start = 0;
    while (start < text.size())
    {
        const size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        if (line.rfind("Piece ", 0) == 0 && line.ends_with(ending))
            ++count;
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}

TEST(StressSceneTouchTest, TheSceneHoldsWhatItIsMadeOfAndTouchesOnThePileReachThePiecesAsMouseDownAndUp)
{
    char pattern[] = "/tmp/orvix-stress-touch-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string bundle = pattern;
    ASSERT_EQ(system((std::string(ENGINE_DEMO_DATA_BUILDER_PATH) + " -stress " + bundle + " >/dev/null 2>&1").c_str()),
              0);
    // After the splash and once the pieces have piled up (the scene comes in at 2 s, they fall for 3
    // more): two taps on the pile (screen rows counted from the top, 20 units over 480 pixels, so the
    // rows 420 and 430 are 7.5 and 7.9 units below the middle, inside the pile) and one on the empty
    // middle of the screen above it.
    const char* script = "5.0 touch-down 1 320 420\n5.2 touch-up 1 320 420\n"
                         "5.6 touch-down 2 200 430\n5.8 touch-up 2 200 430\n"
                         "6.4 touch-down 3 320 120\n6.6 touch-up 3 320 120\n";
    const std::string first = RunTouchedScene(bundle, script);
    EXPECT_EQ(first.rfind("status 0\n", 0), 0u) << first;
    EXPECT_EQ(CountLines(first, " OnMousePress"), 2u) << first;
    EXPECT_EQ(CountLines(first, " OnMouseRelease"), 2u) << first;
    // The scene as it came in holds what it was made of: 2,000 sprites in four sorting layers, 500
    // falling bodies and 50 ropes of 8 links on springs, 100 labels, a canvas of 50 images and one
    // orthographic camera.
    for (const char* line : {"\nsprite-renderers 2000\n", "\nsorting-layers 4\n", "\nbodies 900\n",
                             "\nspring-joints 400\n", "\ntext-meshes 100\n", "\ncanvases 1\n",
                             "\ncanvas-renderers 50\n", "\ncameras 1\n", "\northographic-cameras 1\n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << first;
    // The same pieces, in the same order, on another run.
    EXPECT_EQ(RunTouchedScene(bundle, script), first);
    EXPECT_EQ(system(("rm -rf '" + bundle + "'").c_str()), 0);
}
} // namespace
