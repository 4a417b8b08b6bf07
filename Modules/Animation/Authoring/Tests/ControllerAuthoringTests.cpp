// Authored controllers compiled into constants: the records and names they produce, what a fresh
// memory of them holds, their stored form read back, and the authoring faults refused.
#include "Modules/Animation/Authoring/ControllerAuthoring.h"
#include "Modules/Animation/Motivra/Controller/ControllerMemory.h"
#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerConstantExercise.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

using namespace motivra;

// The table holds pairs of hash and text, and both must match: a right name stored under a wrong
// hash counts as missing.
bool Named(const CompiledController& compiled, const std::string& name)
{
    return std::find(compiled.names.begin(), compiled.names.end(), std::make_pair(ControllerNameHash(name), name)) !=
           compiled.names.end();
}

TEST(ControllerAuthoring, CompilesParametersLayersStatesAndTransitions)
{
    CompiledController compiled;
    std::string error;
    // Compilation must succeed before anything else is read, since the constant is null after a
    // refusal.
    ASSERT_TRUE(CompileController(LocomotionExampleController(), compiled, &error)) << error;
    const ControllerConstant& constant = *compiled.constant;
    ASSERT_EQ(constant.m_Values->m_Count, 3u);
    EXPECT_EQ(constant.m_Values->m_ValueArray[1].m_ID, ControllerNameHash("Jump"));
    EXPECT_EQ(constant.m_Values->m_ValueArray[1].m_Type, uint32_t(kTriggerType));
    // Defaults are kept in one array per kind, so the float and the int both sit at index 0
    // although they are different parameters. The trigger takes the single bool slot.
    EXPECT_EQ(constant.m_DefaultValues->m_FloatValues[0], 0.5f);
    EXPECT_EQ(constant.m_DefaultValues->m_IntValues[0], 2);
    ASSERT_EQ(constant.m_DefaultValues->m_BoolCount, 1u);
    ASSERT_EQ(constant.m_LayerCount, 1u);
    EXPECT_EQ(constant.m_LayerArray[0]->m_DefaultWeight, 0.75f);

    ASSERT_EQ(constant.m_StateMachineCount, 1u);
    const StateMachineConstant& machine = *constant.m_StateMachineArray[0];
    ASSERT_EQ(machine.m_StateCount, 2u);
    // The default state is kept as an index into the state array, and here it is not the first
    // state, so a default merely left at 0 would be noticed.
    EXPECT_EQ(machine.m_DefaultState, 1u);
    const StateConstant& idle = *machine.m_StateConstantArray[0];
    // A state has two hashes, one of its bare name and one of its path with the machine's name in
    // front. Looking a state up by the wrong one would not find it.
    EXPECT_EQ(idle.m_NameID, ControllerNameHash("Idle"));
    EXPECT_EQ(idle.m_PathID, ControllerNameHash("Base.Idle"));
    EXPECT_TRUE(idle.m_Loop);
    ASSERT_EQ(idle.m_TransitionCount, 1u);
    const TransitionConstant& toMove = *idle.m_TransitionConstantArray[0];
    EXPECT_EQ(toMove.m_DestinationState, 1u);
    EXPECT_EQ(toMove.m_TransitionDuration, 0.25f);
    EXPECT_EQ(toMove.m_ConditionConstantArray[0]->m_ConditionMode, uint32_t(kConditionGreater));
    EXPECT_EQ(toMove.m_ConditionConstantArray[0]->m_EventThreshold, 0.1f);
    // The tree is flattened into one array: node 0 is the blend itself and holds the parameter and
    // the thresholds, and the other two are its children. The last child plays clip 2.
    const BlendTreeConstant& blend = *machine.m_StateConstantArray[1]->m_BlendTreeConstantArray[0];
    ASSERT_EQ(blend.m_NodeCount, 3u);
    EXPECT_EQ(blend.m_NodeArray[0]->m_BlendEventID, ControllerNameHash("Speed"));
    EXPECT_EQ(blend.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdArray[1], 1.0f);
    EXPECT_EQ(blend.m_NodeArray[2]->m_ClipID, 2u);
    EXPECT_EQ(machine.m_StateConstantArray[1]->m_TransitionConstantArray[0]->m_DestinationState,
              kSelectorStateEncoding);
    // Destinations at or above the selector encoding mean selectors, counted from that base. The
    // base value itself is selector 0, whose own transition leads on to state 0.
    ASSERT_EQ(machine.m_SelectorStateCount, 1u);
    EXPECT_FALSE(machine.m_SelectorStateConstantArray[0]->m_IsEntry);
    EXPECT_EQ(machine.m_SelectorStateConstantArray[0]->m_TransitionConstantArray[0]->m_Destination, 0u);

    // The names cover parameters, a bare state name, a state path and a selector path, so each
    // kind of hash can be turned back into text.
    for (const char* name : {"Speed", "Jump", "Mode", "Idle", "Base.Move", "Base.Out"})
        EXPECT_TRUE(Named(compiled, name)) << name;

    // A fresh memory starts in the default state at the defaults.
    memory::ChainedAllocator arena(kMemTempAlloc);
    ControllerMemory* memory = CreateControllerMemory(constant, arena);
    ASSERT_NE(memory, nullptr);
    // Index 1 and weight 0.75 both differ from zero, so memory that was only cleared would fail
    // here.
    EXPECT_EQ(memory->m_StateMachineMemory[0]->m_CurrentStateIndex, 1u);
    EXPECT_EQ(memory->m_LayerWeights[0], 0.75f);

    // The stored form reads back and is accepted by the readers the fuzz target exercises.
    dynamic_array<uint8_t> stored = motivra::testing::WriteControllerConstant(*compiled.constant, arena);
    for (uint8_t reader : {0, 1})
    {
        dynamic_array<uint8_t> input(kMemTempAlloc);
        // The first input byte picks the reader and the stored constant follows it, so the same
        // bytes are tried with both readers.
        input.push_back(reader);
        input.insert(input.end(), stored.begin(), stored.end());
        EXPECT_TRUE(motivra::testing::ExerciseStoredControllerConstant(input.data(), input.size())) << int(reader);
    }
}

// An authored layer has no avatar mask: its body mask names every human part, so a human layer
// blends its whole pose (an all-zero mask would leave every part to the layers below).
TEST(ControllerAuthoring, LayersBlendEveryHumanPart)
{
    CompiledController compiled;
    std::string error;
    ASSERT_TRUE(CompileController(LocomotionExampleController(), compiled, &error)) << error;
    // Without this check a controller with no layers would pass, because the loop below would
    // never run.
    ASSERT_GT(compiled.constant->m_LayerCount, 0u);
    for (uint32_t l = 0; l < compiled.constant->m_LayerCount; ++l)
    {
        const motivra::human::HumanPoseMask& mask = compiled.constant->m_LayerArray[l]->m_BodyMask;
        // The translation bits come last in the mask, so their first bit plus their count is the
        // number of bits to test.
        for (uint32_t bit = 0; bit < motivra::human::kMaskFirstTranslationBit + motivra::human::kTranslationDoFCount;
             ++bit)
            EXPECT_TRUE(mask.Test(bit)) << "layer " << l << " bit " << bit;
    }
}

TEST(ControllerAuthoring, RefusesWhatIsNotThere)
{
    // Each entry damages one thing in an example that compiles when untouched, so a refusal can
    // only come from that fault. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    const struct
    {
        const char* fault;
        void (*spoil)(AuthoredController&);
    } faults[] = {
        {"unknown parameter in a condition",
         [](AuthoredController& c) { c.stateMachines[0].states[0].transitions[0].conditions[0].parameter = "Run"; }},
        {"unknown destination",
         [](AuthoredController& c) { c.stateMachines[0].states[1].transitions[0].destination = "Nowhere"; }},
        {"selector as the default state", [](AuthoredController& c) { c.stateMachines[0].defaultState = "Out"; }},
        {"clip beyond the count", [](AuthoredController& c) { c.stateMachines[0].states[0].clip = 3; }},
        {"blend by a trigger", [](AuthoredController& c) { c.stateMachines[0].states[1].blendParameter = "Jump"; }},
        {"thresholds out of order",
         [](AuthoredController& c) { c.stateMachines[0].states[1].children[1].threshold = -1.0f; }},
        {"layer beyond the machines", [](AuthoredController& c) { c.layers[0].stateMachine = 1; }},
        {"parameter twice",
         [](AuthoredController& c) {
             // The repeated parameter has the same type as the first one, so it is the name alone
             // that is refused.
             c.parameters.push_back({"Speed", kFloatType, 0.0f});
         }},
        {"machine without states",
         [](AuthoredController& c) {
             // The added machine has index 1 and the example's only layer uses machine 0, so a
             // machine is checked even when no layer refers to it.
             c.stateMachines.push_back({"Empty", {}, {}, {}, ""});
         }},
    };
    for (const auto& fault : faults)
    {
        // A new example and a new result are made for each fault, so no earlier damage or output
        // carries over.
        AuthoredController controller = LocomotionExampleController();
        fault.spoil(controller);
        CompiledController compiled;
        std::string error;
        EXPECT_FALSE(CompileController(controller, compiled, &error)) << fault.fault;
        EXPECT_FALSE(error.empty()) << fault.fault;
        // A refusal must leave no half-built constant behind.
        EXPECT_EQ(compiled.constant, nullptr) << fault.fault;
    }
}

} // namespace
