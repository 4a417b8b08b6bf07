// Module interface slots, the module messages, the box overlap helper, the module callback
// registry's one-time registration with the installed modules' steps, and modules' loop steps.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Memory/TestSupport/MemoryTestSupport.h"
#include "Runtime/Core/Modules/EngineModule.h"
#include "Runtime/Objects/Messages/MessageDescriptor.h"
#include "Runtime/Objects/Types/PseudoTypes.h"
#include "Runtime/Player/Modules/BoxesOverlap.h"
#include "Runtime/Player/Modules/ModuleCallbacks.h"
#include "Runtime/Player/Modules/ModuleInterfaceSlots.h"
#include "Runtime/Player/Modules/ModuleLoopSteps.h"
#include "Runtime/Player/Modules/PhysicsMessages.h"
#include "Runtime/Player/PlayerLoop/PlayerLoop.h"

namespace
{
// Checks one slot through its accessor pair: null, then the pointer set, then null again. The slot
// must be empty on entry and is left empty for later tests.
template <class Interface> void ExpectSlotFollowsSetter(Interface* (*get)(), void (*set)(Interface*))
{
    EXPECT_EQ(get(), nullptr);
    // The slots' header only forward declares the interfaces, so aligned storage supplies a
    // non-null address instead of an object; it is compared and never dereferenced.
    alignas(16) static char s_Object[16];
    Interface* module = reinterpret_cast<Interface*>(s_Object);
    set(module);
    EXPECT_EQ(get(), module);
    set(nullptr);
    EXPECT_EQ(get(), nullptr);
}

TEST(ModuleInterfaceSlots, EachSlotHoldsWhatItsModuleSetAndIsNullOtherwise)
{
    ExpectSlotFollowsSetter(&GetIAnimation, &SetIAnimation);
    ExpectSlotFollowsSetter(&GetIAnimationStateNetworkProvider, &SetIAnimationStateNetworkProvider);
    ExpectSlotFollowsSetter(&GetIAudio, &SetIAudio);
    ExpectSlotFollowsSetter(&GetICaptureScreenshot, &SetICaptureScreenshot);
    ExpectSlotFollowsSetter(&GetIEnlighten, &SetIEnlighten);
    ExpectSlotFollowsSetter(&GetIIMGUI, &SetIIMGUI);
    ExpectSlotFollowsSetter(&GetIParticleSystem, &SetIParticleSystem);
    ExpectSlotFollowsSetter(&GetIPhysics, &SetIPhysics);
    ExpectSlotFollowsSetter(&GetIPhysics2D, &SetIPhysics2D);
    ExpectSlotFollowsSetter(&GetIRaycast, &SetIRaycast);
    EXPECT_EQ(GetOptionalTimeUpdateOverride(), nullptr);
    EXPECT_EQ(GetOptionalRenderModuleInterface(), nullptr);
}

TEST(PhysicsMessages, NamesFlagsAndParametersAsListed)
{
    struct Case
    {
        const MessageDescriptor* descriptor;
        const char* name;
        int32_t flags;
        // Compared by address, so a row must name the very record the descriptor points to.
        const ObjectTypeInfo* parameter;
    };
    const Case cases[] = {
        {&kAnimatorMoveMessage, "OnAnimatorMove", 13, nullptr},
        {&kAnimatorMoveBuiltinMessage, "OnAnimatorMoveBuiltin", 0, &PseudoTypes::RootMotionData},
        {&kAnimatorIKMessage, "OnAnimatorIK", 13, &PseudoTypes::Int},
        {&kParticleTriggerMessage, "OnParticleTrigger", 1, nullptr},
        {&kTriggerEnterMessage, "OnTriggerEnter", 1, &g_ColliderTypeRecord},
        {&kTriggerExitMessage, "OnTriggerExit", 1, &g_ColliderTypeRecord},
        {&kTriggerStayMessage, "OnTriggerStay", 9, &g_ColliderTypeRecord},
        {&kCollisionEnterMessage, "OnCollisionEnter", 9, &PseudoTypes::Collision},
        {&kCollisionExitMessage, "OnCollisionExit", 9, &PseudoTypes::Collision},
        {&kCollisionStayMessage, "OnCollisionStay", 9, &PseudoTypes::Collision},
        {&kJointBreakMessage, "OnJointBreak", 1, &PseudoTypes::Float},
        {&kDidVelocityChangeMessage, "OnDidVelocityChange", 12, &PseudoTypes::Vector3f},
    };
    for (const Case& c : cases)
    {
        EXPECT_STREQ(c.descriptor->messageName, c.name);
        EXPECT_EQ(c.descriptor->options, c.flags) << c.name;
        EXPECT_EQ(c.descriptor->parameterType, c.parameter) << c.name;
        EXPECT_EQ(c.descriptor->scriptParameterName, nullptr) << c.name;
    }
    // Kept out of the table because only the presence of a parameter record is checked here, not
    // which one it is.
    EXPECT_STREQ(kParticleCollisionMessage.messageName, "OnParticleCollision");
    EXPECT_NE(kParticleCollisionMessage.parameterType, nullptr);
    // The triggers' collider class is a class no part of this system registers: its record keeps
    // the never-registered values, as the message table lists it.
    EXPECT_STREQ(g_ColliderTypeRecord.className, "[UNREGISTERED]");
    EXPECT_EQ(g_ColliderTypeRecord.classID, -1);
    EXPECT_FALSE(g_ColliderTypeRecord.IsRegisteredAndNumbered());
}

// Four boxes with centres at x = 0, 10, 20 and 30 and half-extents of 1, so they span -1..1,
// 9..11, 19..21 and 29..31 on x, with gaps 8 wide between them.
FourBoxes UnitBoxesAlongX()
{
    // Zeroing first puts the y and z centres at 0, which the loop does not set.
    FourBoxes four = {};
    for (int lane = 0; lane < 4; ++lane)
    {
        four.centerX[lane] = 10.0f * static_cast<float>(lane);
        four.extentX[lane] = four.extentY[lane] = four.extentZ[lane] = 1.0f;
    }
    return four;
}

TEST(BoxesOverlapAny, TouchingCountsAndAnyGapSeparates)
{
    const FourBoxes four = UnitBoxesAlongX();
    struct Case
    {
        const char* what;
        // Six floats a box: the centre's x, y and z, then the three half-extents.
        std::vector<float> boxes;
        bool expected;
    };
    // Boxes meet when, on all three axes, the centres are no further apart than the half-extents
    // added. At x = 12 the distance to the second box is 2 = 1 + 1, which counts as touching;
    // 2.0001 on y exceeds 2 and separates boxes that coincide on x and z. At x = 5 both neighbours
    // are 5 away. In the two-box row only the second box touches (32 - 30 = 2), so the search must
    // go on past a miss.
    const Case cases[] = {
        {"empty list", {}, false},
        {"inside the third box", {20.5f, 0.5f, -0.5f, 0.1f, 0.1f, 0.1f}, true},
        {"touching the second box on x", {12.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, true},
        {"touching on z", {30.0f, 0.0f, 2.0f, 1.0f, 1.0f, 1.0f}, true},
        {"gap of 0.0001 on y", {0.0f, 2.0001f, 0.0f, 1.0f, 1.0f, 1.0f}, false},
        {"far, then touching the last", {100.0f, 0, 0, 1, 1, 1, 32.0f, 0, 0, 1, 1, 1}, true},
        {"between the boxes", {5.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}, false},
    };
    // The count is the number of floats divided by six, so the empty list passes 0 along with a
    // data pointer that may be null.
    for (const Case& c : cases)
        EXPECT_EQ(BoxesOverlapAny(four, c.boxes.data(), static_cast<int32_t>(c.boxes.size() / 6)), c.expected)
            << c.what;
}

// The journal of steps in the order they ran. It is global because the callbacks capture nothing,
// and it holds string literals, so the pointers stay valid.
std::vector<const char*> s_Calls;
// Plays the linked modules' registration: it records itself at once, while the callbacks it adds
// record themselves only when their own list is run.
void RegisterTestModule()
{
    s_Calls.push_back("register");
    GetModuleCallbacks().initialize.Register([] { s_Calls.push_back("initialize"); });
    GetModuleCallbacks().cleanup.Register([] { s_Calls.push_back("cleanup"); });
    // Added while the modules register, so it shows up in the journal only if the runtime
    // initialisers run after this function.
    RegisterRuntimeInitializeAndCleanup::Register([](void*) { s_Calls.push_back("runtime initializer"); }, nullptr, 0,
                                                  nullptr);
}

class ModuleCallbacksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Calls.clear();
        // A registry left from earlier would keep its registered flag and make RegisterModulesOnce
        // do nothing; after this, the next use creates a new one.
        FreeModuleCallbacks();
        m_Previous = SetStaticallyLinkedModulesRegistration(&RegisterTestModule);
    }
    void TearDown() override
    {
        SetStaticallyLinkedModulesRegistration(m_Previous);
        FreeModuleCallbacks();
    }
    // As a member it is constructed before SetUp and destroyed after TearDown, so it spans both.
    RuntimeInitializeTestScope m_RuntimeScope;
    StaticModuleRegistration m_Previous = nullptr;
};

// Registers twice and expects each entry once. "initialize" is absent because registering only
// fills that list; running it is a separate step.
TEST_F(ModuleCallbacksTest, RegistersOnceThenRunsTheRuntimeInitializersAndTheAfterList)
{
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    // Must be added before RegisterModulesOnce, which runs this list itself as its last step.
    callbacks.afterRegistration.Register([] { s_Calls.push_back("after registration"); });
    RegisterModulesOnce(callbacks);
    RegisterModulesOnce(callbacks);
    const std::vector<const char*> expected = {"register", "runtime initializer", "after registration"};
    ASSERT_EQ(s_Calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(s_Calls[i], expected[i]);
    EXPECT_TRUE(callbacks.registered);
    // A second pass through RegisterTestModule would have made this 2.
    EXPECT_EQ(callbacks.initialize.GetNumRegistered(), 1u);
}

TEST_F(ModuleCallbacksTest, CleanupWithoutAStartStillRegistersThenCleansUp)
{
    // The engine cleanup's order: register (only matters when start-up failed before it), then clean up.
    RegisterModulesOnce(GetModuleCallbacks());
    GetModuleCallbacks().cleanup.Invoke();
    // The entries are "register", "runtime initializer" and "cleanup"; the initialize list was
    // never run, so cleanup sits at index 2.
    ASSERT_EQ(s_Calls.size(), 3u);
    EXPECT_STREQ(s_Calls[0], "register");
    EXPECT_STREQ(s_Calls[2], "cleanup");
}
} // namespace

namespace
{
// The installed modules' steps reach the engine's module lists: registration steps at once (after
// the statically linked registration), start-up steps in order, shutdown steps in reverse.
void InstalledModule(ModuleRegistrar& registrar)
{
    registrar.AddRegistrationStep([] { s_Calls.push_back("module registration"); });
    registrar.AddStartupStep([] { s_Calls.push_back("first start-up"); });
    registrar.AddStartupStep([] { s_Calls.push_back("second start-up"); });
    registrar.AddShutdownStep([] { s_Calls.push_back("first shutdown"); });
    registrar.AddShutdownStep([] { s_Calls.push_back("second shutdown"); });
}
const EngineModule kInstalledModules[] = {{"Test", &InstalledModule}};

TEST_F(ModuleCallbacksTest, InstalledModulesStepsJoinTheEngineLists)
{
    ModuleHost host;
    // Has to precede RegisterModulesOnce, which takes up the installed modules' steps a single
    // time per registry.
    host.Install(EngineModuleList{kInstalledModules, 1});
    ModuleCallbacks& callbacks = GetModuleCallbacks();
    RegisterModulesOnce(callbacks);
    callbacks.initialize.Invoke();
    callbacks.cleanup.Invoke();
    // One row for each phase: registering, initialize, cleanup. In each, the linked module's entry
    // comes before the installed module's steps, and the two shutdown steps run last-added first.
    const std::vector<const char*> expected = {"register",   "module registration", "runtime initializer",
                                               "initialize", "first start-up",      "second start-up",
                                               "cleanup",    "second shutdown",     "first shutdown"};
    ASSERT_EQ(s_Calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_STREQ(s_Calls[i], expected[i]) << i;
}

// The frame's step table empty, and the log recorded.
class ModuleLoopStepTest : public ::testing::Test
{
protected:
    // The step table is shared by the whole process, so it is emptied on both sides of a test.
    void SetUp() override { ResetPlayerLoopCallbacks(); }
    void TearDown() override { ResetPlayerLoopCallbacks(); }

    // The last message logged, "" when none.
    std::string LastLogged() const { return m_Log.Entries().empty() ? "" : m_Log.Entries().back().message; }

    LogRecorder m_Log;
};

// Neither step is run; the test only compares their addresses.
void StepOne() {}
void StepTwo() {}

TEST_F(ModuleLoopStepTest, ASlotHasOneOwnerAndComesBackEmpty)
{
    PlayerLoopFunction* steps = GetPlayerLoopCallbacks().steps;
    {
        // The inner scope ends the host's life before the last check, since its destruction is
        // what empties the slot.
        ModuleHost host;
        EXPECT_TRUE(InstallLoopStep(host, 31, &StepOne));
        EXPECT_EQ(steps[31], &StepOne);
        // The same step again is no clash; another step in a held slot is refused and named.
        EXPECT_TRUE(InstallLoopStep(host, 31, &StepOne));
        EXPECT_TRUE(m_Log.Entries().empty());
        struct Case
        {
            int32_t slot;
            const char* says;
        };
        // One slot already held, then the nearest invalid values on either side of the range 0 to
        // 116. The texts differ, so each row also shows which check refused it.
        const Case refused[] = {
            {31, "loop step slot 31, which another step holds"},
            {kPlayerLoopStepSlotCount, "loop step slot 117, which does not exist"},
            {-1, "loop step slot -1, which does not exist"},
        };
        for (const Case& c : refused)
        {
            EXPECT_FALSE(InstallLoopStep(host, c.slot, &StepTwo)) << c.slot;
            EXPECT_NE(LastLogged().find(c.says), std::string::npos) << LastLogged();
        }
        // The refused calls passed StepTwo, and the first holder must still be in place.
        EXPECT_EQ(steps[31], &StepOne);
    }
    EXPECT_EQ(steps[31], nullptr);
}
} // namespace
