// The generation pass (see SubstanceGeneration.h).
#include "Runtime/Graphics/Procedural/SubstanceGeneration.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Platform/PlatformQueries.h"
#include "Runtime/Graphics/Procedural/SubstanceCache.h"
#include "Runtime/Graphics/Procedural/SubstanceLinking.h"
#include "Runtime/Graphics/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"
#include "Runtime/Graphics/Procedural/SubstanceWorkItems.h"

namespace
{
// Posts to the main thread instead of logging here on the worker. The command stores just the text
// pointer, so callers pass literals. The true argument is for callers that don't hold the main
// queue's lock; RunGeneration passes false while it holds it.
void PostError(SubstanceSystem& system, const SubstanceWorkItem& item, const char* text, uint32_t code)
{
    SubstanceCommand error;
    error.kind = kCommandReportError;
    error.materialID = item.instanceID;
    error.text = text;
    error.code = code;
    system.PostToMain(error, true);
}

// Null for a material that was not linked, for example one that broke during packing.
SubstanceHandle* HandleOf(const SubstanceWorkItem& item)
{
    return item.linked != nullptr ? item.linked->handle : nullptr;
}
} // namespace

// Negative levels take the fallback as well. Level 3 returns 0, which stands for no limit, so 0
// must not be read as a tiny budget.
uint64_t BudgetForLevel(int32_t level, uint64_t above)
{
    static const uint64_t kBudgets[4] = {0x4000000, 0x8000000, 0x10000000, 0};
    return level >= 0 && level <= 3 ? kBudgets[level] : above;
}

SubstanceHardResources MakeHardResources(int32_t processorUsage, int32_t processorCount, uint64_t budget)
{
    SubstanceHardResources resources = {};
    const int32_t n = std::max(processorCount, 1);
    // Raised to 1 so that a single processor, where 1 / 2 gives 0, still keeps core 0 in use.
    const int32_t half = std::max(n / 2, 1);
    for (int32_t core = 0; core < 32; ++core)
    {
        // With usage 2 and 8 processors, cores 0 to 3 are used and 4 to 31 are not; usage 1 keeps
        // core 0 alone. Other usages mark all 32 entries used, whatever the processor count.
        const bool unused = (processorUsage == 1 && core > 0) || (processorUsage == 2 && core >= half);
        resources.cpusUse[core] = unused ? 1 : 9;
    }
    resources.systemMemoryBudget = budget;
    return resources;
}

// Switches a package between its active and idle budgets. A raise first moves the active level up
// one step, for example from 64 to 128 MiB, and leaves out the start call that otherwise follows
// the switch. A null record or handle is ignored, so callers need not test for unlinked materials.
void SubstanceSystem::SetPackageBudget(SubstanceLinkedData* linked, bool active, bool raise)
{
    if (linked == nullptr || linked->handle == nullptr)
        return;
    if (raise)
        linked->activeLevel += 1;
    // The fallbacks differ: an active package with a level out of range gets 64 MiB, an idle one a
    // single byte.
    const uint64_t budget =
        active ? BudgetForLevel(linked->activeLevel, 0x4000000) : BudgetForLevel(linked->idleLevel, 1);
    const SubstanceHardResources resources =
        MakeHardResources(m_ProcessorUsage, m_ProcessorCount > 0 ? m_ProcessorCount : GetProcessorCount(), budget);
    if (substanceHandleSwitchHard(linked->handle, 0, &resources) != 0)
        ErrorString("Failed to set substance memory budget");
    if (!raise && substanceHandleStart(linked->handle, 0) != 0)
        ErrorString("Failed to update substance memory budget");
}

void SubstanceSystem::MakePackageCurrent(SubstanceLinkedData* linked)
{
    // Taken out of the shared pointer before its budget changes, so the pointer is null while the
    // switch is under way. A previous package with the same handle is not lowered, as it would be
    // raised again at once. A null argument just idles the previous package.
    SubstanceLinkedData* previous = m_CurrentPackage.exchange(nullptr);
    if (previous != nullptr && (linked == nullptr || previous->handle != linked->handle))
        SetPackageBudget(previous, false, false);
    SetPackageBudget(linked, true, false);
    m_CurrentPackage.store(linked);
}

void SubstanceSystem::ReleaseWorkItem(SubstanceWorkItem* item)
{
    if (item == nullptr)
        return;
    // Must come before the item is destroyed, because the linked record is reached through it.
    SetPackageBudget(item->linked, false, false);
    DestroyWorkItem(item);
}

// Runs twice per generation. Pass 0 pushes real values and collects in regenerate the package UIDs
// of the outputs they alter; pass 1 pushes hints and clears the flags. Clearing them in pass 0
// would leave pass 1 unable to tell which inputs changed.
void ApplyInputs(SubstanceSystem& system, SubstanceWorkItem& item, bool& anyChange, int pass,
                 std::set<uint32_t>& regenerate)
{
    SubstanceHandle* handle = HandleOf(item);
    size_t imageIndex = 0;
    for (SubstanceInput& input : item.inputs)
    {
        // Constant inputs had their values fixed by the linker during packing, so their values are
        // not pushed here. An untouched one is skipped entirely; a dirty one still marks its
        // outputs.
        const bool special = IsConstantInput(item, input);
        const bool changed = (input.flags & kInputDirty) != 0;
        if (changed)
            anyChange = true;
        else if (special)
            continue;
        if (pass == 1)
        {
            if ((input.flags & (kInputChanged | kInputHintRequested)) != 0)
            {
                if ((input.flags & kInputNoHint) == 0)
                    if (const uint32_t code =
                            substanceHandlePushSetInput(handle, Substance_PushOpt_HintOnly, input.internalIndex,
                                                        uint32_t(input.internalType), nullptr, nullptr))
                        PostError(system, item, "Failed to apply substance input as hint", code);
                anyChange = true;
                input.flags &= ~kInputChanged;
            }
            if (changed)
            {
                anyChange = true;
                input.flags &= ~kInputDirty;
            }
        }
        else if (changed || (input.flags & kInputChanged) != 0 || input.internalType == 5)
        {
            // Image inputs get here on every pass 0, dirty or not, so their outputs always join
            // regenerate. That alone does not set anyChange.
            if (!special)
            {
                uint32_t code = 0;
                bool pushed = true;
                if (input.internalType >= 0 && input.internalType <= 3)
                    code = substanceHandlePushSetInput(handle, 0, input.internalIndex, uint32_t(input.internalType),
                                                       input.value.scalar, nullptr);
                else if (IsIntegerSubstanceInput(input.internalType))
                {
                    // The value is stored as floats, while integer inputs are read as integers.
                    // All four components are converted, whatever number the type uses.
                    int32_t values[4];
                    for (int i = 0; i < 4; ++i)
                        values[i] = SaturatingFloatToInt(input.value.scalar[i]);
                    code = substanceHandlePushSetInput(handle, 0, input.internalIndex, uint32_t(input.internalType),
                                                       values, nullptr);
                }
                else if (input.internalType == 5)
                {
                    // Images are matched by position: the second input of type 5 takes
                    // inputImages[1]. The index at the end of the loop therefore advances even
                    // when a push fails, or later inputs would take the wrong image.
                    if (imageIndex < item.inputImages.size())
                        code = substanceHandlePushSetInput(handle, 0, input.internalIndex, 5,
                                                           item.inputImages[imageIndex].engineRecord.data(), nullptr);
                    else
                    {
                        PostError(system, item, "Failed to apply substance input image", 0);
                        pushed = false;
                    }
                }
                else if (input.internalType == 6)
                {
                    // The string is copied into a buffer the input keeps, so the pointer given to
                    // the engine stays valid after this call.
                    SubstanceTextBuffer* text = new SubstanceTextBuffer();
                    text->text = input.value.stringvalue;
                    input.SetTextBuffer(text);
                    --text->references; // the input holds the one reference
                    code = substanceHandlePushSetInput(handle, 0, input.internalIndex, 6, text->text.c_str(), nullptr);
                }
                else
                {
                    PostError(system, item, "Unsupported substance input type", 0);
                    pushed = false;
                }
                if (pushed && code != 0)
                    PostError(system, item, "Failed to apply substance input", code);
            }
            // Also reached by constant inputs and failed pushes; an error is reported but does not
            // stop the generation.
            regenerate.insert(input.alteredTexturesUID.begin(), input.alteredTexturesUID.end());
        }
        if (input.internalType == 5)
            ++imageIndex;
    }
}

// Pass 0 requests the outputs and pass 1 repeats the list as a hint. Both need the same regenerate
// set, so pass 0 also adds textures that have no data yet.
void RequestOutputs(SubstanceSystem& system, SubstanceWorkItem& item, bool& anyChange, int pass,
                    std::set<uint32_t>& regenerate, const std::set<uint32_t>& loaded)
{
    if (pass == 0)
        for (const ProceduralOutput& output : item.outputs)
            if (output.textureID != 0 && !output.hasData)
            {
                regenerate.insert(output.PackageUID());
                anyChange = true;
            }
    // Rebuilt on each pass and keyed by linked UID, the identifier the engine knows, while
    // regenerate and loaded hold package UIDs. With regenerate {7, 8}, loaded {8} and output 7
    // linked as 55, the table holds just 55.
    std::map<uint32_t, ProceduralOutput>& byLinked = system.GetOutputsByLinkedUID();
    byLinked.clear();
    std::vector<uint32_t> requests;
    for (const ProceduralOutput& output : item.outputs)
        if (output.textureID != 0 && regenerate.count(output.PackageUID()) != 0 &&
            loaded.count(output.PackageUID()) == 0)
        {
            byLinked[output.LinkedUID()] = output;
            requests.push_back(output.LinkedUID());
        }
    if (requests.empty())
    {
        // Clearing both makes pass 1 find nothing to request either, and cancels the changes noted
        // by ApplyInputs. A change that affects no assigned texture thus starts no computation.
        regenerate.clear();
        anyChange = false;
        return;
    }
    const uint32_t flags =
        pass == 0 ? Substance_PushOpt_OutputsRequest : (Substance_PushOpt_HintOnly | Substance_PushOpt_OutputsRequest);
    if (const uint32_t code =
            substanceHandlePushOutputs(HandleOf(item), flags, requests.data(), uint32_t(requests.size())))
        PostError(system, item, "Failed to apply substance texture outputs", code);
}

// True means the current results are to be delivered, even if there are none, as for a broken
// material. False makes RunGeneration report the generation as skipped.
bool SubstanceSystem::GenerateWorkItem(SubstanceWorkItem& item)
{
    if (item.Has(kProceduralBroken))
        return true;
    std::set<uint32_t> loaded;
    if (LoadFromCache(*this, item, loaded))
    {
        // The passes that normally clear these flags don't run on a full cache hit, so they are
        // cleared here.
        for (SubstanceInput& input : item.inputs)
            input.flags &= ~kInputDirty;
        item.flags &= ~kProceduralRegenerateAll;
        return true;
    }
    MakePackageCurrent(item.linked);
    // Read before the flag is cleared, since the decision to start below still needs it.
    const bool forced = item.Has(kProceduralRegenerateAll);
    item.flags &= ~kProceduralRegenerateAll;
    bool anyChange = false;
    std::set<uint32_t> regenerate;
    ApplyInputs(*this, item, anyChange, 0, regenerate);
    // Cached outputs are added here too, but RequestOutputs leaves them out through loaded.
    if (forced || item.Has(kProceduralReadable))
        for (const ProceduralOutput& output : item.outputs)
            regenerate.insert(output.PackageUID());
    // The order matters: requests depend on what pass 0 of ApplyInputs collected, and the hints
    // follow the real work.
    RequestOutputs(*this, item, anyChange, 0, regenerate, loaded);
    ApplyInputs(*this, item, anyChange, 1, regenerate);
    RequestOutputs(*this, item, anyChange, 1, regenerate, loaded);
    SubstanceHandle* handle = HandleOf(item);
    if (item.Has(kProceduralReadable) || forced || anyChange)
    {
        if (const uint32_t code = substanceHandleStart(handle, 0))
            PostError(*this, item, "Failed to start substance computation", code);
        substanceHandleFlush(handle);
        // Written after start and flush have returned; loaded tells which outputs already came
        // from the cache.
        WriteCacheFiles(item, m_CurrentResults, loaded);
        return true;
    }
    substanceHandleFlush(handle);
    return false;
}

// Takes over the item: it is either destroyed here or handed to the main thread with the integrate
// command.
void SubstanceSystem::RunGeneration(SubstanceWorkItem* item)
{
    if (item == nullptr)
        return;
    if (m_Ready.load() <= 0)
    {
        SubstanceCommand skipped;
        skipped.kind = kCommandGenerationSkipped;
        skipped.materialID = item->instanceID;
        PostToMain(skipped, true);
        DestroyWorkItem(item);
        return;
    }
    m_Generating = item;
    // Results can remain when the last generation returned false, since that path does not deliver
    // them. Their buffers are freed here before the map is emptied.
    for (auto& entry : m_CurrentResults)
        OnFree(entry.second.buffer);
    m_CurrentResults.clear();
    const bool ok = GenerateWorkItem(*item);
    // Copied now because the item belongs to the main thread once the integrate command is
    // visible.
    const int32_t materialID = item->instanceID;
    // One lock covers the integrate command and its results, so the main thread sees them together
    // and in this order, without commands from other posts between them.
    LockMainQueue();
    SubstanceCommand integrate;
    integrate.kind = kCommandIntegrate;
    integrate.workItem = item;
    PostToMain(integrate, false);
    if (ok)
    {
        bool first = true;
        for (auto& entry : m_CurrentResults)
        {
            SubstanceCommand deliver;
            deliver.kind = kCommandDeliverResult;
            deliver.materialID = materialID;
            deliver.textureID = entry.first;
            deliver.result = entry.second;
            // The first output opens the generation: the main thread counts generations by it.
            deliver.code = first ? 1 : 0;
            first = false;
            PostToMain(deliver, false);
        }
        // No buffers are freed: the deliver commands now carry them.
        m_CurrentResults.clear();
    }
    else
    {
        SubstanceCommand skipped;
        skipped.kind = kCommandGenerationSkipped;
        skipped.materialID = materialID;
        PostToMain(skipped, false);
    }
    UnlockMainQueue();
    m_Generating = nullptr;
}
