#pragma once
// An owner of a muscle clip as a clip holds one: the blob size stored before the record, the record
// in the owner's chained allocator. Reading reserves the size, creates the record and reads it with
// the allocator as user data; data the reader marks or whose curve data is unsound is refused and
// the holder is left empty with the error.
#include "Modules/Animation/Motivra/Clip/MuscleClip.h"
#include "Modules/Animation/Motivra/Memory/ChainedAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/TypeTree/TypeTree.h"

#include <string>

namespace motivra::testing
{

class MuscleClipHolder
{
public:
    // Reservations above this are taken as damaged sizes: the record is then carved block by block.
    static constexpr uint32_t kLargestReservation = 1u << 20;

    MuscleClipHolder() : m_Allocator(kMemTempAlloc) {}

    ClipMuscleConstant* Get() const { return m_MuscleClip; }
    // Gives the holder a new default record (its curve data empty).
    ClipMuscleConstant& Create();

    // Reads the stored holder with the binary reader or, with a stored tree, the converting reader.
    bool Read(const dynamic_array<uint8_t>& bytes, const TypeTree* stored, std::string* error);
    dynamic_array<uint8_t> Write();
    // The type tree of the holder's current layout.
    static void BuildTree(TypeTree& tree);

    static const char* GetTypeString() { return "MuscleClipHolder"; }
    template <class V> void Transfer(V& transfer)
    {
        transfer.Transfer(m_MuscleClipSize, "m_MuscleClipSize");
        if (m_MuscleClip == nullptr)
            m_MuscleClip =
                CreateClipMuscleConstant(m_Allocator, m_MuscleClipSize <= kLargestReservation ? m_MuscleClipSize : 0);
        if (m_MuscleClip != nullptr)
            transfer.Transfer(*m_MuscleClip, "m_MuscleClip");
    }

    memory::ChainedAllocator& GetAllocator() { return m_Allocator; }

private:
    void Clear();

    memory::ChainedAllocator m_Allocator;
    uint32_t m_MuscleClipSize = 0;
    ClipMuscleConstant* m_MuscleClip = nullptr;
};

} // namespace motivra::testing
