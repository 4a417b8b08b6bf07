// The processor's packing (see SubstanceLinking.h) and the shared package and linked records.
#include "Runtime/Graphics/Procedural/SubstanceLinking.h"

#include <algorithm>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/StringFormat.h"
#include "Runtime/Graphics/Procedural/SubstancePackage.h"
#include "Runtime/Graphics/Procedural/SubstanceSystem.h"

namespace
{
// The work item whose assembly is being pushed, for the collision callback (worker only).
SubstanceWorkItem* s_CurrentMaterial = nullptr;
SubstancePackageResolver s_PackageResolver = nullptr;

const uint32_t kLinkerApiVersion = 0x10001;
const uint32_t kLinkerPlatform = 27;

void SetBroken(SubstanceWorkItem& item)
{
    item.flags |= kProceduralBroken;
}

// A former packing may have left other identifiers here. Linking starts from the package's own,
// which the collision callback and ShuffleOutputs then replace.
void ResetLinkedUIDs(SubstanceWorkItem& item)
{
    for (ProceduralOutput& output : item.outputs)
    {
        output.SetLinkedUID(output.PackageUID());
        output.SetAlphaLinkedUID(output.AlphaPackageUID());
    }
    for (SubstanceInput& input : item.inputs)
        input.linkedUID = input.internalIdentifier;
}

// On failure a context may already exist, so callers pass both pointers to ReleaseLinker whatever
// the result.
bool CreateLinker(SubstanceLinkerContext*& context, SubstanceLinkerHandle*& linker)
{
    context = nullptr;
    linker = nullptr;
    if (substanceLinkerContextInit(&context, kLinkerApiVersion, kLinkerPlatform) != 0)
        return false;
    // Registered before any assembly is pushed, or renamed identifiers would go unnoticed.
    if (substanceLinkerContextSetCallback(context, Substance_Linker_Callback_UIDCollision,
                                          reinterpret_cast<void*>(&OnLinkerUIDCollision)) != 0)
        return false;
    return substanceLinkerHandleInit(&linker, context) == 0;
}

void ReleaseLinker(SubstanceLinkerContext*& context, SubstanceLinkerHandle*& linker)
{
    // The handle was created from the context and goes first. Null pointers are skipped, which
    // covers a partly built linker.
    if (linker != nullptr)
        substanceLinkerHandleRelease(linker);
    if (context != nullptr)
        substanceLinkerContextRelease(context);
    linker = nullptr;
    context = nullptr;
}

// Data stored without input identifiers: the package linked alone tells them by input index.
bool FillInputIdentifiers(SubstanceSystem& system, SubstanceWorkItem& item)
{
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    bool ok = CreateLinker(context, linker);
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Each step runs only if the ones before it succeeded, and control still reaches the release
    // at the end.
    ok = ok && substanceLinkerHandlePushAssemblyMemory(linker, item.package->assembly.data(),
                                                       item.package->assembly.size()) == 0;
    ok = ok && substanceLinkerHandleLink(linker, &data, &size) == 0;
    if (ok)
    {
        SubstanceHandle* handle = nullptr;
        // The linked bytes belong to the linker, so this temporary handle is created and released
        // before ReleaseLinker runs.
        if (substanceHandleInit(&handle, system.GetEngineContext(), data, size, nullptr) == 0)
        {
            for (SubstanceInput& input : item.inputs)
            {
                SubstanceInputDesc description = {};
                if (substanceHandleGetInputDesc(handle, input.internalIndex, &description) == 0)
                    input.internalIdentifier = description.inputId;
            }
            substanceHandleRelease(handle);
        }
    }
    ReleaseLinker(context, linker);
    // ResetLinkedUIDs copied the old zero identifiers before this call, so the linked ones are set
    // again.
    for (SubstanceInput& input : item.inputs)
        input.linkedUID = input.internalIdentifier;
    return ok;
}

void BreakAll(std::vector<SubstanceWorkItem*>& items)
{
    for (SubstanceWorkItem* item : items)
        SetBroken(*item);
}
} // namespace

void SubstancePackageData::Release()
{
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference.
    if (references.fetch_sub(1) == 1)
        delete this;
}

SubstancePackageData* CreateSubstancePackageData(const void* assembly, size_t size)
{
    SubstancePackageData* package = new SubstancePackageData();
    const uint8_t* bytes = static_cast<const uint8_t*>(assembly);
    package->assembly.assign(bytes, bytes + size);
    return package;
}

// Keeps the first binary for a prototype and refuses later ones. Linked records point straight
// into the stored bytes, so replacing them would leave those pointers dangling.
bool SaveLinkedBinary(SubstancePackageData& package, const core::string& prototypeName, const uint8_t* data,
                      size_t size)
{
    if (package.savedLinkedData.count(prototypeName) != 0)
    {
        WarningString("Trying to save linked substance data to a package that already has it");
        return false;
    }
    package.savedLinkedData[prototypeName].assign(data, data + size);
    return true;
}

void SetSubstancePackageResolver(SubstancePackageResolver resolver)
{
    s_PackageResolver = resolver;
}

SubstancePackageData* ResolveSubstancePackage(int32_t instanceID)
{
    return instanceID != 0 && s_PackageResolver != nullptr ? s_PackageResolver(instanceID) : nullptr;
}

// The last reference detaches the record from the processor before its handle goes. Without a
// processor, the handle is released directly.
void SubstanceLinkedData::Release()
{
    if (references.fetch_sub(1) != 1)
        return;
    if (SubstanceSystem* system = GetSubstanceProcessor())
    {
        system->ForgetHandle(handle);
        // Otherwise MakePackageCurrent could later read this deleted record as the previous
        // package.
        system->ClearCurrentPackage(this);
        system->ReleaseEngineHandle(handle);
    }
    else if (handle != nullptr)
        substanceHandleRelease(handle);
    delete this;
}

// Packing and ApplyInputs must agree on this test: packing fixes these values in the linked data
// and accepts that the engine may not list such inputs, and ApplyInputs then does not push their
// values.
bool IsConstantInput(const SubstanceWorkItem& item, const SubstanceInput& input)
{
    return item.Has(kProceduralConstants) && (input.name == "$outputsize" || input.name == "$randomseed");
}

// Called by the linker when an identifier is already taken, and ignored while no material is being
// packed. Matching uses package UIDs, which stay the same through renames.
void OnLinkerUIDCollision(SubstanceLinkerHandle*, uint32_t kind, uint32_t previousUID, uint32_t newUID)
{
    SubstanceWorkItem* item = s_CurrentMaterial;
    if (item == nullptr)
        return;
    if (kind == Substance_Linker_UIDCollision_Output)
    {
        // No early exit, because one UID can serve several outputs. If 10 becomes 55, the output
        // with UID 10 gets linked UID 55, and each output that takes its alpha from 10 gets alpha
        // UID 55.
        for (ProceduralOutput& output : item->outputs)
        {
            if (output.PackageUID() == previousUID)
                output.SetLinkedUID(newUID);
            if (output.AlphaPackageUID() == previousUID)
                output.SetAlphaLinkedUID(newUID);
        }
    }
    else if (kind == Substance_Linker_UIDCollision_Input)
    {
        for (SubstanceInput& input : item->inputs)
            if (input.internalIdentifier == previousUID)
            {
                input.linkedUID = newUID;
                break;
            }
    }
}

// Formats not listed give 0. That includes format 5, which ShuffleOutputs sets apart by placing
// alpha first.
uint32_t PixelFormatFromGenerationFormat(int32_t generationFormat)
{
    switch (generationFormat)
    {
    case 10:
        return 1;
    case 12:
        return 17;
    case 19:
        return 80;
    case 20:
        return 64;
    case 32:
    case 33:
        return 7;
    case 34:
        return 11;
    default:
        return 0;
    }
}

// Gives each output its final format and channel layout, merging the alpha of another output where
// one is set. Needs the linked UIDs left by the push, and replaces them with those of the new
// outputs. Returns the first linker error; outputs handled before it keep their new UIDs, so the
// caller must break the material.
uint32_t ShuffleOutputs(SubstanceLinkerHandle* linker, std::vector<ProceduralOutput>& outputs,
                        ExactArray<SubstanceInput>& inputs)
{
    for (ProceduralOutput& output : outputs)
    {
        // Kept because LinkedUID changes below, while PackSubstances later selects by the UID from
        // before the format change.
        output.selectionUID = output.LinkedUID();
        const uint32_t own = output.LinkedUID();
        // A channel record holds source UID, source channel, and the values that 0 and 1 are
        // mapped to. The alpha set here is replaced in every branch below.
        SubstanceLinkerChannel red = {own, 0, 0, 1}, green = {own, 1, 0, 1}, blue = {own, 2, 0, 1},
                               alpha = {own, 0, 0, 1};
        uint32_t remap = 0;
        if (output.lightmapFormat == 3)
        {
            // Equal ends make red and blue a constant 1. Green is the source's channel 1 inverted,
            // so 0.2 becomes 0.8, and alpha carries channel 0.
            remap = 1;
            red = {own, 1, 1.0f, 1.0f};
            green = {own, 1, 1.0f, 0.0f};
            blue = {own, 1, 1.0f, 1.0f};
            alpha = {own, 0, 0.0f, 1.0f};
        }
        else if (output.lightmapFormat == 4)
        {
            // The channels stay in place; just green is inverted.
            remap = 1;
            red = {own, 0, 0.0f, 1.0f};
            green = {own, 1, 1.0f, 0.0f};
            blue = {own, 2, 0.0f, 1.0f};
            alpha = {own, 3, 0.0f, 1.0f};
        }
        else
        {
            // Falls back to the output's own UID when no alpha source is set or its linked UID is
            // 0. A grayscale source is read from channel 0, others from channel 3.
            const uint32_t alphaUID =
                output.alphaSource != 0 && output.AlphaLinkedUID() != 0 ? output.AlphaLinkedUID() : own;
            alpha = {alphaUID, output.alphaSourceIsGrayscale ? 0u : 3u, 0, 1};
            if (output.alphaSourceIsInverted)
            {
                // The switch covers the whole record, so the colour channels need the identity
                // range 0 to 1. Alpha runs from 1 to 0, turning 0.25 into 0.75.
                remap = 1;
                red.remapLow = green.remapLow = blue.remapLow = 0.0f;
                red.remapHigh = green.remapHigh = blue.remapHigh = 1.0f;
                alpha.remapLow = 1.0f;
                alpha.remapHigh = 0.0f;
            }
        }
        SubstanceLinkerOutputChannels record = {};
        if (output.generationFormat == 5)
        {
            record.channels[0] = alpha;
            record.channels[1] = red;
            record.channels[2] = green;
            record.channels[3] = blue;
        }
        else
        {
            record.channels[0] = red;
            record.channels[1] = green;
            record.channels[2] = blue;
            record.channels[3] = alpha;
        }
        record.remap = remap;
        uint32_t newUID = 0;
        const uint32_t code =
            substanceLinkerHandleSetOutputFormat(linker, own, PixelFormatFromGenerationFormat(output.generationFormat),
                                                 uint32_t(output.mipmaps), 2, &record, &newUID);
        if (code != 0)
            return code;
        output.SetLinkedUID(newUID);
        // This texture now contains the alpha of another output, so inputs that alter that output
        // must alter this one too. With output 10 taking alpha from 20, an input listing {20}
        // becomes {20, 10}; otherwise changing it would leave texture 10 stale.
        if (output.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(output.AlphaPackageUID()) != 0)
                    input.alteredTexturesUID.insert(output.PackageUID());
    }
    return 0;
}

// Links the queued materials into one binary and shares one engine handle among them. Up to the
// link, a failure breaks just the material concerned, apart from failing to create the linker or
// clear the selection. A failed link or handle creation breaks all those selected. Results are
// left in the items' flags, identifiers and linked record.
void PackSubstances(SubstanceSystem& system, std::vector<SubstanceWorkItem*>& items)
{
    if (items.empty())
        return;
    SubstanceLinkerContext* context = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    if (!CreateLinker(context, linker))
    {
        ErrorString("Failed to initialize substance linker");
        BreakAll(items);
        ReleaseLinker(context, linker);
        return;
    }
    std::vector<SubstanceWorkItem*> selected;
    for (SubstanceWorkItem* item : items)
    {
        // These are left out without being marked broken here; PackQueued still sends them back to
        // the main thread.
        if (item->Has(kProceduralBroken) || item->loadingBehavior == 3)
            continue;
        if (item->package == nullptr)
        {
            SetBroken(*item);
            continue;
        }
        // Set before the push, during which collisions are reported, so that renames reach the
        // right material.
        s_CurrentMaterial = item;
        ResetLinkedUIDs(*item);
        // The first input stands for the rest: an identifier of 0 means the data was stored
        // without them.
        if (!item->inputs.empty() && item->inputs[0].internalIdentifier == 0 && !FillInputIdentifiers(system, *item))
        {
            ErrorStringObject("Failed to initialize substance linker", item->instanceID);
            SetBroken(*item);
            continue;
        }
        SubstancePackageData& package = *item->package;
        // A second material of the same graph needs its own copy of the assembly.
        if (!package.pushed || package.pushedPrototypes.count(item->prototypeName) != 0)
        {
            // Two graphs of one package share a single push. A second material of the same graph
            // pushes the assembly again, and the collision callback records its renamed
            // identifiers.
            if (substanceLinkerHandlePushAssemblyMemory(linker, package.assembly.data(), package.assembly.size()) != 0)
            {
                ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)",
                                  item->instanceID);
                SetBroken(*item);
                continue;
            }
            package.pushed = true;
        }
        package.pushedPrototypes.insert(item->prototypeName);
        // Must follow the push, since it works on the linked UIDs as the callback left them.
        if (const uint32_t code = ShuffleOutputs(linker, item->outputs, item->inputs))
        {
            ErrorStringObject(FormatString("Failed to pack substance (ShuffleOutputs, %d)", int(code)).c_str(),
                              item->instanceID);
            SetBroken(*item);
            continue;
        }
        if (item->Has(kProceduralConstants))
            for (const SubstanceInput& input : item->inputs)
            {
                // Constants have to be set before the link, which builds them into the binary.
                // They are addressed by linked UID, so copies of one graph can hold different
                // values.
                if (!IsConstantInput(*item, input))
                    continue;
                int32_t value[4];
                for (int i = 0; i < 4; ++i)
                    value[i] = SaturatingFloatToInt(input.value.scalar[i]);
                if (substanceLinkerHandleSetConstValue(linker, input.linkedUID, value) != 0)
                    break;
            }
        selected.push_back(item);
    }
    s_CurrentMaterial = nullptr;

    auto finish = [&]()
    {
        // The push marks describe this linker alone. They are cleared for every queued item, not
        // just the selected ones, or the next packing would skip a push its new linker needs.
        for (SubstanceWorkItem* item : items)
            if (item->package != nullptr)
            {
                item->package->pushed = false;
                item->package->pushedPrototypes.clear();
            }
        ReleaseLinker(context, linker);
    };

    if (!selected.empty())
    {
        // Starts from an empty selection, so graphs in the package that no queued material uses
        // don't end up in the binary.
        if (substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_UnselectAll, 0) != 0)
        {
            ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
            BreakAll(selected);
            finish();
            return;
        }
        // Walking backwards keeps the remaining indexes valid after an erase. Removing item 1 of
        // three moves item 2 into its slot, and that one was already handled.
        for (size_t i = selected.size(); i-- > 0;)
            for (const ProceduralOutput& output : selected[i]->outputs)
            {
                const uint32_t code =
                    substanceLinkerHandleSelectOutputs(linker, Substance_Linker_Select_Select, output.selectionUID);
                if (code != 0)
                {
                    ErrorStringObject(
                        FormatString("Failed to pack substance (Substance_Linker_Select_Select, %d)", int(code))
                            .c_str(),
                        selected[i]->instanceID);
                    SetBroken(*selected[i]);
                    // The loop over outputs must end here, because selected[i] no longer refers to
                    // this material.
                    selected.erase(selected.begin() + std::ptrdiff_t(i));
                    break;
                }
            }
    }
    if (selected.empty())
    {
        finish();
        return;
    }

    // This function holds the first reference until its end, so the record survives while
    // materials are being attached.
    SubstanceLinkedData* linked = new SubstanceLinkedData();
    SubstanceWorkItem& first = *selected[0];
    // A saved binary holds one graph alone, so it can serve only a clone packed by itself.
    const bool lonelyClone = selected.size() == 1 && first.Has(kProceduralClone);
    auto saved = first.package->savedLinkedData.find(first.prototypeName);
    const bool useSaved = lonelyClone && saved != first.package->savedLinkedData.end();
    const uint8_t* data = nullptr;
    size_t size = 0;
    // A saved binary makes the link unnecessary; data and size then stay empty and are not used
    // below.
    if (!useSaved && substanceLinkerHandleLink(linker, &data, &size) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first.instanceID);
        delete linked;
        BreakAll(selected);
        finish();
        return;
    }
    // The order of the test matters: with a saved binary in use, SaveLinkedBinary is not called
    // and cannot refuse the duplicate.
    if (lonelyClone && (useSaved || SaveLinkedBinary(*first.package, first.prototypeName, data, size)))
    {
        const std::vector<uint8_t>& kept = first.package->savedLinkedData[first.prototypeName];
        // Points into the package's copy instead of duplicating it, so the package must keep that
        // entry while the record is in use.
        linked->linkedData = kept.data();
        linked->linkedSize = kept.size();
    }
    else
    {
        if (lonelyClone)
            WarningString(
                FormatString("Failed to save SBSBIN data for material %s", first.prototypeName.c_str()).c_str());
        // The linker owns the bytes it returned, so they are copied before finish releases it.
        linked->ownCopy.assign(data, data + size);
        linked->linkedData = linked->ownCopy.data();
        linked->linkedSize = linked->ownCopy.size();
    }
    finish();

    if (substanceHandleInit(&linked->handle, system.GetEngineContext(), linked->linkedData, linked->linkedSize,
                            nullptr) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first.instanceID);
        BreakAll(selected);
        // Release then has no handle to hand back for a creation that failed.
        linked->handle = nullptr;
        linked->Release();
        return;
    }
    std::vector<uint32_t> described;
    // Reads descriptions until the first failure, which marks the end of the list. The position in
    // described is the engine's input index.
    for (uint32_t index = 0;; ++index)
    {
        SubstanceInputDesc description = {};
        if (substanceHandleGetInputDesc(linked->handle, index, &description) != 0)
            break;
        described.push_back(description.inputId);
    }
    for (SubstanceWorkItem* item : selected)
    {
        bool missing = false;
        for (SubstanceInput& input : item->inputs)
        {
            // With described {40, 41, 57}, linked UID 57 gets index 2. An input not found gets
            // 0xFFFFFFFF, which is accepted only for constants.
            auto at = std::find(described.begin(), described.end(), input.linkedUID);
            input.internalIndex = at != described.end() ? uint32_t(at - described.begin()) : uint32_t(-1);
            if (at == described.end() && !IsConstantInput(*item, input))
                missing = true;
        }
        if (missing)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", item->instanceID);
            SetBroken(*item);
            continue;
        }
        if (item->Has(kProceduralClone))
            linked->packageOwned = true;
        // Counts one pending first result per attached material; broken ones were skipped above.
        linked->awaitingFirstResults.fetch_add(1);
        item->flags |= kProceduralLinked;
        item->SetLinked(linked);
    }
    // Drops the reference held since creation. If every selected material turned out broken, the
    // record and its handle go here.
    linked->Release();
}

// Packs what has gathered in the queue and posts one command per item, including broken and
// skipped ones, so the main thread gets each item back.
void SubstanceSystem::PackQueued()
{
    std::vector<SubstanceWorkItem*> items;
    items.swap(m_AwaitingPacking);
    if (items.empty())
        return;
    PackSubstances(*this, items);
    const bool playing = ProceduralIsPlaying();
    // Read before posting, since the items then belong to the main thread.
    const int32_t lastID = items.back()->instanceID;
    bool anyGenerates = false;
    for (SubstanceWorkItem* item : items)
    {
        SubstanceCommand command;
        command.workItem = item;
        const int32_t behaviour = item->loadingBehavior;
        // Broken materials are just integrated, as are those with behaviour 0 or 5 in play mode
        // unless marked explicit. Behaviour 2 in play mode is queued for generation too; behaviour
        // 0 outside it is also queued, but does not count towards anyGenerates.
        if (item->Has(kProceduralBroken) ||
            (!item->Has(kProceduralExplicit) && playing && (behaviour == 0 || behaviour == 5)))
            command.kind = kCommandIntegrate;
        else
        {
            command.kind = kCommandIntegrateAndQueue;
            anyGenerates = anyGenerates || (behaviour != 0 && behaviour != 5);
        }
        PostToMain(command, true);
    }
    if (anyGenerates)
    {
        // Posted once, after every item's own command, and carrying the last item's ID.
        SubstanceCommand idle;
        idle.kind = kCommandQueueImmediate;
        idle.materialID = lastID;
        PostToMain(idle, true);
    }
}
