// The dispatch of state-machine behaviour messages: the key's range found in the description, then
// each instance of the range that resolves, is enabled and has the message's method gets the call.
#include "Modules/Animation/Controller/StateMachineBehaviourDispatch.h"

#include "Modules/Animation/Director/Playable.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/MonoScriptCache.h"
#include "Runtime/Objects/References/PPtr.h"

// Maps a single-bit message to its slot by the position of the bit: message 4 is 1 << 2, so it
// gives kSlotFirstAnimatorState + 2. Zero, a combination such as 3, and 128 or above match no bit
// and give -1.
int32_t StateMachineBehaviourMessageSlot(int32_t message)
{
    for (int32_t bit = 0; bit < 7; ++bit)
        if (message == (1 << bit))
            return kSlotFirstAnimatorState + bit;
    return -1;
}

namespace
{
// The arguments of one form, and the parameter count at which the method also takes the playable:
// a state's info and layer (4), or a state machine's path hash alone (3).
struct MessageForm
{
    // The key alone selects the behaviours. Of the other fields, a null info marks the state
    // machine form, in which pathHash is sent in place of the info and layer.
    StateKey key;
    const AnimatorStateInfo* info = nullptr;
    uint32_t pathHash = 0;
    int32_t layerIndex = 0;
    int32_t playableParameterCount = 4;
};

bool Dispatch(StateMachineBehaviourPlayer& player, const MessageForm& form, int32_t message)
{
    IStateMachineBehaviourSender* sender = player.GetSender();
    if (sender == nullptr)
        return false;
    const StateMachineBehaviourVectorDescription* description = sender->GetSenderBehaviourVectorDescription();
    // A missing description and a key without a range end the same way: false, with no script
    // touched.
    const StateRange* range = description != nullptr ? description->FindRange(form.key) : nullptr;
    if (range == nullptr)
        return false;
    const dynamic_array<int32_t>& instances = sender->GetBehaviourInstances();
    const dynamic_array<uint32_t>& indices = description->m_StateMachineBehaviourIndices;
    // Instance ID 0 stands in when the player has no owner; the ID is used only as the context of
    // the warning below.
    const int32_t ownerID = player.GetOwner() != nullptr ? player.GetOwner()->GetInstanceID() : 0;
    bool result = false;
    // The unsigned difference is compared with the count, so the end of the range is never
    // computed and cannot overflow. With start 5 and count 3 the loop visits positions 5, 6 and 7.
    for (uint32_t position = range->m_StartIndex; position - range->m_StartIndex < range->m_Count; ++position)
    {
        // Checked on every pass because the method invoked on the previous pass may have run code
        // that ended the sender. The result gathered so far is still returned.
        if (!sender->IsSenderValid())
            return result;
        // There are two levels of lookup: position selects an entry of indices, and that entry
        // selects an instance ID. Both bounds are tested, so a description that does not match the
        // instance list skips entries instead of reading past an array.
        if (position >= indices.size() || indices[position] >= instances.size())
            continue;
        MonoBehaviour* behaviour =
            dynamic_object_cast<MonoBehaviour>(PPtrResolveInstanceID(instances[indices[position]]));
        // The native behaviour can resolve while its managed instance is null, so both are tested
        // before the enabled flag.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const int32_t slot = StateMachineBehaviourMessageSlot(message);
        if (slot < 0)
        {
            WarningStringObject(FormatString("Unknow Message ID: %x", message).c_str(), ownerID);
            continue;
        }
        MonoScriptCache* cache = behaviour->GetScriptCache();
        ScriptingMethodPtr method = cache != nullptr ? cache->GetMethod(slot) : nullptr;
        // No cached method means the script does not implement this message, which is normal and
        // passes without a warning.
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(behaviour->GetInstance(), method);
        // The owner comes first in both forms, as a null object when there is none, so the later
        // arguments keep their positions.
        invocation.arguments.AddObject(player.GetOwner() != nullptr ? GetOrCreateScriptingWrapper(player.GetOwner())
                                                                    : nullptr);
        // Declared in the loop body rather than in the branch, so that the address given to
        // AddStruct is still valid when Invoke runs. The handle below follows the same rule.
        AnimatorStateInfo info;
        if (form.info != nullptr)
        {
            info = *form.info;
            invocation.arguments.AddStruct(&info);
            invocation.arguments.AddInt(form.layerIndex);
        }
        else
            invocation.arguments.AddInt(int32_t(form.pathHash));
        PlayableHandle handle;
        // The playable is an optional last parameter. A state method has owner, info and layer, so
        // a fourth parameter asks for it; a machine method has owner and path hash, so a third
        // does.
        if (GetScriptingMethodParameterCount(method) == form.playableParameterCount && player.GetPlayable() != nullptr)
        {
            handle = player.GetPlayable()->GetHandle();
            invocation.arguments.AddStruct(&handle);
        }
        invocation.logContextInstanceID = behaviour->GetInstanceID();
        ScriptingExceptionPtr exception = nullptr;
        invocation.Invoke(&exception);
        // One clean call is enough for true, and a later exception does not take it back. An
        // exception does not stop the loop either.
        result = result || exception == nullptr;
    }
    return result;
}
} // namespace

bool SendStateMachineBehaviourStateMessage(StateMachineBehaviourPlayer& player, const AnimatorStateInfo& info,
                                           int32_t layerIndex, int32_t message)
{
    MessageForm form;
    // The hash is cast to unsigned because StateKey compares state IDs as unsigned values.
    form.key = StateKey{uint32_t(info.m_FullPathHash), layerIndex};
    form.info = &info;
    form.layerIndex = layerIndex;
    form.playableParameterCount = 4;
    return Dispatch(player, form, message);
}

bool SendStateMachineBehaviourMachineMessage(StateMachineBehaviourPlayer& player, uint32_t pathHash, int32_t layerIndex,
                                             int32_t message)
{
    MessageForm form;
    form.key = StateKey{pathHash, layerIndex};
    form.pathHash = pathHash;
    form.layerIndex = layerIndex;
    form.playableParameterCount = 3;
    return Dispatch(player, form, message);
}

bool StateMachineBehaviourPlayer::AcceptsStateMachineMessages() const
{
    return m_Sender != nullptr && m_Sender->IsSenderValid() && m_Sender->HasBehaviourInstances();
}

void StateMachineBehaviourPlayer::SendStateMachineMessage(int32_t message, uint32_t fullPathID, int32_t layerIndex)
{
    // The messenger interface returns nothing, so whether any behaviour ran is dropped here.
    SendStateMachineBehaviourMachineMessage(*this, fullPathID, layerIndex, message);
}
