// The test owner of a muscle clip.
#include "Modules/Animation/Motivra/TestSupport/MuscleClipHolder.h"

#include "Modules/Animation/Motivra/TestSupport/BlobTransferChecks.h"

namespace motivra::testing
{

// The record lives in the allocator, so the pointer must be dropped along with the reset. Transfer
// creates a record only when the pointer is null, so a stale one would be read into.
void MuscleClipHolder::Clear()
{
    m_Allocator.Reset();
    m_MuscleClip = nullptr;
    m_MuscleClipSize = 0;
}

ClipMuscleConstant& MuscleClipHolder::Create()
{
    Clear();
    m_MuscleClip = CreateClipMuscleConstant(m_Allocator, 0);
    return *m_MuscleClip;
}

bool MuscleClipHolder::Read(const dynamic_array<uint8_t>& bytes, const TypeTree* stored, std::string* error)
{
    Clear();
    BlobBytes copy(bytes);
    bool inside = true;
    if (stored != nullptr)
        SafeReadBlob(*stored, copy, *this, &m_Allocator);
    else
        inside = ReadBlob(copy, *this, &m_Allocator);
    std::string fault;
    // The order matters: the null test has to come before the soundness check, which dereferences
    // the record.
    if (!inside)
        fault = "the muscle clip's data is damaged";
    else if (m_MuscleClip == nullptr)
        fault = "no memory for the muscle clip";
    else if (!IsMuscleClipSound(*m_MuscleClip, &fault))
        fault = "the muscle clip's curve data cannot be played: " + fault;
    if (fault.empty())
        return true;
    // A refused read also loses any earlier clip, which was released at the start.
    Clear();
    if (error != nullptr)
        *error = fault;
    return false;
}

dynamic_array<uint8_t> MuscleClipHolder::Write()
{
    return WriteBlob(*this, &m_Allocator);
}

void MuscleClipHolder::BuildTree(TypeTree& tree)
{
    MuscleClipHolder layout;
    BuildBlobTree(layout, tree);
}

} // namespace motivra::testing
