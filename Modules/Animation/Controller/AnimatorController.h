#pragma once
// The asset an animator plays: the compiled controller constant in the controller's own arena, the
// clips its motions index, the text behind its name hashes, and the state-machine behaviours with
// their placement. Its animation set is built from the clips when it is awakened.
#include <cstdint>
#include <map>

#include "Modules/Animation/Controller/RuntimeAnimatorController.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"

class AnimatorController final : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(AnimatorController)
    DECLARE_OBJECT_SERIALIZE()
public:
    typedef std::map<uint32_t, core::string> StringTable;

    AnimatorController(MemoryLabel label, ObjectCreationMode mode);

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(int32_t mode) override;

    motivra::ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    motivra::AnimationSetBindings* GetAnimationSetBindings() const override { return m_AnimationSetBindings; }
    const AnimationClipVector& GetAnimationClipList() const override { return m_AnimationClips; }
    core::string StringFromID(uint32_t id) const override;
    const StateMachineBehaviourVector& GetBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetBehaviourVectorDescription() const override
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    bool GetMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    AnimationClipVector GetAnimationClips() const override;

    // What tools and tests fill before the controller is written or awakened.
    AnimationClipVector& GetClipsForEditing() { return m_AnimationClips; }
    StringTable& GetStringTable() { return m_TOS; }
    StateMachineBehaviourVector& GetBehavioursForEditing() { return m_StateMachineBehaviours; }
    StateMachineBehaviourVectorDescription& GetBehaviourDescriptionForEditing()
    {
        return m_StateMachineBehaviourVectorDescription;
    }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    // The constant is copied into the controller's arena (as bytes: its pointers are relative).
    void SetControllerConstant(const motivra::ControllerConstant& constant, uint32_t size);
    motivra::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

protected:
    ~AnimatorController() override;

private:
    template <class V> void TransferConstant(V& transfer);
    // Reserves the stored size (bounded) and allocates an empty root record.
    void CreateEmptyConstant();
    void ReleaseConstant();

    AnimationClipVector m_AnimationClips{kMemAnimation};
    motivra::memory::ChainedAllocator m_Allocator;
    motivra::ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    motivra::AnimationSetBindings* m_AnimationSetBindings = nullptr;
    StringTable m_TOS;
    bool m_MultiThreadedStateMachine = true;
    StateMachineBehaviourVectorDescription m_StateMachineBehaviourVectorDescription;
    StateMachineBehaviourVector m_StateMachineBehaviours{kMemAnimation};
};

void RegisterAnimatorControllerClass();
