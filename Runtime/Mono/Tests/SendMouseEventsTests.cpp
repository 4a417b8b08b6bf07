// The scripts' mouse messages frame by frame: press, hold, click and release, enter, hover and exit
// over stand-in cameras, ray casts and GUI layers that the tests register as internal calls; a pointer
// used by the GUI, dead targets and cameras, failing receivers, the camera's pixel rectangle, masks,
// pick distance and clear flags.
// Expected sequences follow the message rules of the managed class as the engine describes them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/Bindings/GameObjectMessageCalls.h"
#include "Runtime/Mono/ManagedApi/SendMouseEvents.h"
#include "Runtime/Mono/Manager/MonoManager.h"
#include "Runtime/Mono/NativeLists/ScriptingClassLists.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingClassLookup.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManagerSeam.h"
#include "Runtime/Mono/ScriptingModuleCalls.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/TestSupport/MouseMessageTestSupport.h"
#include "Runtime/Mono/TestSupport/ScriptLifecycleWorld.h"
#include "Runtime/Mono/Tests/ScriptingTestImages.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "StandIns/Kestrom/KestromCorlib.h"
#include "StandIns/Kestrom/KestromException.h"
#include "StandIns/Kestrom/KestromMetadata.h"
#include "StandIns/Kestrom/KestromRuntime.h"
#include "StandIns/Kestrom/KestromThunks.h"

namespace
{
using namespace ScriptLifecycle;
using namespace MouseMessageTest;

MouseVector3 s_Mouse = {};
bool s_ButtonWentDown = false;
bool s_ButtonHeld = false;

void MousePosition(MouseVector3* out)
{
    *out = s_Mouse;
}
bool MouseButton(int32_t button)
{
    return button == 0 && (s_ButtonHeld || s_ButtonWentDown);
}
bool MouseButtonDown(int32_t button)
{
    return button == 0 && s_ButtonWentDown;
}

// Stand-in legacy GUI layers: a camera's layer, the area its one element covers, and the element's
// game object.
struct StandInLayer
{
    ScriptingObjectPtr camera;
    ScriptingObjectPtr layer;
    MouseRect area;
    ScriptingObjectPtr element;
    ScriptingObjectPtr elementGameObject;
};
std::vector<StandInLayer> s_Layers;

// The layer class belongs to the engine's core module; the element's class could be any component.
KestromClass* GUILayerClass()
{
    static KestromClass* s_Class = KestromDefineClass(KestromFindImage(kSendMouseEventsImage), "OrvixEngine",
                                                      "GUILayer", ScriptLifecycle::Classes().object);
    return s_Class;
}

void ComponentFastPath(ScriptingObjectPtr component, ScriptingObjectPtr type, void* address)
{
    ScriptingObjectPtr& slot = static_cast<ScriptingObjectPtr*>(address)[-1];
    slot = nullptr;
    for (const StandInLayer& layer : s_Layers)
        if (layer.camera == component && type == RuntimeTypeGetObject(&GUILayerClass()->type))
            slot = layer.layer;
}
ScriptingObjectPtr LayerHitTest(ScriptingObjectPtr layer, MouseVector3* point)
{
    for (const StandInLayer& l : s_Layers)
        if (l.layer == layer && point->x >= l.area.x && point->x < l.area.x + l.area.width && point->y >= l.area.y &&
            point->y < l.area.y + l.area.height)
            return l.element;
    return nullptr;
}
ScriptingObjectPtr ComponentGameObject(ScriptingObjectPtr component)
{
    for (const StandInLayer& layer : s_Layers)
        if (layer.element == component)
            return layer.elementGameObject;
    return nullptr;
}

void RegisterStandInCalls()
{
    RegisterInternalCall("OrvixEngine.Input::INTERNAL_get_mousePosition",
                         reinterpret_cast<const void*>(&MousePosition));
    RegisterInternalCall("OrvixEngine.Input::GetMouseButton", reinterpret_cast<const void*>(&MouseButton));
    RegisterInternalCall("OrvixEngine.Input::GetMouseButtonDown", reinterpret_cast<const void*>(&MouseButtonDown));
    RegisterStandInCameraCalls();
    RegisterGameObjectMessageInternalCalls();
    RegisterInternalCall("OrvixEngine.Component::GetComponentFastPath",
                         reinterpret_cast<const void*>(&ComponentFastPath));
    RegisterInternalCall("OrvixEngine.GUILayer::INTERNAL_CALL_HitTest", reinterpret_cast<const void*>(&LayerHitTest));
    RegisterInternalCall("OrvixEngine.Component::get_gameObject", reinterpret_cast<const void*>(&ComponentGameObject));
}

const MouseTestClasses& MouseClasses()
{
    return DefineMouseTestClasses("Assembly-MouseEventTests.dll", ScriptLifecycle::Classes().object,
                                  ScriptLifecycle::Classes().monoBehaviour);
}

void ThrowOnPress(KestromObject*)
{
    KestromThrowCorlib("InvalidOperationException", "press failed");
}

// A script whose press handler fails.
KestromClass* ThrowingReceiverClass()
{
    static KestromClass* s_Class = nullptr;
    if (s_Class == nullptr)
    {
        s_Class = KestromDefineClass(KestromFindImage("Assembly-MouseEventTests.dll"), "Game", "ThrowingReceiver",
                                     ScriptLifecycle::Classes().monoBehaviour);
        KestromAddMethod(s_Class, "OnMousePress", &KestromCorlib().voidClass->type, {}, 0,
                         KestromInstanceThunk<&ThrowOnPress>);
    }
    return s_Class;
}

const char* ExceptionClassName(const KestromObject* exception)
{
    return exception != nullptr ? RuntimeClassGetName(exception->klass) : "none";
}

class SendMouseEventsTest : public ::testing::Test, protected ScriptLifecycleWorld
{
protected:
    void SetUp() override
    {
        s_Cameras.clear();
        s_Layers.clear();
        // Tests hold references to their cameras while adding more.
        s_Cameras.reserve(8);
        s_Messages.clear();
        s_Mouse = MouseVector3{};
        s_ButtonWentDown = s_ButtonHeld = false;
        ScopedLogCapture quiet;
        Start();
        MouseClasses();
        // The engine's core module joins the test scripts, so the class list finds the managed class.
        m_Manager->m_AssemblyNames.push_back(core::string(kSendMouseEventsImage));
        m_Manager->LoadAssemblies();
        m_Manager->InstallSeam();
        BuildCoreScriptingClasses();
        RegisterStandInCalls();
        ASSERT_NE(GetCoreScriptingClasses().sendMouseEventsDoSendMouseEvents, nullptr);
        ASSERT_NE(GetCoreScriptingClasses().sendMouseEventsSetMouseMoved, nullptr);
    }
    void TearDown() override
    {
        // Frames of an empty pointer clear the class's remembered hits for the next test.
        s_Cameras.clear();
        s_ButtonWentDown = s_ButtonHeld = false;
        Frame();
        SetScriptingManagerSeam(nullptr);
        Stop();
    }

    // An active game object of that name with a receiving script; its managed wrapper.
    ScriptingObjectPtr NewTarget(const char* name)
    {
        MonoBehaviour* behaviour = NewBehaviour(MouseClasses().receiver);
        GameObject& gameObject = behaviour->GetGameObject();
        gameObject.SetName(name);
        return KeepAlive(CreateScriptingWrapperForObject(MouseClasses().gameObject, &gameObject));
    }

    // A live wrapper of the class over a native object of its own.
    static ScriptingObjectPtr NewWrapper(KestromClass* klass)
    {
        GameObject* holder =
            static_cast<GameObject*>(Object::Produce(GameObject::GetClassTypeRecord(), GameObject::GetClassTypeRecord(),
                                                     0, kMemBaseObject, kCreateObjectDefault));
        holder->SetDefaultValues();
        return KeepAlive(CreateScriptingWrapperForObject(klass, holder));
    }

    StandInCamera& NewCamera()
    {
        StandInCamera camera;
        camera.wrapper = NewWrapper(MouseClasses().camera);
        s_Cameras.push_back(camera);
        return s_Cameras.back();
    }

    // A GUI layer on the camera whose one element, over the area, belongs to the target's game object.
    static void AddLayer(ScriptingObjectPtr camera, MouseRect area, ScriptingObjectPtr target)
    {
        s_Layers.push_back(
            StandInLayer{camera, NewWrapper(GUILayerClass()), area, NewWrapper(MouseClasses().camera), target});
    }

    // One frame of mouse messages with the pointer at x, y; the messages it sent.
    std::string Frame(float x = 0.0f, float y = 0.0f)
    {
        s_Mouse = MouseVector3{x, y, 0.0f};
        s_Messages.clear();
        ScriptingExceptionPtr exception = nullptr;
        SendMouseEventsDoSendMouseEvents(1, &exception);
        EXPECT_EQ(exception, nullptr);
        std::string all;
        for (const std::string& message : s_Messages)
            all += (all.empty() ? "" : ", ") + message;
        return all;
    }
};

TEST_F(SendMouseEventsTest, PressHoldClickEnterHoverAndExitFollowThePointerFrameByFrame)
{
    ScriptingObjectPtr a = NewTarget("A");
    ScriptingObjectPtr b = NewTarget("B");
    NewCamera();
    struct Step
    {
        ScriptingObjectPtr hit3D;
        bool wentDown;
        bool held;
        const char* expected;
    };
    const Step steps[] = {
        {nullptr, false, false, ""},
        {a, false, false, "A OnMouseEnter, A OnMouseHover"},
        {a, true, true, "A OnMousePress, A OnMouseHover"},
        {a, false, true, "A OnMouseHold, A OnMouseHover"},
        {a, false, false, "A OnMouseClick, A OnMouseRelease, A OnMouseHover"},
        {b, false, false, "A OnMouseExit, B OnMouseEnter, B OnMouseHover"},
        {b, true, true, "B OnMousePress, B OnMouseHover"},
        // Dragged from B onto A: B keeps its hold, the hover moves.
        {a, false, true, "B OnMouseHold, B OnMouseExit, A OnMouseEnter, A OnMouseHover"},
        // Released over another object: no click.
        {a, false, false, "B OnMouseRelease, A OnMouseHover"},
        // Pressed on nothing: nobody is pressed, so the release sends nothing.
        {nullptr, true, true, "A OnMouseExit"},
        {nullptr, false, false, ""},
    };
    int frame = 0;
    for (const Step& step : steps)
    {
        s_Cameras[0].hit3D = step.hit3D;
        s_ButtonWentDown = step.wentDown;
        s_ButtonHeld = step.held;
        EXPECT_EQ(Frame(100.0f, 100.0f), step.expected) << "frame " << frame;
        ++frame;
    }
}

TEST_F(SendMouseEventsTest, EachLayerKeepsItsOwnPressAndHover)
{
    ScriptingObjectPtr a = NewTarget("A");
    ScriptingObjectPtr b = NewTarget("B");
    StandInCamera& camera = NewCamera();
    camera.hit3D = a;
    camera.hit2D = b;
    // The 3D layer's messages come before the 2D layer's.
    EXPECT_EQ(Frame(5.0f, 5.0f), "A OnMouseEnter, A OnMouseHover, B OnMouseEnter, B OnMouseHover");
    s_ButtonWentDown = s_ButtonHeld = true;
    EXPECT_EQ(Frame(5.0f, 5.0f), "A OnMousePress, A OnMouseHover, B OnMousePress, B OnMouseHover");
    s_Cameras[0].hit2D = nullptr;
    s_ButtonWentDown = s_ButtonHeld = false;
    EXPECT_EQ(Frame(5.0f, 5.0f), "A OnMouseClick, A OnMouseRelease, A OnMouseHover, B OnMouseRelease, B OnMouseExit");
}

TEST_F(SendMouseEventsTest, APointerTheGUIUsedCastsNothingForOneFrame)
{
    ScriptingObjectPtr a = NewTarget("A");
    NewCamera().hit3D = a;
    EXPECT_EQ(Frame(), "A OnMouseEnter, A OnMouseHover");
    s_ButtonWentDown = s_ButtonHeld = true;
    EXPECT_EQ(Frame(), "A OnMousePress, A OnMouseHover");
    // A 3D and a 2D cast per frame.
    EXPECT_EQ(s_Cameras[0].casts, 4);

    // The GUI took the release frame's mouse event: no cast, so A is left and still released (no click).
    SendMouseEventsSetMouseMoved();
    s_ButtonWentDown = s_ButtonHeld = false;
    EXPECT_EQ(Frame(), "A OnMouseRelease, A OnMouseExit");
    EXPECT_EQ(s_Cameras[0].casts, 4);
    // Only that frame: the next one casts again.
    EXPECT_EQ(Frame(), "A OnMouseEnter, A OnMouseHover");
    EXPECT_EQ(s_Cameras[0].casts, 6);

    // Held while the GUI has the pointer: the pressed object still hears of its hold.
    s_ButtonWentDown = s_ButtonHeld = true;
    EXPECT_EQ(Frame(), "A OnMousePress, A OnMouseHover");
    s_ButtonWentDown = false;
    SendMouseEventsSetMouseMoved();
    EXPECT_EQ(Frame(), "A OnMouseHold, A OnMouseExit");
}

TEST_F(SendMouseEventsTest, ADestroyedTargetHearsNothingMore)
{
    ScriptingObjectPtr a = NewTarget("A");
    StandInCamera& camera = NewCamera();
    camera.hit3D = a;
    s_ButtonWentDown = s_ButtonHeld = true;
    EXPECT_EQ(Frame(), "A OnMousePress, A OnMouseEnter, A OnMouseHover");
    DestroyObjectImmediate(GetCachedPtrFromScriptingObject(a), false);
    ASSERT_EQ(GetCachedPtrFromScriptingObject(a), nullptr);
    // The cast still answers the dead wrapper: a dead hit is no hit, and the dead last hit gets no exit.
    s_ButtonWentDown = false;
    EXPECT_EQ(Frame(), "");
    s_Cameras[0].hit3D = nullptr;
    s_ButtonHeld = false;
    EXPECT_EQ(Frame(), "");
}

TEST_F(SendMouseEventsTest, CamerasCastOnlyWhereThePointerIsInsideTheirPixelRectangle)
{
    NewCamera().pixelRect = MouseRect{10.0f, 20.0f, 100.0f, 50.0f};
    struct Case
    {
        float x, y;
        bool casts;
    };
    // Left and bottom edges are inside, right and top edges outside.
    const Case cases[] = {
        {10.0f, 20.0f, true},  {109.9f, 69.9f, true}, {110.0f, 40.0f, false},
        {50.0f, 70.0f, false}, {9.9f, 40.0f, false},  {50.0f, 19.9f, false},
    };
    for (const Case& c : cases)
    {
        const int32_t before = s_Cameras[0].casts;
        Frame(c.x, c.y);
        // Two casts (3D and 2D) per camera that takes the pointer.
        EXPECT_EQ(s_Cameras[0].casts - before, c.casts ? 2 : 0) << c.x << ", " << c.y;
    }
}

TEST_F(SendMouseEventsTest, DeadRenderTextureAndMasklessCamerasCastNothing)
{
    ScriptingObjectPtr a = NewTarget("A");
    StandInCamera& masked = NewCamera();
    masked.eventMask = 0;
    masked.hit3D = a;
    StandInCamera& texture = NewCamera();
    texture.targetTexture = NewTarget("Texture");
    texture.hit3D = a;
    StandInCamera& dead = NewCamera();
    dead.hit3D = a;
    ScriptingObjectPtr deadWrapper = dead.wrapper;
    DestroyObjectImmediate(GetCachedPtrFromScriptingObject(deadWrapper), false);
    EXPECT_EQ(Frame(), "");
    for (const StandInCamera& camera : s_Cameras)
        EXPECT_EQ(camera.casts, 0);

    // A render-texture camera takes part when the caller does not ask to skip them.
    s_Messages.clear();
    ScriptingExceptionPtr exception = nullptr;
    SendMouseEventsDoSendMouseEvents(0, &exception);
    EXPECT_EQ(exception, nullptr);
    EXPECT_EQ(s_Cameras[1].casts, 2);
    EXPECT_EQ(s_Messages, (std::vector<std::string>{"A OnMouseEnter", "A OnMouseHover"}));
}

TEST_F(SendMouseEventsTest, CastsUseTheCamerasMasksAndClipRangeOverTheRaysDepth)
{
    StandInCamera& camera = NewCamera();
    camera.cullingMask = 0x6;
    camera.eventMask = 0x3;
    camera.nearClip = 1.0f;
    camera.farClip = 11.0f;
    struct Case
    {
        float directionZ;
        float distance;
    };
    const Case cases[] = {
        {2.0f, 5.0f},
        {-4.0f, 2.5f},
        {0.0f, std::numeric_limits<float>::infinity()},
        {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity()},
    };
    for (const Case& c : cases)
    {
        s_Cameras[0].directionZ = c.directionZ;
        Frame();
        EXPECT_EQ(s_Cameras[0].distance, c.distance) << c.directionZ;
        EXPECT_EQ(s_Cameras[0].mask, 0x2);
    }
}

TEST_F(SendMouseEventsTest, ALaterCameraThatMissesErasesEarlierHitsOnlyWhenItClearsTheScreen)
{
    ScriptingObjectPtr a = NewTarget("A");
    struct Case
    {
        int32_t laterClearFlags;
        const char* expected;
    };
    // Clear flags 1 (skybox) and 2 (solid colour) clear the screen; 3 (depth) and 4 (nothing) do not.
    const Case cases[] = {
        {1, ""},
        {2, ""},
        {3, "A OnMouseEnter, A OnMouseHover, A OnMouseEnter, A OnMouseHover"},
        {4, "A OnMouseEnter, A OnMouseHover, A OnMouseEnter, A OnMouseHover"},
    };
    for (const Case& c : cases)
    {
        s_Cameras.clear();
        Frame();
        StandInCamera& first = NewCamera();
        first.hit3D = a;
        first.hit2D = a;
        NewCamera().clearFlags = c.laterClearFlags;
        EXPECT_EQ(Frame(), c.expected) << c.laterClearFlags;
    }
}

TEST_F(SendMouseEventsTest, GUIElementsAreHitWithoutAnEventMaskUntilALaterCamerasLayerMisses)
{
    ScriptingObjectPtr g = NewTarget("G");
    StandInCamera& first = NewCamera();
    first.eventMask = 0;
    AddLayer(first.wrapper, MouseRect{0.0f, 0.0f, 100.0f, 100.0f}, g);
    EXPECT_EQ(Frame(50.0f, 50.0f), "G OnMouseEnter, G OnMouseHover");
    EXPECT_EQ(s_Cameras[0].casts, 0);
    EXPECT_EQ(Frame(150.0f, 50.0f), "G OnMouseExit");
    EXPECT_EQ(Frame(50.0f, 50.0f), "G OnMouseEnter, G OnMouseHover");

    // A later camera without a layer leaves the element's hit alone; one whose layer misses clears it.
    NewCamera();
    EXPECT_EQ(Frame(50.0f, 50.0f), "G OnMouseHover");
    AddLayer(s_Cameras[1].wrapper, MouseRect{200.0f, 200.0f, 10.0f, 10.0f}, NewTarget("H"));
    EXPECT_EQ(Frame(50.0f, 50.0f), "G OnMouseExit");
}

TEST_F(SendMouseEventsTest, AFailingReceiverIsLoggedAndTheMessagesGoOn)
{
    // The failing script comes first on the game object, the recording one after it.
    MonoBehaviour* thrower = NewBehaviour(ThrowingReceiverClass());
    GameObject& gameObject = thrower->GetGameObject();
    gameObject.SetName("T");
    MonoBehaviour* receiver = static_cast<MonoBehaviour*>(Object::Produce(MonoBehaviour::GetClassTypeRecord(),
                                                                          MonoBehaviour::GetClassTypeRecord(), 0,
                                                                          kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(receiver);
    receiver->SetScriptFromClass(MouseClasses().receiver, nullptr);
    receiver->AwakeAfterLoad(0);
    NewCamera().hit3D = KeepAlive(CreateScriptingWrapperForObject(MouseClasses().gameObject, &gameObject));
    s_ButtonWentDown = s_ButtonHeld = true;
    ScopedLogCapture log;
    EXPECT_EQ(Frame(), "T OnMousePress, T OnMouseEnter, T OnMouseHover");
    // One report, with the failing script as its context (the text needs the engine's stack-trace
    // class, which this test's images lack).
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].instanceID, thrower->GetInstanceID());
}

TEST_F(SendMouseEventsTest, MessagesNeedALiveActiveGameObject)
{
    // A hit without a target cannot send.
    KestromClass* mouseEvents =
        RuntimeClassFromName(KestromFindImage(kSendMouseEventsImage), "OrvixEngine", "SendMouseEvents");
    ASSERT_NE(mouseEvents, nullptr);
    ASSERT_EQ(mouseEvents->nestedTypes.size(), 2u);
    ScriptingMethodPtr send = FindScriptingMethod(mouseEvents->nestedTypes[0], "SendMessage", 1);
    ASSERT_NE(send, nullptr);
    MouseHitInfo empty = {};
    void* arguments[] = {RuntimeStringNew("OnMousePress")};
    KestromObject* exception = nullptr;
    RuntimeInvokeMethod(send, &empty, arguments, &exception);
    EXPECT_STREQ(ExceptionClassName(exception), "NullReferenceException");

    // The game object's message call: an inactive game object hears nothing, a destroyed one raises.
    ScriptingObjectPtr a = NewTarget("A");
    GameObject* gameObject = static_cast<GameObject*>(GetCachedPtrFromScriptingObject(a));
    ScriptingStringPtr name = RuntimeStringNew("OnMouseEnter");
    GameObject_CUSTOM_SendMessage(a, name, nullptr, 1);
    EXPECT_EQ(s_Messages, std::vector<std::string>{"A OnMouseEnter"});
    gameObject->SetActive(false);
    GameObject_CUSTOM_SendMessage(a, name, nullptr, 1);
    EXPECT_EQ(s_Messages.size(), 1u);
    DestroyObjectImmediate(gameObject, false);
    for (ScriptingObjectPtr target : {a, static_cast<ScriptingObjectPtr>(nullptr)})
    {
        const char* raised = "none";
        try
        {
            GameObject_CUSTOM_SendMessage(target, name, nullptr, 1);
        }
        catch (const KestromException& thrown)
        {
            raised = ExceptionClassName(thrown.GetObject());
        }
        EXPECT_STREQ(raised, "NullReferenceException");
    }
}

TEST(MousePickDistance, IsTheClipRangeOverTheDirectionsDepthOrInfinite)
{
    struct Case
    {
        float nearClip, farClip, dz, expected;
    };
    const float infinity = std::numeric_limits<float>::infinity();
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {0.3f, 1000.0f, 1.0f, 999.7f},
        {1.0f, 11.0f, -2.0f, 5.0f},
        {1.0f, 11.0f, 0.0f, infinity},
        {1.0f, 11.0f, -0.0f, infinity},
        // Within 8 times the smallest positive float of 0 counts as 0; just beyond it does not.
        {1.0f, 11.0f, 7.0f * tiny, infinity},
        {0.0f, 1e-30f, 9.0f * tiny, 1e-30f / (9.0f * tiny)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MousePickDistance(c.nearClip, c.farClip, c.dz), c.expected) << c.dz;
}
} // namespace
