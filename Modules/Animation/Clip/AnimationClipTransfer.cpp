// The stored form of AnimationClip (version 6): flags, the curve lists (rotation curves packed when
// the clip is compressed), rate, wrap mode, bounds, the muscle clip behind its size, the binding
// table and the events; what the converting reader makes of versions 5 and older; and the check
// that refuses a stream the reader ran past or a muscle clip that cannot be played.
#include "Modules/Animation/Clip/AnimationClip.h"

#include <string>

#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Serialize/Transfer/ObjectTransferMacros.h"
#include "Runtime/Serialize/ValueTransfers/GeometryTransfers.h"

namespace
{
// Shown greyed in an inspector; kept in the stored tree.
const TransferMetaFlags kNotEditableFlag = 0x10;
// A stored muscle-clip size above this is taken as damage: the record is then carved block by block.
const uint32_t kLargestMuscleClipReservation = 1u << 24;
} // namespace

template <class V> void AnimationClip::TransferRotationCurves(V& transfer)
{
    const bool skipPacked = m_Compressed && transfer.HasFlag(kTransferSkipCompressedRotationCurves);
    if constexpr (V::IsReading())
    {
        if (m_Compressed)
        {
            dynamic_array<QuaternionCurve> dropped(kMemTempAlloc);
            transfer.Transfer(dropped, "m_RotationCurves", kFieldHiddenFlag);
            if (skipPacked)
                return;
            dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
            transfer.Transfer(packed, "m_CompressedRotationCurves", kFieldHiddenFlag);
            if (!V::IsSafeRead() || transfer.DidReadLastProperty())
                DecompressRotationCurves(packed);
        }
        else
        {
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kFieldHiddenFlag);
            dynamic_array<CompressedAnimationCurve> dropped(kMemTempAlloc);
            transfer.Transfer(dropped, "m_CompressedRotationCurves", kFieldHiddenFlag);
        }
    }
    else if constexpr (V::IsWriting())
    {
        dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
        if (m_Compressed)
        {
            dynamic_array<QuaternionCurve> empty(kMemTempAlloc);
            transfer.Transfer(empty, "m_RotationCurves", kFieldHiddenFlag);
            if (skipPacked)
                return;
            CompressRotationCurves(packed);
        }
        else
            transfer.Transfer(m_RotationCurves, "m_RotationCurves", kFieldHiddenFlag);
        transfer.Transfer(packed, "m_CompressedRotationCurves", kFieldHiddenFlag);
    }
    else
    {
        // The type tree and the reference walk: the lists as they are (no references inside).
        transfer.Transfer(m_RotationCurves, "m_RotationCurves", kFieldHiddenFlag);
        if (!skipPacked)
        {
            dynamic_array<CompressedAnimationCurve> packed(kMemTempAlloc);
            transfer.Transfer(packed, "m_CompressedRotationCurves", kFieldHiddenFlag);
        }
    }
}

template <class V> void AnimationClip::TransferMuscleClip(V& transfer)
{
    transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
    if constexpr (V::IsRemap())
        return;
    else if constexpr (V::IsTypeTreeBuild())
    {
        // Described from a default record, so that building a tree changes nothing in the clip.
        motivra::memory::ChainedAllocator scratch(kMemTempAlloc);
        motivra::ClipMuscleConstant* layout = motivra::CreateClipMuscleConstant(scratch, 0);
        if (layout != nullptr)
            transfer.Transfer(*layout, "m_MuscleClip");
    }
    else
    {
        const bool created = m_MuscleClip == nullptr;
        if (created)
        {
            const uint32_t reservation =
                V::IsReading() && m_MuscleClipSize <= kLargestMuscleClipReservation ? m_MuscleClipSize : 0;
            m_MuscleClip = motivra::CreateClipMuscleConstant(m_BlobAllocator, reservation);
        }
        if (m_MuscleClip == nullptr)
            return;
        void* previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<motivra::memory::Allocator*>(&m_BlobAllocator));
        transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
        transfer.SetUserData(previous);
        // Data without a muscle clip leaves the clip without one, rather than with an unread record.
        if (V::IsReading() && created && !transfer.DidReadLastProperty())
        {
            m_MuscleClip = nullptr;
            m_BlobAllocator.Reset();
        }
    }
}

template <class V> void AnimationClip::Transfer(V& transfer)
{
    transfer.SetVersion(6);
    Motion::Transfer(transfer);
    transfer.Transfer(m_Legacy, "m_Legacy");
    transfer.Transfer(m_Compressed, "m_Compressed", kNotEditableFlag);
    transfer.Transfer(m_UseHighQualityCurve, "m_UseHighQualityCurve", kNotEditableFlag);
    transfer.Align();
    TransferRotationCurves(transfer);
    transfer.Transfer(m_EulerCurves, "m_EulerCurves", kFieldHiddenFlag);
    transfer.Transfer(m_PositionCurves, "m_PositionCurves", kFieldHiddenFlag);
    transfer.Transfer(m_ScaleCurves, "m_ScaleCurves", kFieldHiddenFlag);
    transfer.Transfer(m_FloatCurves, "m_FloatCurves", kFieldHiddenFlag);
    transfer.Transfer(m_PPtrCurves, "m_PPtrCurves", kFieldHiddenFlag);
    transfer.Transfer(m_SampleRate, "m_SampleRate");
    transfer.Transfer(m_WrapMode, "m_WrapMode");
    transfer.Transfer(m_Bounds, "m_Bounds");
    if constexpr (V::IsSafeRead())
    {
        if (transfer.IsVersionAtMost(4) && !IsHumanMotion())
            RenameOldRootCurves();
        if (transfer.IsVersionAtMost(5))
        {
            int32_t animationType = 0;
            transfer.Transfer(animationType, "m_AnimationType");
            m_Legacy = !transfer.DidReadLastProperty() || animationType == 1;
        }
    }
    TransferMuscleClip(transfer);
    transfer.Transfer(m_ClipBindingConstant, "m_ClipBindingConstant");
    transfer.Transfer(m_Events, "m_Events", kFieldHiddenFlag);

    if constexpr (V::IsReading())
    {
        std::string fault;
        if (transfer.GetCachedReader().IsOutOfBounds())
            fault = "its data ends early";
        else if (m_MuscleClip != nullptr && !motivra::IsMuscleClipSound(*m_MuscleClip, &fault))
            fault = "its muscle clip cannot be played: " + fault;
        if (!fault.empty())
        {
            const std::string message =
                std::string("Animation clip '") + GetName() + "' is damaged and loads empty: " + fault;
            ErrorStringObject(message.c_str(), GetInstanceID());
            ClearAfterFailedRead();
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AnimationClip)
