/*
 * Assembles a complete controller record graph by hand, with all of its records and arrays taken
 * from one arena. Each record is created with its defaults, its arrays are sized before their
 * slots are filled, and it is linked to its owner through an offset pointer. Parameters are tied
 * to the blend tree and the transition condition by ID, while nodes, states and the selector are
 * reached by index, so reordering an array means changing the indices that refer to it.
 */
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"

namespace motivra::testing
{

namespace
{

BlendTreeConstant* LeafTree(uint32_t clip, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = NewBlobRecord<BlendTreeConstant>(allocator);
    NewBlobRecordArray(tree->m_NodeCount, tree->m_NodeArray, 1, allocator)[0]->m_ClipID = clip;
    return tree;
}

// Gives the state a single tree and a single index entry; that entry, 0, names the tree's slot in
// the array.
void OneTree(StateConstant& state, BlendTreeConstant* tree, memory::Allocator& allocator)
{
    OffsetPtrArrayResize(state.m_BlendTreeCount, state.m_BlendTreeConstantArray, 1u, &allocator);
    state.m_BlendTreeConstantArray[0].Set(tree);
    OffsetPtrArrayResize(state.m_BlendTreeIndexCount, state.m_BlendTreeConstantIndexArray, 1u, &allocator);
    state.m_BlendTreeConstantIndexArray[0] = 0;
}

} // namespace

ControllerConstant* BuildFixtureController(memory::ChainedAllocator& allocator)
{
    ControllerConstant* constant = NewBlobRecord<ControllerConstant>(allocator);

    ValueArrayConstant* values = NewBlobRecord<ValueArrayConstant>(allocator);
    OffsetPtrArrayResize(values->m_Count, values->m_ValueArray, 3u, &allocator);
    // Each parameter is the first of its kind, hence index 0 in all three. The defaults below
    // match with one float, one int and one bool, the trigger taking the bool slot.
    values->m_ValueArray[0] = ValueConstant{kFixtureSpeedID, kFloatType, 0};
    values->m_ValueArray[1] = ValueConstant{kFixtureModeID, kInt32Type, 0};
    values->m_ValueArray[2] = ValueConstant{kFixtureJumpID, kTriggerType, 0};
    constant->m_Values.Set(values);
    ValueArray* defaults = NewBlobRecord<ValueArray>(allocator);
    OffsetPtrArrayResize(defaults->m_FloatCount, defaults->m_FloatValues, 1u, &allocator);
    defaults->m_FloatValues[0] = 0.5f;
    OffsetPtrArrayResize(defaults->m_IntCount, defaults->m_IntValues, 1u, &allocator);
    OffsetPtrArrayResize(defaults->m_BoolCount, defaults->m_BoolValues, 1u, &allocator);
    constant->m_DefaultValues.Set(defaults);

    NewBlobRecordArray(constant->m_LayerCount, constant->m_LayerArray, 1, allocator)[0]->m_DefaultWeight = 0.75f;
    StateMachineConstant& machine =
        *NewBlobRecordArray(constant->m_StateMachineCount, constant->m_StateMachineArray, 1, allocator)[0];
    // Has to agree with the single index entry OneTree gives each state.
    machine.m_MotionSetCount = 1;

    OffsetPtr<StateConstant>* states =
        NewBlobRecordArray(machine.m_StateCount, machine.m_StateConstantArray, 2, allocator);
    BlendTreeConstant* blend = NewBlobRecord<BlendTreeConstant>(allocator);
    OffsetPtr<BlendTreeNodeConstant>* nodes = NewBlobRecordArray(blend->m_NodeCount, blend->m_NodeArray, 3, allocator);
    BlendTreeNodeConstant& root = *nodes[0];
    root.m_BlendEventID = kFixtureSpeedID;
    OffsetPtrArrayResize(root.m_ChildCount, root.m_ChildIndices, 2u, &allocator);
    // Child indices are positions in this tree's node array, where the root is 0 and the two
    // leaves are 1 and 2.
    root.m_ChildIndices[0] = 1;
    root.m_ChildIndices[1] = 2;
    Blend1dDataConstant* data = NewBlobRecord<Blend1dDataConstant>(allocator);
    OffsetPtrArrayResize(data->m_ChildCount, data->m_ChildThresholdArray, 2u, &allocator);
    // Only the second threshold is written; the first stays as the resize leaves it. The default
    // Speed of 0.5 lies midway between thresholds 0 and 1.
    data->m_ChildThresholdArray[1] = 1.0f;
    root.m_Blend1dData.Set(data);
    nodes[1]->m_ClipID = 0;
    nodes[2]->m_ClipID = 1;
    OneTree(*states[0], blend, allocator);
    OneTree(*states[1], LeafTree(2, allocator), allocator);
    states[0]->m_NameID = 100;
    states[0]->m_PathID = 200;
    states[0]->m_FullPathID = 300;
    states[1]->m_NameID = 101;
    states[1]->m_PathID = 201;
    states[1]->m_FullPathID = 301;

    TransitionConstant& jump =
        *NewBlobRecordArray(states[0]->m_TransitionCount, states[0]->m_TransitionConstantArray, 1, allocator)[0];
    // The encoding value with nothing added refers to selector 0, the only one in this machine,
    // and not to a plain state.
    jump.m_DestinationState = kSelectorStateEncoding;
    ConditionConstant& condition =
        *NewBlobRecordArray(jump.m_ConditionCount, jump.m_ConditionConstantArray, 1, allocator)[0];
    condition.m_ConditionMode = kConditionIf;
    condition.m_EventID = kFixtureJumpID;

    SelectorStateConstant& selector =
        *NewBlobRecordArray(machine.m_SelectorStateCount, machine.m_SelectorStateConstantArray, 1, allocator)[0];
    selector.m_IsEntry = true;
    // No condition is added to this transition, so Jump on the first transition is the only test
    // on the way to state 1.
    NewBlobRecordArray(selector.m_TransitionCount, selector.m_TransitionConstantArray, 1, allocator)[0]->m_Destination =
        1;
    return constant;
}

} // namespace motivra::testing
