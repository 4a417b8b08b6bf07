// The stored form of AnimatorController (version 5): the constant read into the controller's arena
// after reserving its stored size, the string table, the clips, the behaviours with their ranges and
// the multithreaded flag. A constant that the reader ran past or that indexes outside itself or its
// clips is dropped, so the controller loads without one.
#include "Modules/Animation/Controller/AnimatorController.h"

#include <new>

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Modules/Animation/Motivra/Controller/Controller.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Serialize/Streams/MemoryCacheStreams.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/StdContainerTransfers.h"

namespace
{
// A stored size above this reserves nothing (the arena then grows block by block as it reads).
const uint32_t kLargestControllerReservation = 1u << 24;
const TransferMetaFlags kHideInEditorFlag = 1;
} // namespace

void AnimatorController::CreateEmptyConstant()
{
    m_Allocator.Reserve(m_ControllerSize <= kLargestControllerReservation ? m_ControllerSize : 0);
    void* memory = m_Allocator.Allocate(sizeof(motivra::ControllerConstant), 8);
    m_Controller = memory != nullptr ? new (memory) motivra::ControllerConstant() : nullptr;
}

template <class V> void AnimatorController::TransferConstant(V& transfer)
{
    void* previous = transfer.GetUserData();
    transfer.SetUserData(static_cast<motivra::memory::Allocator*>(&m_Allocator));
    transfer.Transfer(m_ControllerSize, "m_ControllerSize");
    if constexpr (V::IsTypeTreeBuild())
    {
        // Described from a default record, so that building a tree changes nothing in the asset.
        motivra::memory::ChainedAllocator scratch(kMemTempAlloc);
        transfer.SetUserData(static_cast<motivra::memory::Allocator*>(&scratch));
        motivra::ControllerConstant layout;
        transfer.Transfer(layout, "m_Controller");
    }
    else if constexpr (!V::IsRemap())
    {
        if (m_Controller == nullptr)
            CreateEmptyConstant();
        if (m_Controller != nullptr)
            transfer.Transfer(*m_Controller, "m_Controller");
    }
    transfer.SetUserData(previous);
}

template <class V> void AnimatorController::Transfer(V& transfer)
{
    transfer.SetVersion(5);
    RuntimeAnimatorController::Transfer(transfer);
    transfer.Align();
    TransferConstant(transfer);
    if constexpr (!V::IsRemap())
        transfer.Transfer(m_TOS, "m_TOS");
    transfer.Transfer(m_AnimationClips, "m_AnimationClips");
    transfer.Align();
    transfer.Transfer(m_StateMachineBehaviourVectorDescription, "m_StateMachineBehaviourVectorDescription");
    transfer.Transfer(m_StateMachineBehaviours, "m_StateMachineBehaviours");
    transfer.Align();
    transfer.Transfer(m_MultiThreadedStateMachine, "m_MultiThreadedStateMachine", kHideInEditorFlag);
    transfer.Align();

    if constexpr (V::IsReading())
    {
        const bool damaged = transfer.GetCachedReader().IsOutOfBounds();
        if (m_Controller != nullptr &&
            (damaged || !motivra::ValidateControllerConstant(*m_Controller, uint32_t(m_AnimationClips.size()))))
        {
            ReleaseConstant();
            ErrorStringObject("The animator controller's stored constant is damaged and is dropped", GetInstanceID());
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnimatorController)

void AnimatorController::SetControllerConstant(const motivra::ControllerConstant& constant, uint32_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    {
        motivra::memory::ChainedAllocator scratch(kMemTempAlloc);
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer transfer(0, static_cast<motivra::memory::Allocator*>(&scratch));
        transfer.GetCachedWriter().Init(&sink);
        transfer.Transfer(const_cast<motivra::ControllerConstant&>(constant), "m_Controller");
        transfer.GetCachedWriter().FinishWriting();
    }
    ReleaseConstant();
    m_ControllerSize = size;
    CreateEmptyConstant();
    if (m_Controller == nullptr)
        return;
    MemoryCacheReader source(bytes);
    BinaryReadTransfer transfer(0, kMemTempAlloc, static_cast<motivra::memory::Allocator*>(&m_Allocator));
    transfer.GetCachedReader().Init(&source, 0, bytes.size());
    transfer.Transfer(*m_Controller, "m_Controller");
    transfer.GetCachedReader().End();
}
