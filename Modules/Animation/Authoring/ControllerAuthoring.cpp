/*
 * Turns an authored controller, whose parts refer to one another by name, into a constant whose
 * parts refer to one another by index and name hash. CompileController gives the result a fresh
 * arena and runs a Compiler over it; the records are allocated there, so the constant lives as
 * long as that arena. Parameters are compiled before the state machines, because conditions and
 * blend trees look them up. A failure at any depth passes a reason up and the half-built result is
 * dropped. The last two functions build small sample controllers as input.
 */
#include "Modules/Animation/Authoring/ControllerAuthoring.h"

#include "Modules/Animation/Motivra/Human/HumanPose.h"
#include "Modules/Animation/Motivra/TestSupport/ControllerFixture.h"
#include "Runtime/Core/Hashing/CRC32.h"

#include <map>

using namespace motivra;
using motivra::testing::NewBlobRecord;
using motivra::testing::NewBlobRecordArray;

// Hashes the raw characters without a terminator, so case matters, and an empty name is hashed
// like any other.
uint32_t ControllerNameHash(const std::string& name)
{
    return ComputeCRC32(name.data(), name.size());
}

namespace
{

class Compiler
{
public:
    // The arena is dereferenced here, so the result must already own one.
    Compiler(const AuthoredController& authored, CompiledController& compiled)
        : m_Authored(authored), m_Compiled(compiled), m_Arena(*compiled.arena)
    {
    }

    // Builds the constant in the arena and publishes it in the result only after validation. Until
    // then a failure can leave partly filled records behind, which the caller discards with the
    // arena.
    bool Run(std::string& error)
    {
        ControllerConstant* constant = NewBlobRecord<ControllerConstant>(m_Arena);
        // Must come before the machines: it fills m_Parameters, which Conditions and Motion
        // search.
        if (!Parameters(*constant, error))
            return false;
        OffsetPtr<LayerConstant>* layers = NewBlobRecordArray(constant->m_LayerCount, constant->m_LayerArray,
                                                              uint32_t(m_Authored.layers.size()), m_Arena);
        for (size_t i = 0; i < m_Authored.layers.size(); ++i)
        {
            const AuthoredLayer& layer = m_Authored.layers[i];
            // The index is compared with the authored list, since the compiled machines are not
            // made until after the layers.
            if (layer.stateMachine >= m_Authored.stateMachines.size())
                return Fail(error, "layer \"" + layer.name + "\" plays a state machine that is not there");
            layers[i]->m_StateMachineIndex = layer.stateMachine;
            layers[i]->m_DefaultWeight = layer.weight;
            layers[i]->m_LayerBlendingMode = layer.blendingMode;
            layers[i]->m_Binding = Hash(layer.name);
            // A layer without an avatar mask blends every human part; an all-zero mask blends none.
            layers[i]->m_BodyMask = human::FullHumanPoseMask();
        }
        OffsetPtr<StateMachineConstant>* machines =
            NewBlobRecordArray(constant->m_StateMachineCount, constant->m_StateMachineArray,
                               uint32_t(m_Authored.stateMachines.size()), m_Arena);
        for (size_t i = 0; i < m_Authored.stateMachines.size(); ++i)
            if (!Machine(m_Authored.stateMachines[i], *machines[i], error))
                return false;
        // A last check over the finished constant as a whole, given the clip count because the
        // blend tree leaves hold clip indices.
        if (!ValidateControllerConstant(*constant, m_Authored.clipCount))
            return Fail(error, "the compiled controller does not pass validation");
        m_Compiled.constant = constant;
        return true;
    }

private:
    static bool Fail(std::string& error, const std::string& message)
    {
        error = message;
        return false;
    }

    // Hashing also records the name, so a name used by any record can be found again from its
    // hash. A name used twice is listed once, in order of first use. If two different names share
    // a hash, the first keeps the entry.
    uint32_t Hash(const std::string& name)
    {
        const uint32_t hash = ControllerNameHash(name);
        if (m_Named.emplace(hash, name).second)
            m_Compiled.names.emplace_back(hash, name);
        return hash;
    }

    // Works in two passes: the first gives each parameter its kind and index and counts the kinds,
    // the second fills default arrays whose sizes are those counts.
    bool Parameters(ControllerConstant& constant, std::string& error)
    {
        ValueArrayConstant* values = NewBlobRecord<ValueArrayConstant>(m_Arena);
        OffsetPtrArrayResize(values->m_Count, values->m_ValueArray, uint32_t(m_Authored.parameters.size()), &m_Arena);
        uint32_t floats = 0, ints = 0, bools = 0;
        for (size_t i = 0; i < m_Authored.parameters.size(); ++i)
        {
            const AuthoredParameter& parameter = m_Authored.parameters[i];
            // Indices run separately per kind, and triggers share the bool counter. A float, a
            // bool, a second float and a trigger get the indices 0, 0, 1 and 1.
            uint32_t* counter = parameter.type == kFloatType                                    ? &floats
                                : parameter.type == kInt32Type                                  ? &ints
                                : parameter.type == kBoolType || parameter.type == kTriggerType ? &bools
                                                                                                : nullptr;
            if (counter == nullptr)
                return Fail(error, "parameter \"" + parameter.name + "\" has a kind a controller does not hold");
            if (m_Parameters.count(parameter.name) != 0)
                return Fail(error, "parameter \"" + parameter.name + "\" is declared twice");
            // The counter is read and then advanced, so the value is the parameter's slot in the
            // default array of its kind.
            values->m_ValueArray[i] = ValueConstant{Hash(parameter.name), parameter.type, (*counter)++};
            m_Parameters[parameter.name] = parameter.type;
        }
        ValueArray* defaults = NewBlobRecord<ValueArray>(m_Arena);
        OffsetPtrArrayResize(defaults->m_FloatCount, defaults->m_FloatValues, floats, &m_Arena);
        OffsetPtrArrayResize(defaults->m_IntCount, defaults->m_IntValues, ints, &m_Arena);
        OffsetPtrArrayResize(defaults->m_BoolCount, defaults->m_BoolValues, bools, &m_Arena);
        for (size_t i = 0; i < m_Authored.parameters.size(); ++i)
        {
            const ValueConstant& value = values->m_ValueArray[i];
            const float initial = m_Authored.parameters[i].defaultValue;
            // An authored default is a float whatever the kind. The conversion to an integer drops
            // the fraction, so 2.9 becomes 2, and a bool or trigger is set by any value other than
            // 0.
            if (value.m_Type == kFloatType)
                defaults->m_FloatValues[value.m_Index] = initial;
            else if (value.m_Type == kInt32Type)
                defaults->m_IntValues[value.m_Index] = int32_t(initial);
            else
                defaults->m_BoolValues[value.m_Index] = initial != 0.0f;
        }
        constant.m_Values.Set(values);
        constant.m_DefaultValues.Set(defaults);
        return true;
    }

    // Compiles the conditions of state, any-state and selector transitions alike. No conditions
    // give a count of 0, and a name that was not declared as a parameter is an error.
    bool Conditions(const std::vector<AuthoredCondition>& authored, uint32_t& count,
                    OffsetPtr<OffsetPtr<ConditionConstant>>& array, std::string& error)
    {
        OffsetPtr<ConditionConstant>* conditions = NewBlobRecordArray(count, array, uint32_t(authored.size()), m_Arena);
        for (size_t i = 0; i < authored.size(); ++i)
        {
            if (m_Parameters.count(authored[i].parameter) == 0)
                return Fail(error, "a condition reads parameter \"" + authored[i].parameter + "\" that is not there");
            conditions[i]->m_ConditionMode = authored[i].mode;
            conditions[i]->m_EventID = Hash(authored[i].parameter);
            // The threshold is stored whatever the mode or the parameter's kind; no check ties the
            // three together here.
            conditions[i]->m_EventThreshold = authored[i].threshold;
        }
        return true;
    }

    // A state's index or a selector's encoded one.
    bool Destination(const AuthoredStateMachine& machine, const std::string& name, uint32_t& destination,
                     std::string& error)
    {
        // States are searched before selectors, so a state hides a selector of the same name, and
        // the first of two equal names wins.
        for (size_t i = 0; i < machine.states.size(); ++i)
            if (machine.states[i].name == name)
                return destination = uint32_t(i), true;
        // The offset keeps selectors apart from states in one number: the second selector becomes
        // kSelectorStateEncoding + 1. The comma expression stores the destination and then returns
        // true.
        for (size_t i = 0; i < machine.selectors.size(); ++i)
            if (machine.selectors[i].name == name)
                return destination = kSelectorStateEncoding + uint32_t(i), true;
        return Fail(error, "a transition of \"" + machine.name + "\" leads to \"" + name + "\" that is not there");
    }

    bool Transitions(const AuthoredStateMachine& machine, const std::vector<AuthoredTransition>& authored,
                     uint32_t& count, OffsetPtr<OffsetPtr<TransitionConstant>>& array, std::string& error)
    {
        OffsetPtr<TransitionConstant>* transitions =
            NewBlobRecordArray(count, array, uint32_t(authored.size()), m_Arena);
        for (size_t i = 0; i < authored.size(); ++i)
        {
            TransitionConstant& transition = *transitions[i];
            const AuthoredTransition& source = authored[i];
            // Destinations are resolved against the authored lists, not the compiled records, so a
            // transition may lead to a state or selector that has not been compiled yet.
            if (!Destination(machine, source.destination, transition.m_DestinationState, error) ||
                !Conditions(source.conditions, transition.m_ConditionCount, transition.m_ConditionConstantArray, error))
                return false;
            transition.m_TransitionDuration = source.duration;
            transition.m_TransitionOffset = source.offset;
            transition.m_HasExitTime = source.hasExitTime;
            transition.m_ExitTime = source.exitTime;
        }
        return true;
    }

    // Gives a state a single blend tree. Without children it is one leaf with the state's clip;
    // with children it is a root at node 0 that blends leaves at nodes 1 and up.
    bool Motion(const AuthoredState& state, StateConstant& constant, std::string& error)
    {
        BlendTreeConstant* tree = NewBlobRecord<BlendTreeConstant>(m_Arena);
        const uint32_t children = uint32_t(state.children.size());
        OffsetPtr<BlendTreeNodeConstant>* nodes =
            NewBlobRecordArray(tree->m_NodeCount, tree->m_NodeArray, 1 + children, m_Arena);
        if (children == 0)
        {
            if (state.clip >= m_Authored.clipCount)
                return Fail(error, "state \"" + state.name + "\" plays a clip that is not there");
            nodes[0]->m_ClipID = state.clip;
        }
        else
        {
            // The blend parameter must exist and be a float; an integer parameter of that name is
            // refused as well.
            const auto parameter = m_Parameters.find(state.blendParameter);
            if (parameter == m_Parameters.end() || parameter->second != kFloatType)
                return Fail(error, "state \"" + state.name + "\" blends by \"" + state.blendParameter +
                                       "\", which is not a float parameter");
            BlendTreeNodeConstant& root = *nodes[0];
            root.m_BlendEventID = Hash(state.blendParameter);
            OffsetPtrArrayResize(root.m_ChildCount, root.m_ChildIndices, children, &m_Arena);
            Blend1dDataConstant* data = NewBlobRecord<Blend1dDataConstant>(m_Arena);
            OffsetPtrArrayResize(data->m_ChildCount, data->m_ChildThresholdArray, children, &m_Arena);
            for (uint32_t i = 0; i < children; ++i)
            {
                if (state.children[i].clip >= m_Authored.clipCount)
                    return Fail(error, "state \"" + state.name + "\" blends a clip that is not there");
                // Thresholds must rise strictly. The negated comparison also refuses equal values
                // and a NaN next to another threshold.
                if (i > 0 && !(state.children[i].threshold > state.children[i - 1].threshold))
                    return Fail(error, "state \"" + state.name + "\" has thresholds not in increasing order");
                // Child i sits at node i + 1, because the root takes node 0. Children with clips 1
                // and 2 give three nodes: the root lists 1 and 2, and those nodes hold clips 1 and
                // 2.
                root.m_ChildIndices[i] = i + 1;
                data->m_ChildThresholdArray[i] = state.children[i].threshold;
                nodes[i + 1]->m_ClipID = state.children[i].clip;
            }
            root.m_Blend1dData.Set(data);
        }
        OffsetPtrArrayResize(constant.m_BlendTreeCount, constant.m_BlendTreeConstantArray, 1u, &m_Arena);
        constant.m_BlendTreeConstantArray[0].Set(tree);
        OffsetPtrArrayResize(constant.m_BlendTreeIndexCount, constant.m_BlendTreeConstantIndexArray, 1u, &m_Arena);
        // The machine has one motion set, so this array has one entry, and it points at the one
        // tree made above.
        constant.m_BlendTreeConstantIndexArray[0] = 0;
        return true;
    }

    bool Machine(const AuthoredStateMachine& authored, StateMachineConstant& machine, std::string& error)
    {
        // Matches the single entry that Motion writes to each state's blend tree index array.
        machine.m_MotionSetCount = 1;
        OffsetPtr<StateConstant>* states = NewBlobRecordArray(machine.m_StateCount, machine.m_StateConstantArray,
                                                              uint32_t(authored.states.size()), m_Arena);
        for (size_t i = 0; i < authored.states.size(); ++i)
        {
            const AuthoredState& state = authored.states[i];
            StateConstant& constant = *states[i];
            constant.m_NameID = Hash(state.name);
            // The path joins machine and state with a dot, as in "Base.Idle". States sit directly
            // in their machine, so the same hash serves as path and full path.
            constant.m_PathID = Hash(authored.name + "." + state.name);
            constant.m_FullPathID = constant.m_PathID;
            constant.m_Speed = state.speed;
            constant.m_Loop = state.loop;
            if (!Motion(state, constant, error) || !Transitions(authored, state.transitions, constant.m_TransitionCount,
                                                                constant.m_TransitionConstantArray, error))
                return false;
        }
        // Any-state transitions use the same compilation as those of a state, so they too may lead
        // to a selector.
        if (!Transitions(authored, authored.anyStateTransitions, machine.m_AnyStateTransitionCount,
                         machine.m_AnyStateTransitionConstantArray, error))
            return false;
        OffsetPtr<SelectorStateConstant>* selectors =
            NewBlobRecordArray(machine.m_SelectorStateCount, machine.m_SelectorStateConstantArray,
                               uint32_t(authored.selectors.size()), m_Arena);
        for (size_t i = 0; i < authored.selectors.size(); ++i)
        {
            const AuthoredSelector& selector = authored.selectors[i];
            selectors[i]->m_IsEntry = selector.entry;
            selectors[i]->m_FullPathID = Hash(authored.name + "." + selector.name);
            OffsetPtr<SelectorTransitionConstant>* transitions =
                NewBlobRecordArray(selectors[i]->m_TransitionCount, selectors[i]->m_TransitionConstantArray,
                                   uint32_t(selector.transitions.size()), m_Arena);
            // A selector's transitions carry just a destination and conditions, so they are
            // compiled here and not through Transitions, which also stores duration, offset and
            // exit time.
            for (size_t t = 0; t < selector.transitions.size(); ++t)
                if (!Destination(authored, selector.transitions[t].destination, transitions[t]->m_Destination, error) ||
                    !Conditions(selector.transitions[t].conditions, transitions[t]->m_ConditionCount,
                                transitions[t]->m_ConditionConstantArray, error))
                    return false;
        }
        if (authored.states.empty())
            return Fail(error, "state machine \"" + authored.name + "\" has no states");
        // The first state is the default when none is named; the check above makes sure that index
        // 0 exists.
        machine.m_DefaultState = 0;
        if (!authored.defaultState.empty())
        {
            uint32_t index = 0;
            // Destination also finds selectors, whose encoded numbers start at
            // kSelectorStateEncoding, so the range test turns those down. Fail replaces the
            // transition message that Destination may have written.
            if (!Destination(authored, authored.defaultState, index, error) || index >= kSelectorStateEncoding)
                return Fail(error, "the default state of \"" + authored.name + "\" is not one of its states");
            machine.m_DefaultState = index;
        }
        return true;
    }

    const AuthoredController& m_Authored;
    CompiledController& m_Compiled;
    memory::ChainedAllocator& m_Arena;
    // Holds the declared parameters: it detects duplicates, proves that a condition's parameter
    // exists and gives the kind for the blend check.
    std::map<std::string, uint32_t> m_Parameters; // name → kind
    // Hash to first name, kept so that Hash adds a name to the result once.
    std::map<uint32_t, std::string> m_Named;
};

} // namespace

bool CompileController(const AuthoredController& authored, CompiledController& compiled, std::string* error)
{
    // Whatever the result held before is released first, so even a failed call loses the old
    // constant.
    compiled = CompiledController();
    compiled.arena = std::make_unique<memory::ChainedAllocator>(kMemAnimation);
    std::string reason;
    if (!Compiler(authored, compiled).Run(reason))
    {
        // Drops the arena together with the partial records and the names gathered so far, so a
        // failed result is empty. The reason is kept in a local string because the caller may pass
        // no error string.
        compiled = CompiledController();
        if (error != nullptr)
            *error = reason;
        return false;
    }
    return true;
}

// Covers the three default arrays, a one-clip state, a blended state and a selector. Speed, Jump
// and Mode each get index 0, being the first of their kind.
AuthoredController LocomotionExampleController()
{
    using namespace motivra;
    AuthoredController controller;
    controller.clipCount = 3;
    controller.parameters = {{"Speed", kFloatType, 0.5f}, {"Jump", kTriggerType, 0.0f}, {"Mode", kInt32Type, 2.0f}};
    controller.layers = {{"Base Layer", 0, 0.75f, kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredState idle;
    idle.name = "Idle";
    idle.loop = true;
    AuthoredTransition toMove;
    toMove.destination = "Move";
    toMove.conditions = {{kConditionGreater, "Speed", 0.1f}};
    toMove.duration = 0.25f;
    idle.transitions = {toMove};
    AuthoredState move;
    move.name = "Move";
    move.blendParameter = "Speed";
    move.children = {{1, 0.0f}, {2, 1.0f}};
    AuthoredTransition out;
    // Names the selector, not a state, so it compiles to kSelectorStateEncoding + 0.
    out.destination = "Out";
    out.conditions = {{kConditionIf, "Jump", 0.0f}};
    move.transitions = {out};
    AuthoredSelector selector;
    selector.name = "Out";
    selector.entry = false;
    AuthoredTransition back;
    // Has no conditions, so its compiled condition count is 0.
    back.destination = "Idle";
    selector.transitions = {back};
    machine.states = {idle, move};
    machine.selectors = {selector};
    // "Move" is the second state, so the compiled default is 1 rather than the fallback 0.
    machine.defaultState = "Move";
    controller.stateMachines = {machine};
    return controller;
}

// Two single-clip states lead to each other on opposite tests of the bool "Go", both over the
// given duration. "Rate" is declared but no state or condition reads it. No default state is set
// here, which leaves "A" at index 0.
AuthoredController TwoStateExampleController(float duration)
{
    using namespace motivra;
    AuthoredController c;
    c.clipCount = 2;
    c.parameters = {{"Go", kBoolType, 0.0f}, {"Rate", kFloatType, 1.0f}};
    c.layers = {{"Base Layer", 0, 1.0f, kLayerOverride}};
    AuthoredStateMachine machine;
    machine.name = "Base";
    AuthoredState a, b;
    a.name = "A";
    a.clip = 0;
    b.name = "B";
    b.clip = 1;
    AuthoredTransition go;
    go.destination = "B";
    go.conditions = {{kConditionIf, "Go", 0.0f}};
    go.duration = duration;
    a.transitions = {go};
    AuthoredTransition back;
    back.destination = "A";
    back.conditions = {{kConditionIfNot, "Go", 0.0f}};
    back.duration = duration;
    b.transitions = {back};
    machine.states = {a, b};
    c.stateMachines = {machine};
    return c;
}
