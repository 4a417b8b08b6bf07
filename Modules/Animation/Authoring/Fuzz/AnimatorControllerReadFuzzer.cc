// Reads any bytes as a stored animator controller (mode in the first byte,
// AnimatorControllerFuzzSupport.h): its constant, name table, clips, behaviour ranges and flag. Its
// clip references are pointed at authored clips, it is awakened, and a controller playable plays
// it for 30 updates under parameters, go-to requests and behaviour messages drawn from the input;
// the memory is compacted and restored once. Then the asset is written again and destroyed.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Modules/Animation/Authoring/Fuzz/AnimatorControllerFuzzSupport.h"
#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Controller/AnimatorController.h"
#include "Modules/Animation/Controller/AnimatorControllerPlayable.h"
#include "Modules/Animation/Controller/ControllerMemoryImage.h"
#include "Modules/Animation/Director/PlayableGraph.h"
#include "Modules/Animation/Director/PlayableGraphManager.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Objects/Registry/ObjectDestruction.h"
#include "Runtime/Serialize/Persistence/Fuzz/ObjectFuzzSupport.h"

namespace
{
// Draws from the input's bytes, cycling; a fixed sequence when there are none.
struct Draws
{
    const uint8_t* bytes;
    size_t size;
    size_t next = 0;
    // The position only grows and the modulo wraps it, so a draw never runs out of bytes. Without
    // bytes the sequence is 0, 37, 74 and so on, cut to eight bits: the eighth draw is 259 & 255 =
    // 3.
    uint32_t Byte() { return size == 0 ? uint32_t(next++ * 37u & 0xFFu) : bytes[next++ % size]; }
    uint32_t Word() { return Byte() | Byte() << 8 | Byte() << 16 | Byte() << 24; }
};

bool SilentLog(int, const char*, va_list)
{
    return false;
}

// Runs one playable in a graph of its own. Each frame makes one drawn call on it and then takes a
// full step, so a call's effects meet the evaluation before the next call comes.
void Play(AnimatorController& controller, Draws& draws)
{
    PlayableGraph* graph = GetPlayableGraphManager()->CreateGraph();
    AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
    playable->SetAnimatorController(&controller);
    const motivra::ControllerConstant* constant = controller.GetControllerConstant();
    const motivra::ValueArrayConstant* values = constant != nullptr ? constant->m_Values.Get() : nullptr;
    // The bytes read may leave the controller without a constant or without values; a count of 0
    // then sends every id to the raw draw below and avoids a modulo by zero.
    const uint32_t parameterCount = values != nullptr ? values->m_Count : 0;
    motivra::memory::MotivraAllocator allocator(kMemTempAlloc);
    motivra::ControllerMemory* recorded = nullptr;
    size_t recordedSize = 0;
    for (int frame = 0; frame < 30; ++frame)
    {
        // One byte carries several choices: bit 0 takes an existing parameter's id, bits 2-4 the
        // action, and bits 1, 5 and 6 are options of that action. For example 23 is binary 10111:
        // an existing id, action 5, and a state taken from the name table.
        const uint32_t what = draws.Byte();
        const uint32_t id = parameterCount != 0 && (what & 1) != 0
                                ? values->m_ValueArray[draws.Byte() % parameterCount].m_ID
                                : draws.Word();
        // Read as 16.16 fixed point, so the value is finite and within -32768 to 32768: the word
        // 0x00018000 gives 98304 / 65536 = 1.5.
        float f = float(int32_t(draws.Word())) / 65536.0f;
        int32_t i = int32_t(draws.Word());
        bool b = (what & 2) != 0;
        switch ((what >> 2) & 7)
        {
        case 0:
            playable->SetFloat(id, f);
            break;
        case 1:
            playable->SetInteger(id, i);
            break;
        case 2:
            playable->SetBool(id, b);
            break;
        case 3:
            playable->SetTrigger(id);
            break;
        case 4:
            // The same id is asked for as three types, so at most one call can match the
            // parameter's type; the results are dropped.
            playable->GetFloat(id, f), playable->GetInteger(id, i), playable->GetBool(id, b);
            break;
        case 5:
        {
            // A state's hash from the name table when it has one.
            uint32_t state = draws.Word();
            const AnimatorController::StringTable& names = controller.GetStringTable();
            if (!names.empty() && (what & 2) != 0)
            {
                auto entry = names.begin();
                // The check for an empty table above also keeps this modulo from dividing by zero.
                std::advance(entry, draws.Byte() % names.size());
                state = entry->first;
            }
            // Gives -1, 0 or 1, so requests also carry a negative layer and one that a
            // single-layer controller does not have: a draw of 5 gives 5 % 3 - 1 = 1.
            const int32_t layer = int32_t(draws.Byte() % 3) - 1;
            const float time = (what & 32) != 0 ? -std::numeric_limits<float>::infinity() : f;
            playable->GotoState(layer, state, (what & 64) != 0, time, 0.1f, 0.0f);
            break;
        }
        case 6:
        {
            AnimatorStateInfo info;
            // The info is passed on only when the call reports that it was filled in; the message
            // is then a single bit from 1 to 128.
            if (playable->GetAnimatorStateInfo(int32_t(draws.Byte() % 2), int32_t(draws.Byte() % 4), info))
                SendStateMachineBehaviourStateMessage(playable->GetBehaviourPlayer(), info, 0,
                                                      int32_t(1u << (draws.Byte() % 8)));
            SendStateMachineBehaviourMachineMessage(playable->GetBehaviourPlayer(), draws.Word(), 0, 32);
            break;
        }
        default:
            // Compaction needs both this action and frame 10; on other frames the action leaves
            // just the step below.
            if (frame == 10)
                playable->CompactMemory();
            break;
        }
        // Steps run from 0 to 15 / 30 = 0.5 seconds, zero included; the second argument turns true
        // from frame 21 on.
        playable->PrepareFrameStep(float(draws.Byte() % 16) / 30.0f, frame > 20);
        playable->BindStateClips();
        playable->EndFrame();
        // Validity is checked before the memory is dereferenced. The copy is restored ten frames
        // later, over a state that has moved on since.
        if (frame == 15 && playable->IsValid() && recorded == nullptr)
            recorded = CopyControllerMemory(*playable->GetMemory().m_Memory, allocator, recordedSize);
        if (frame == 25 && recorded != nullptr)
            playable->RestoreMemory(*recorded);
    }
    // The copy still belongs to this function after the restore and goes back to the allocator
    // that made it.
    if (recorded != nullptr)
        allocator.Deallocate(recorded);
    GetPlayableGraphManager()->DestroyGraph(graph->GetHandle());
    // Destroying a graph takes effect when commands are processed, so this must happen before the
    // caller destroys the controller the playable was given.
    GetPlayableGraphManager()->ProcessCommands();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    EnsureControllerFuzzWorld();
    const std::vector<AnimationClip*>& clips = ControllerFuzzClips();
    ConsoleHookFunc previous = GetConsoleHook();
    // The hook is process-wide, so the previous one is put back at the end, after the controller's
    // destruction.
    SetConsoleHook(&SilentLog);
    AnimatorController* controller = NewFuzzController();
    ReadFuzzController(*controller, data[0], data + 1, size - 1);
    AnimationClipVector& references = controller->GetClipsForEditing();
    // Replaces whatever the input referenced before the awake can see it. The pool is reused in
    // turn, so a fifth reference gets clip 0 again.
    for (size_t i = 0; i < references.size(); ++i)
        references[i] = PPtr<AnimationClip>(clips[i % clips.size()]);
    controller->AwakeAfterLoad(0);
    // The draws start at the mode byte and cover the whole input, so the bytes that formed the
    // asset also steer its play.
    Draws draws{data, size};
    Play(*controller, draws);
    (void)WriteObjectBytes(*controller, 0);
    DestroyObjectImmediate(controller, false);
    SetConsoleHook(previous);
    return 0;
}
