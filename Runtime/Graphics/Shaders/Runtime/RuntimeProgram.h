#pragma once
// The keyword variants one stage of a pass was compiled into, the choice of the variant that best
// fits the keywords of a draw, and the sets of keywords whose variants the device cannot run.
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Graphics/Shaders/Runtime/VariantCache.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

class RuntimeSubProgram;
struct SerializedProgram;
struct SubProgramShaderSource;

enum ShaderStageIndex
{
    kStageNone = 0,
    kStageVertex = 1,
    kStageFragment = 2,
    kStageGeometry = 3,
    kStageHull = 4,
    kStageDomain = 5,
    kStageSlotCount = 6,
};

enum FindVariantStatus
{
    kFindVariantFine = 0,
    kFindVariantUnsupported = 2,
};

// Whether the set holds one of the built-in shadow keywords (indices 5, 6 and 7).
inline bool IsShadowKeywordSet(const ShaderKeywordSet& keywords)
{
    return (keywords.GetWord(0) & 0xE0u) != 0;
}

// Score of a variant compiled for `variant` when `requested` is asked for: every matching keyword
// counts one, every keyword the variant has beyond the request costs sixteen.
int ScoreVariant(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested);

class RuntimeProgram
{
public:
    // Made with a reference count of 1; Release frees it at 0.
    static RuntimeProgram* Create(int stage, int gpuProgramID, MemoryLabel label = kMemShader);
    void Retain() { ++m_RefCount; }
    void Release();
    int GetRefCount() const { return m_RefCount; }

    // Takes the variant: kept when it can run (or its GPU program is not made yet, or the device
    // draws nothing), otherwise its keyword set is remembered as unsupported and it is destroyed.
    void AddVariant(RuntimeSubProgram* variant);

    // The variant for the requested keywords, or null for an empty program. Status
    // kFindVariantUnsupported: the variant returned cannot run; its own keyword set was copied to
    // unsupportedOut (when given) and both sets are now listed as unsupported.
    RuntimeSubProgram* FindVariant(const ShaderKeywordSet& requested, ShaderKeywordSet* unsupportedOut, int& status);

    // Lists the set as unsupported unless it is listed already.
    void AddUnsupportedSet(const ShaderKeywordSet& keywords);
    bool IsUnsupportedSet(const ShaderKeywordSet& keywords);
    // Appends this program's unsupported sets that `sets` lacks (under this program's read lock).
    void MergeUnsupportedSetsInto(dynamic_array<ShaderKeywordSet>& sets);
    // Whether some variant's keyword set equals one of the sets.
    bool HasVariantIn(const dynamic_array<ShaderKeywordSet>& sets);
    // Destroys every variant whose keyword set is one of the sets, moving the last variant into
    // the hole; resets the cache. Returns the number removed.
    int RemoveVariantsIn(const dynamic_array<ShaderKeywordSet>& sets);

    int GetVariantCount() const { return int(m_Variants.size()); }
    RuntimeSubProgram* GetVariant(int index) const { return m_Variants[index]; }
    const ShaderKeywordSet& GetVariantKeywords(int index) const { return m_KeywordSets[index]; }
    int GetUnsupportedSetCount() const { return int(m_UnsupportedSets.size()); }
    int GetGpuProgramID() const { return m_GpuProgramID; }
    int GetStage() const { return m_Stage; }
    bool IsBuilt() const { return m_Built != 0; }
    bool HasShadowVariants() const { return m_HasShadowVariants != 0; }
    VariantCache& GetCache() { return m_Cache; }

    // Destroys a variant through the device: its GPU program goes back to the device.
    static void DestroyVariant(RuntimeSubProgram* variant);

    // Use Create and Release; public for the allocator.
    RuntimeProgram(int stage, int gpuProgramID, MemoryLabel label);
    ~RuntimeProgram();
    RuntimeProgram(const RuntimeProgram&) = delete;
    RuntimeProgram& operator=(const RuntimeProgram&) = delete;

private:
    friend RuntimeProgram* CreateRuntimeProgram(const SerializedProgram&, int, int, dynamic_array<int>*,
                                                const SubProgramShaderSource&);
    bool IsListedUnsupported(const ShaderKeywordSet& keywords) const;

    MemoryLabel m_Label;
    int m_RefCount = 1;
    dynamic_array<RuntimeSubProgram*> m_Variants;
    dynamic_array<ShaderKeywordSet> m_KeywordSets;
    VariantCache m_Cache;
    dynamic_array<ShaderKeywordSet> m_UnsupportedSets;
    ReadWriteSpinLock m_Lock;
    int m_GpuProgramID = -1;
    int m_Stage = 0;
    uint8_t m_Built = 0;
    uint8_t m_HasShadowVariants = 0;
};

// The program of one stage from its stored variants: each the device can use is offered to
// AddVariant, the first one with its GPU program made at once. referencedProperties is the pass's
// ascending list of the property IDs its programs read.
RuntimeProgram* CreateRuntimeProgram(const SerializedProgram& serialized, int stage, int gpuProgramID,
                                     dynamic_array<int>* referencedProperties, const SubProgramShaderSource& shader);
