#pragma once
// The Animator component's own stored fields (after its Behaviour fields) and their transfer at
// version 3. Older data (version 2 and before) kept "m_AnimatePhysics" where `m_UpdateMode` now
// is: a true flag reads as update mode 1, false or absent as 0.
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

#include <cstdint>
#include <type_traits>

class InstanceIDRemapTransfer;

// A reference to an object whose class this library does not define yet; it is stored like any
// other reference ("PPtr<...>" of the class named by `Name`).
template <class Name> struct AnimatorObjectReference
{
    int32_t m_InstanceID = 0;
    static const char* GetTypeString() { return Name::kTypeString; }
    template <class V> void Transfer(V& transfer) { TransferPPtr(m_InstanceID, transfer); }
};

template <class Name> struct SerializeTraits<AnimatorObjectReference<Name>>
{
    static const char* GetTypeString(const AnimatorObjectReference<Name>* = nullptr) { return Name::kTypeString; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kMightContainReferences = true;
    static constexpr bool kAllowTypeMismatch = true;
    static constexpr uint32_t kMinStreamSize = 12;
    template <class V> static void Transfer(AnimatorObjectReference<Name>& data, V& transfer)
    {
        data.Transfer(transfer);
    }
};

struct AvatarReferenceName
{
    static constexpr const char* kTypeString = "PPtr<Avatar>";
};
struct RuntimeControllerReferenceName
{
    static constexpr const char* kTypeString = "PPtr<RuntimeAnimatorController>";
};

struct AnimatorRecord
{
    static constexpr int kSerializedVersion = 3;
    static constexpr uint32_t kHiddenFlag = 0x800000;

    AnimatorObjectReference<AvatarReferenceName> m_Avatar;
    AnimatorObjectReference<RuntimeControllerReferenceName> m_Controller;
    int32_t m_CullingMode = 0;
    int32_t m_UpdateMode = 0;
    bool m_ApplyRootMotion = false;
    bool m_LinearVelocityBlending = false;
    bool m_HasTransformHierarchy = true;
    bool m_AllowConstantClipSamplingOptimization = true;

    static const char* GetTypeString() { return "Animator"; }

    // The component calls this after its Behaviour fields.
    template <class V> void Transfer(V& transfer)
    {
        transfer.SetVersion(kSerializedVersion);
        transfer.Transfer(m_Avatar, "m_Avatar");
        transfer.Transfer(m_Controller, "m_Controller");
        if constexpr (V::IsRemap())
            return;
        transfer.Transfer(m_CullingMode, "m_CullingMode");
        transfer.Transfer(m_UpdateMode, "m_UpdateMode");
        transfer.Transfer(m_ApplyRootMotion, "m_ApplyRootMotion", kHiddenFlag);
        transfer.Transfer(m_LinearVelocityBlending, "m_LinearVelocityBlending", kHiddenFlag);
        if constexpr (V::IsSafeRead())
        {
            if (transfer.IsVersionAtMost(2))
            {
                bool animatePhysics = false;
                transfer.Transfer(animatePhysics, "m_AnimatePhysics");
                m_UpdateMode = animatePhysics ? 1 : 0;
            }
        }
        transfer.Align();
        transfer.Transfer(m_HasTransformHierarchy, "m_HasTransformHierarchy", kHiddenFlag);
        transfer.Transfer(m_AllowConstantClipSamplingOptimization, "m_AllowConstantClipSamplingOptimization",
                          kHiddenFlag);
        transfer.Align();
    }
};
