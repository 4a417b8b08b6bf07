// Keyword variants of one stage program: adding, choosing by score, caching and dropping the
// variants the device cannot run.
#include "Runtime/Graphics/Shaders/Runtime/RuntimeProgram.h"

#include <climits>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/Graphics/Shaders/RuntimeSubProgram.h"
#include "Runtime/Graphics/Shaders/Serialized/SerializedProgram.h"
#include "Runtime/Graphics/Shaders/ShaderPluginExtensions.h"
#include "Runtime/Graphics/Shaders/SubProgramCreation.h"

namespace
{
// False when there is no device at all; only an existing device with the none renderer counts.
bool IsNullDevice()
{
    GfxDevice* device = GetGfxDevicePointer();
    return device != nullptr && device->GetRenderer() == kGfxRendererNone;
}

bool Contains(const dynamic_array<ShaderKeywordSet>& sets, const ShaderKeywordSet& keywords)
{
    for (const ShaderKeywordSet& set : sets)
        if (set == keywords)
            return true;
    return false;
}
} // namespace

// Each shared keyword earns 1 and each one not asked for costs 16. For a request of A and B,
// variant A scores 1, the empty variant 0, and A with B and C scores 2 - 16 = -14, so surplus
// keywords lose unless many more match.
int ScoreVariant(const ShaderKeywordSet& variant, const ShaderKeywordSet& requested)
{
    int matching = 0;
    int extra = 0;
    for (int i = 0; i < ShaderKeywordSet::kWordCount; ++i)
    {
        // Each word goes into word 0 of a fresh set only to use Count on it; its position does not
        // matter to the sums.
        ShaderKeywordSet a;
        a.SetWord(0, variant.GetWord(i) & requested.GetWord(i));
        ShaderKeywordSet b;
        b.SetWord(0, variant.GetWord(i) & ~requested.GetWord(i));
        matching += a.Count();
        extra += b.Count();
    }
    return matching - 16 * extra;
}

RuntimeProgram* RuntimeProgram::Create(int stage, int gpuProgramID, MemoryLabel label)
{
    return EngineNew<RuntimeProgram>(label, stage, gpuProgramID, label);
}

RuntimeProgram::RuntimeProgram(int stage, int gpuProgramID, MemoryLabel label)
    : m_Label(label), m_Variants(kMemDynamicArray), m_KeywordSets(kMemDynamicArray), m_UnsupportedSets(kMemShader),
      m_GpuProgramID(gpuProgramID), m_Stage(stage)
{
}

RuntimeProgram::~RuntimeProgram()
{
    for (RuntimeSubProgram* variant : m_Variants)
        DestroyVariant(variant);
}

void RuntimeProgram::Release()
{
    // The label passed to Create is kept for this, since memory has to be returned under the label
    // it was allocated with.
    if (--m_RefCount == 0)
        EngineDelete(this, m_Label);
}

void RuntimeProgram::DestroyVariant(RuntimeSubProgram* variant)
{
    if (variant == nullptr)
        return;
    GpuProgram* program = variant->GetGpuProgram();
    if (program != nullptr)
    {
        // Detached first, so the variant does not hold a pointer to a destroyed program.
        variant->SetGpuProgram(nullptr);
        if (GfxDevice* device = GetGfxDevicePointer())
            device->DestroyGpuProgram(program);
        else
            EngineDelete(program, kMemGfxDevice);
    }
    EngineDelete(variant, kMemShader);
}

// Takes ownership: an unsupported variant is destroyed here, so the caller must not touch it
// afterwards.
void RuntimeProgram::AddVariant(RuntimeSubProgram* variant)
{
    if (variant == nullptr)
        return;
    m_Built = 1;
    GpuProgram* program = variant->GetGpuProgram();
    // A variant without a GPU program is not compiled yet, so its support is unknown and
    // FindVariant judges it later.
    if (program == nullptr || program->IsSupported() || IsNullDevice())
    {
        // The two arrays run in parallel: index i names the same variant in both, so they are
        // always changed together.
        m_Variants.push_back(variant);
        m_KeywordSets.push_back(variant->GetKeywords());
        if (IsShadowKeywordSet(variant->GetKeywords()))
            m_HasShadowVariants = 1;
        return;
    }
    {
        ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
        m_UnsupportedSets.push_back(variant->GetKeywords());
    }
    DestroyVariant(variant);
}

// Takes no lock: the caller must already hold m_Lock, as FindVariant does for reading and
// AddUnsupportedSet for writing.
bool RuntimeProgram::IsListedUnsupported(const ShaderKeywordSet& keywords) const
{
    return Contains(m_UnsupportedSets, keywords);
}

void RuntimeProgram::AddUnsupportedSet(const ShaderKeywordSet& keywords)
{
    // Test and append share one write lock, so two threads cannot both add the same set.
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    if (!IsListedUnsupported(keywords))
        m_UnsupportedSets.push_back(keywords);
}

bool RuntimeProgram::IsUnsupportedSet(const ShaderKeywordSet& keywords)
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    return IsListedUnsupported(keywords);
}

void RuntimeProgram::MergeUnsupportedSetsInto(dynamic_array<ShaderKeywordSet>& sets)
{
    // This lock guards only the program's own list; the caller has to protect the target list, as
    // RuntimePassState does with its write lock.
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    for (const ShaderKeywordSet& set : m_UnsupportedSets)
        if (!Contains(sets, set))
            sets.push_back(set);
}

bool RuntimeProgram::HasVariantIn(const dynamic_array<ShaderKeywordSet>& sets)
{
    ReadWriteSpinLock::AutoReadLock lock(m_Lock);
    for (const ShaderKeywordSet& keywords : m_KeywordSets)
        if (Contains(sets, keywords))
            return true;
    return false;
}

int RuntimeProgram::RemoveVariantsIn(const dynamic_array<ShaderKeywordSet>& sets)
{
    // Cached answers may point at variants that are destroyed below.
    m_Cache.Reset();
    int removed = 0;
    ReadWriteSpinLock::AutoWriteLock lock(m_Lock);
    for (const ShaderKeywordSet& set : sets)
    {
        // The index stays put after a removal, because the variant moved into the hole is still
        // untested. With sets A, B, A and A listed, the last A moves to index 0 and is removed in
        // the next round, leaving B.
        for (size_t i = 0; i < m_Variants.size();)
        {
            if (m_KeywordSets[i] != set)
            {
                ++i;
                continue;
            }
            DestroyVariant(m_Variants[i]);
            // The last variant fills the hole: order among equal scores may change, as callers expect.
            m_Variants[i] = m_Variants.back();
            m_KeywordSets[i] = m_KeywordSets.back();
            m_Variants.pop_back();
            m_KeywordSets.pop_back();
            ++removed;
        }
    }
    return removed;
}

RuntimeSubProgram* RuntimeProgram::FindVariant(const ShaderKeywordSet& requested, ShaderKeywordSet* unsupportedOut,
                                               int& status)
{
    status = kFindVariantFine;
    if (m_GpuProgramID == -1 && m_Variants.empty())
        return nullptr;

    // A compiler extension that handles reserved keywords of this kind of program makes its own
    // variants: a cached answer holds only when it uses reserved keywords as well.
    const bool reservedMode = ShaderCompilerExtensionHandlesKeywords(requested, m_Stage);
    const uint32_t hash = VariantCache::Hash(requested);
    RuntimeSubProgram* cached = nullptr;
    if (m_Cache.Find(requested, hash, cached) &&
        (!reservedMode || (cached != nullptr && UsesReservedShaderKeyword(cached->GetKeywords()))))
        return cached;

    RuntimeSubProgram* best = nullptr;
    {
        // The scope ends the read lock before AddUnsupportedSet takes the same lock for writing.
        ReadWriteSpinLock::AutoReadLock lock(m_Lock);
        int bestScore = INT_MIN;
        for (size_t i = 0; i < m_Variants.size(); ++i)
        {
            const int score = ScoreVariant(m_KeywordSets[i], requested);
            // The strict comparison keeps the earliest of equal scores, and a listed variant is
            // passed over in favour of the next best.
            if (score > bestScore && !IsListedUnsupported(m_KeywordSets[i]))
            {
                bestScore = score;
                best = m_Variants[i];
            }
        }
    }

    if (best != nullptr)
    {
        // Variants after the first are compiled only when chosen, so missing support may first
        // show here.
        best->EnsureGpuProgram();
        GpuProgram* program = best->GetGpuProgram();
        if (program != nullptr && !program->IsSupported() && !IsNullDevice())
        {
            AddUnsupportedSet(requested);
            if (unsupportedOut != nullptr)
            {
                AddUnsupportedSet(best->GetKeywords());
                *unsupportedOut = best->GetKeywords();
            }
            // The variant is returned but not cached, so a later call searches again with the
            // updated list.
            status = kFindVariantUnsupported;
            return best;
        }
    }
    // A null result is cached too; the return value of Find tells it from a miss.
    m_Cache.Insert(requested, hash, best);
    return best;
}

RuntimeProgram* CreateRuntimeProgram(const SerializedProgram& serialized, int stage, int gpuProgramID,
                                     dynamic_array<int>* referencedProperties, const SubProgramShaderSource& shader)
{
    RuntimeProgram* program = RuntimeProgram::Create(stage, gpuProgramID);
    program->m_Variants.reserve(serialized.m_SubPrograms.size());
    program->m_KeywordSets.reserve(serialized.m_SubPrograms.size());
    bool first = true;
    for (const SerializedSubProgram& record : serialized.m_SubPrograms)
    {
        RuntimeSubProgram* variant = CreateRuntimeSubProgram(record, referencedProperties, shader);
        // A record that yields no variant leaves the first flag set, so the next one that succeeds
        // is compiled instead.
        if (variant == nullptr)
            continue;
        // The first variant is compiled while loading, so a shader the device cannot run at all
        // shows up before its first draw.
        if (first)
            variant->EnsureGpuProgram();
        first = false;
        // Runs after the compile above, so AddVariant can already drop an unsupported first
        // variant.
        program->AddVariant(variant);
    }
    return program;
}
