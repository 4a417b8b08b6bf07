#pragma once
// Compiles an authored controller (parameters, layers, state machines whose states play a clip or a
// 1D blend tree, transitions with conditions, entry and exit selectors) into a controller constant
// in its own arena, with the table of the names behind every hash it holds.
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct AuthoredParameter
{
    std::string name;
    uint32_t type = motivra::kFloatType; // float, int, bool or trigger
    float defaultValue = 0.0f;           // an int's or bool's default too (0 is false)
};

struct AuthoredBlendChild
{
    uint32_t clip = 0;
    float threshold = 0.0f;
};

struct AuthoredCondition
{
    uint32_t mode = motivra::kConditionIf;
    std::string parameter;
    float threshold = 0.0f;
};

// The destination names a state of the same machine or one of its selectors.
struct AuthoredTransition
{
    std::string destination;
    std::vector<AuthoredCondition> conditions;
    float duration = 0.0f;
    float offset = 0.0f;
    bool hasExitTime = false;
    float exitTime = 0.9f;
};

// A clip, or (with children) a 1D blend tree over `blendParameter`.
struct AuthoredState
{
    std::string name;
    uint32_t clip = 0;
    std::string blendParameter;
    std::vector<AuthoredBlendChild> children;
    float speed = 1.0f;
    bool loop = false;
    std::vector<AuthoredTransition> transitions;
};

struct AuthoredSelector
{
    std::string name;
    bool entry = true;
    std::vector<AuthoredTransition> transitions; // conditions and destination only
};

struct AuthoredStateMachine
{
    std::string name;
    std::vector<AuthoredState> states;
    std::vector<AuthoredSelector> selectors;
    std::vector<AuthoredTransition> anyStateTransitions;
    std::string defaultState; // empty: the first state
};

struct AuthoredLayer
{
    std::string name;
    uint32_t stateMachine = 0;
    float weight = 1.0f;
    int32_t blendingMode = motivra::kLayerOverride;
};

struct AuthoredController
{
    uint32_t clipCount = 0;
    std::vector<AuthoredParameter> parameters;
    std::vector<AuthoredLayer> layers;
    std::vector<AuthoredStateMachine> stateMachines;
};

struct CompiledController
{
    std::unique_ptr<motivra::memory::ChainedAllocator> arena;
    motivra::ControllerConstant* constant = nullptr;
    // Every name hashed into the constant (parameters, states "Machine.State" and their names).
    std::vector<std::pair<uint32_t, std::string>> names;
};

// The name's hash as the controller stores it (CRC-32 of its bytes).
uint32_t ControllerNameHash(const std::string& name);

// A parameter, state, selector or clip that is not there, or a result the controller validation
// refuses, fails with the reason in `error`; `compiled` is then left empty.
bool CompileController(const AuthoredController& authored, CompiledController& compiled, std::string* error);

// An example for tests and fuzz seeds over three clips: parameters "Speed" (float 0.5), "Jump"
// (trigger) and "Mode" (int 2); one layer at weight 0.75 playing machine "Base", which starts in
// "Move" (clips 1 and 2 blended by Speed at thresholds 0 and 1); "Idle" (clip 0, looping) goes to
// Move above speed 0.1, Move leaves through the exit selector "Out" on Jump, and Out leads to Idle.
AuthoredController LocomotionExampleController();

// Two states over two clips: parameters "Go" (bool) and "Rate" (float 1); machine "Base" starts in
// "A" (clip 0), which goes to "B" (clip 1) while Go is set; B goes back to A when it is clear. Both
// transitions last `duration` (normalized).
AuthoredController TwoStateExampleController(float duration);
