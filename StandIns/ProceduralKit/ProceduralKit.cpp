// The stand-in kit's linker and engine over its own assembly text (see ProceduralKit.h for what it
// does not do). Linked data is the kit's own binary list of the selected outputs and the inputs that
// stayed variable; an engine handle reads it back and checks every field.
#include "StandIns/ProceduralKit/ProceduralKit.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "StandIns/ProceduralKit/ProceduralAssembly.h"

namespace
{
// Test state shared by every linker and engine handle in the process. The lock guards this record
// only; handles carry no lock of their own. For each call there is an injected code (0 means
// none), the calls still to let through, the failures left, and a count.
struct KitState
{
    std::mutex lock;
    uint32_t failCode[kKitCallCount] = {};
    int failSkip[kKitCallCount] = {};
    int failTimes[kKitCallCount] = {};
    int calls[kKitCallCount] = {};
    SubstanceLinkerOutputChannels lastChannels = {};
    SubstanceHardResources lastHard = {};
    std::vector<uint64_t> budgets;
};
// One function-local static, built on first use, so it exists before any caller reaches it
// whatever the order of static initialisation.
KitState& State()
{
    static KitState state;
    return state;
}

// Counts the call and answers the injected code when it is due.
uint32_t Enter(ProceduralKitCall call)
{
    // With skip 2 and times 1, calls one and two answer 0, call three answers the code and clears
    // it, and call four answers 0 again. Calls that fail by injection are counted too, while
    // callers that reject null arguments first never get here and are not counted.
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    ++state.calls[call];
    if (state.failCode[call] == 0)
        return 0;
    if (state.failSkip[call] > 0)
    {
        --state.failSkip[call];
        return 0;
    }
    const uint32_t code = state.failCode[call];
    // Only a positive count is used up; with any other value the code stays in force until
    // ProceduralKitFailCall or ProceduralKitReset changes it.
    if (state.failTimes[call] > 0 && --state.failTimes[call] == 0)
        state.failCode[call] = 0;
    return code;
}

struct KitInput
{
    uint32_t uid;
    uint32_t type;
    std::string name;
    // Set by substanceLinkerHandleSetConstValue; a constant input is left out of the linked data,
    // so the engine never lists it.
    bool constant = false;
};
struct KitOutput
{
    uint32_t uid;
    uint32_t log2Width;
    uint32_t log2Height;
    uint32_t format = 0;
    uint32_t mipmaps = 1;
    // An override copies this from the output it derives from, so an override of an override still
    // points at the first output in the chain.
    uint32_t source;     // the assembly output the pattern follows
    // 0 means the output came straight from an assembly, which works because assembly UIDs are
    // non-zero.
    uint32_t parent = 0; // the output an override derives from
};
struct KitGraph
{
    std::vector<KitInput> inputs;
    std::vector<KitOutput> outputs;
    // -1 means no fixed size. Both fields are set together when "$outputsize" is made constant,
    // and they travel through the linked data as 0xFFFFFFFF, which the engine casts back to -1.
    int32_t fixedLog2Width = -1;
    int32_t fixedLog2Height = -1;
};

// Writes the low byte first on any machine: 0x01020304 becomes 04 03 02 01. Reader::Get32 relies
// on this order.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(uint8_t(value >> (8 * i)));
}

// Bounds-checked cursor over linked data. A read that does not fit clears ok, returns zero or an
// empty text and leaves the position alone. ok is never set back to true, so a caller may do
// several reads and test it once afterwards.
struct Reader
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool ok = true;
    uint32_t Get32()
    {
        // at never passes size, so the subtraction cannot wrap. Comparing against the remainder
        // also avoids a sum such as at + length, which could overflow.
        if (size - at < 4)
        {
            ok = false;
            return 0;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value |= uint32_t(data[at + i]) << (8 * i);
        at += 4;
        return value;
    }
    std::string GetText(uint32_t length)
    {
        if (length > size - at)
        {
            ok = false;
            return std::string();
        }
        std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length;
        return text;
    }
};

// Counts the levels down to 1x1 by halving the longer side: 256x64 goes through 256, 128 and so on
// to 1, which gives 9. A 1x1 texture gives 1.
uint32_t FullChain(uint32_t width, uint32_t height)
{
    uint32_t count = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++count;
    return count;
}
} // namespace

struct SubstanceLinkerContext
{
    SubstanceLinkerUIDCollisionCallback collision = nullptr;
};

// The linker's working set: pushes append graphs, overrides append outputs to them, and a link
// serialises the chosen part into linked. The context is a plain pointer that the handle does not
// own, and it is read again on a UID collision, so it has to outlive the pushes.
struct SubstanceLinkerHandle
{
    SubstanceLinkerContext* context;
    std::vector<KitGraph> graphs;
    // Every UID handed out in this handle, inputs and outputs of all graphs together, so one
    // number never names two things.
    std::set<uint32_t> used;
    std::set<uint32_t> selected;
    std::vector<uint8_t> linked;

    // One above the largest UID in use, since the set is ordered: {3, 7} gives 8 and an empty set
    // gives 1. The caller has to insert the result into used, or the next call returns the same
    // number.
    uint32_t NextUID() const { return used.empty() ? 1 : *used.rbegin() + 1; }
    // The pointer leads into a graph's output vector and goes stale as soon as an output is added
    // to that graph.
    KitOutput* FindOutput(uint32_t uid, size_t* graphIndex = nullptr)
    {
        for (size_t g = 0; g < graphs.size(); ++g)
            for (KitOutput& output : graphs[g].outputs)
                if (output.uid == uid)
                {
                    if (graphIndex != nullptr)
                        *graphIndex = g;
                    return &output;
                }
        return nullptr;
    }
};

struct SubstanceContext
{
    SubstanceMallocCallback allocate;
    SubstanceFreeCallback free;
    SubstanceOutputCompletedCallback outputCompleted;
    void* userData;
};

// An input as the engine sees it. Values stay here from one start to the next, so an input pushed
// once keeps shaping later outputs.
struct EngineInput
{
    uint32_t uid;
    uint32_t type;
    std::string name;
    uint32_t graph;
    uint8_t value[16] = {};
    std::string text;
    // Tells a pushed value from the initial zeros; without it an untouched "$outputsize" would
    // read as log2 size 0 by 0, a 1x1 texture.
    bool pushed = false;
};
struct EngineOutput
{
    uint32_t uid;
    uint32_t log2Width;
    uint32_t log2Height;
    uint32_t format;
    uint32_t mipmaps;
    uint32_t source;
    // Index of the graph within the linked data, which can differ from its place in the linker
    // handle because graphs with no chosen output are not written.
    uint32_t graph;
};

struct SubstanceHandle
{
    SubstanceContext* context;
    // Width then height as log2 values, so graph 1 uses entries 2 and 3; a negative entry means
    // not fixed.
    std::vector<int32_t> fixedSizes; // two per graph
    std::vector<EngineInput> inputs;
    std::vector<EngineOutput> outputs;
    std::vector<uint32_t> requested;
    SubstanceHardResources hard = {};
};

uint32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t platform)
{
    if (context == nullptr)
        return kProceduralKitErrorInvalidArgument;
    *context = nullptr;
    // The result pointer is cleared before this point, so an injected failure leaves the caller
    // with null and not an old value.
    if (const uint32_t code = Enter(kKitLinkerContextInit))
        return code;
    (void)apiVersion;
    (void)platform;
    *context = new SubstanceLinkerContext();
    return 0;
}

uint32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t type, void* callback)
{
    // The callback arrives as an untyped pointer, so the caller must pass a function with exactly
    // the SubstanceLinkerUIDCollisionCallback signature. Null is accepted and turns the reports
    // off.
    if (context == nullptr || type != Substance_Linker_Callback_UIDCollision)
        return kProceduralKitErrorInvalidArgument;
    context->collision = reinterpret_cast<SubstanceLinkerUIDCollisionCallback>(callback);
    return 0;
}

uint32_t substanceLinkerContextRelease(SubstanceLinkerContext* context)
{
    // Deleting null does nothing, so releasing a context that was never made is harmless. Handles
    // that still point at this context are not told.
    delete context;
    return 0;
}

uint32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context)
{
    if (handle == nullptr || context == nullptr)
        return kProceduralKitErrorInvalidArgument;
    *handle = nullptr;
    if (const uint32_t code = Enter(kKitLinkerHandleInit))
        return code;
    *handle = new SubstanceLinkerHandle();
    (*handle)->context = context;
    return 0;
}

uint32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle)
{
    delete handle;
    return 0;
}

uint32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size)
{
    if (handle == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitPushAssembly))
        return code;
    std::vector<ProceduralAssemblyGraph> graphs;
    // The whole text is parsed before the handle is touched, so a malformed assembly adds no graph
    // and uses up no UID.
    if (!ReadProceduralAssembly(data, size, graphs))
        return kProceduralKitErrorInvalidAssembly;
    // A UID already in the handle (the same assembly pushed again) is replaced and reported.
    auto take = [handle](uint32_t uid, uint32_t kind)
    {
        if (handle->used.count(uid) != 0)
        {
            // If input 5 and output 9 are pushed twice, the second push turns 5 into 10 and 9 into
            // 11. The callback is the only way a caller learns the new numbers, and it runs before
            // the graph that holds them is added to the handle.
            const uint32_t replaced = handle->NextUID();
            if (handle->context->collision != nullptr)
                handle->context->collision(handle, kind, uid, replaced);
            uid = replaced;
        }
        handle->used.insert(uid);
        return uid;
    };
    for (const ProceduralAssemblyGraph& graph : graphs)
    {
        KitGraph kit;
        for (const ProceduralAssemblyInput& input : graph.inputs)
            kit.inputs.push_back(
                KitInput{take(input.uid, Substance_Linker_UIDCollision_Input), input.type, input.name});
        for (const ProceduralAssemblyOutput& output : graph.outputs)
        {
            const uint32_t uid = take(output.uid, Substance_Linker_UIDCollision_Output);
            // Format 0, one mip level, and the final UID as its own source. Taking the UID after
            // replacement gives a second copy of the same assembly a pattern of its own.
            kit.outputs.push_back(KitOutput{uid, output.log2Width, output.log2Height, 0, 1, uid});
        }
        handle->graphs.push_back(kit);
    }
    return 0;
}

uint32_t substanceLinkerHandleSetOutputFormat(SubstanceLinkerHandle* handle, uint32_t outputUID, uint32_t pixelFormat,
                                              uint32_t mipmaps, uint32_t mode,
                                              const SubstanceLinkerOutputChannels* channels, uint32_t* newUID)
{
    if (handle == nullptr || newUID == nullptr || channels == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitSetOutputFormat))
        return code;
    (void)mode;
    {
        // Recorded before the UID is looked up, so the channels of a call that then fails with an
        // unknown UID are seen as well. The inner scope releases the lock before the handle is
        // worked on.
        KitState& state = State();
        std::lock_guard<std::mutex> guard(state.lock);
        state.lastChannels = *channels;
    }
    size_t graphIndex = 0;
    KitOutput* source = handle->FindOutput(outputUID, &graphIndex);
    if (source == nullptr)
        return kProceduralKitErrorUnknownUID;
    // A copy, because the push_back below may move the vector that source points into. Size and
    // source carry over unchanged; the override joins the same graph, after its parent, and the
    // link pass depends on that order.
    KitOutput derived = *source;
    derived.parent = source->uid;
    derived.uid = handle->NextUID();
    derived.format = pixelFormat;
    derived.mipmaps = mipmaps;
    handle->used.insert(derived.uid);
    handle->graphs[graphIndex].outputs.push_back(derived);
    *newUID = derived.uid;
    return 0;
}

uint32_t substanceLinkerHandleSetConstValue(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t value[4])
{
    if (handle == nullptr || value == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitSetConstValue))
        return code;
    for (KitGraph& graph : handle->graphs)
        for (KitInput& input : graph.inputs)
            if (input.uid == inputUID)
            {
                input.constant = true;
                // For "$outputsize" the value is kept as the graph's fixed size, limited to 0 to
                // 12, so {14, 9} becomes 4096x512. For any other input only the constant mark is
                // kept.
                if (input.name == "$outputsize")
                {
                    graph.fixedLog2Width = std::clamp<int32_t>(value[0], 0, 12);
                    graph.fixedLog2Height = std::clamp<int32_t>(value[1], 0, 12);
                }
                return 0;
            }
    return kProceduralKitErrorUnknownUID;
}

uint32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t outputUID)
{
    if (handle == nullptr)
        return kProceduralKitErrorInvalidArgument;
    // Selecting one output and the other modes are counted under separate entries, so a test can
    // fail either step alone. An unknown mode is counted under kKitSelectOutputs before it is
    // refused.
    if (const uint32_t code = Enter(mode == Substance_Linker_Select_Select ? kKitSelectOne : kKitSelectOutputs))
        return code;
    if (mode == Substance_Linker_Select_UnselectAll)
    {
        handle->selected.clear();
        return 0;
    }
    if (mode != Substance_Linker_Select_Select)
        return kProceduralKitErrorInvalidArgument;
    if (handle->FindOutput(outputUID) == nullptr)
        return kProceduralKitErrorUnknownUID;
    handle->selected.insert(outputUID);
    return 0;
}

uint32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** data, size_t* size)
{
    if (handle == nullptr || data == nullptr || size == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitLink))
        return code;
    // Nothing selected links every output.
    std::set<uint32_t> all;
    if (handle->selected.empty())
        for (const KitGraph& graph : handle->graphs)
            for (const KitOutput& output : graph.outputs)
                all.insert(output.uid);
    // Selecting an output selects the overrides made from it.
    std::set<uint32_t> chosen = handle->selected.empty() ? all : handle->selected;
    // One pass is enough even for overrides of overrides, because an override always stands after
    // its parent in the same graph: with 5, 6 made from 5 and 7 made from 6, choosing 5 adds 6 and
    // then 7.
    for (const KitGraph& graph : handle->graphs)
        for (const KitOutput& output : graph.outputs)
            if (output.parent != 0 && chosen.count(output.parent) != 0)
                chosen.insert(output.uid);
    // Reached only when the handle has no outputs at all. It returns before the buffer is cleared,
    // so the result of an earlier link stays valid.
    if (chosen.empty())
        return kProceduralKitErrorNothingSelected;
    std::vector<uint8_t>& out = handle->linked;
    out.clear();
    for (const char c : {'P', 'K', 'L', '1'})
        out.push_back(uint8_t(c));
    // Keeps only graphs with at least one chosen output, each once, hence the break. The pointers
    // hold because the handle's graphs do not change during the link.
    std::vector<const KitGraph*> graphs;
    for (const KitGraph& graph : handle->graphs)
        for (const KitOutput& output : graph.outputs)
            if (chosen.count(output.uid) != 0)
            {
                graphs.push_back(&graph);
                break;
            }
    Put32(out, uint32_t(graphs.size()));
    for (const KitGraph* graph : graphs)
    {
        Put32(out, uint32_t(graph->fixedLog2Width));
        Put32(out, uint32_t(graph->fixedLog2Height));
        // Counts are written ahead of their lists, so the variable inputs are counted in one pass
        // and written in a second that must use the same condition.
        uint32_t variable = 0;
        for (const KitInput& input : graph->inputs)
            variable += input.constant ? 0 : 1;
        Put32(out, variable);
        for (const KitInput& input : graph->inputs)
            if (!input.constant)
            {
                Put32(out, input.uid);
                Put32(out, input.type);
                Put32(out, uint32_t(input.name.size()));
                out.insert(out.end(), input.name.begin(), input.name.end());
            }
        uint32_t selected = 0;
        for (const KitOutput& output : graph->outputs)
            selected += chosen.count(output.uid) != 0 ? 1 : 0;
        Put32(out, selected);
        // Six fields for each output, in exactly the order substanceHandleInit reads them; a
        // change here needs the same change there.
        for (const KitOutput& output : graph->outputs)
            if (chosen.count(output.uid) != 0)
                for (uint32_t field :
                     {output.uid, output.log2Width, output.log2Height, output.format, output.mipmaps, output.source})
                    Put32(out, field);
    }
    *data = out.data();
    *size = out.size();
    return 0;
}

uint32_t substanceContextInit(SubstanceContext** context, SubstanceMallocCallback allocate, SubstanceFreeCallback free,
                              SubstanceOutputCompletedCallback outputCompleted, void* userData)
{
    // The completion callback may be null, in which case substanceHandleStart frees each buffer
    // itself. The allocation pair is required, since every output needs it.
    if (context == nullptr || allocate == nullptr || free == nullptr)
        return kProceduralKitErrorInvalidArgument;
    *context = new SubstanceContext{allocate, free, outputCompleted, userData};
    return 0;
}

uint32_t substanceContextRelease(SubstanceContext* context)
{
    delete context;
    return 0;
}

uint32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* linkedData, size_t size,
                             const SubstanceHardResources* resources)
{
    if (handle == nullptr || context == nullptr || linkedData == nullptr)
        return kProceduralKitErrorInvalidArgument;
    *handle = nullptr;
    if (const uint32_t code = Enter(kKitHandleInit))
        return code;
    Reader reader{static_cast<const uint8_t*>(linkedData), size};
    // Data shorter than four bytes gives an empty text here and is refused like a wrong tag.
    if (reader.GetText(4) != "PKL1")
        return kProceduralKitErrorInvalidLinkedData;
    // Filled as a local and moved to the heap only when all the data has been accepted, so each
    // failure path leaves the caller's handle null and nothing to release.
    SubstanceHandle made;
    made.context = context;
    const uint32_t graphCount = reader.Get32();
    // Testing ok in each loop stops a huge count at the first read past the end, so the counts
    // themselves need no limit.
    for (uint32_t g = 0; reader.ok && g < graphCount; ++g)
    {
        made.fixedSizes.push_back(int32_t(reader.Get32()));
        made.fixedSizes.push_back(int32_t(reader.Get32()));
        const uint32_t inputCount = reader.Get32();
        for (uint32_t i = 0; reader.ok && i < inputCount; ++i)
        {
            EngineInput input;
            input.uid = reader.Get32();
            input.type = reader.Get32();
            input.name = reader.GetText(reader.Get32());
            input.graph = g;
            made.inputs.push_back(input);
        }
        const uint32_t outputCount = reader.Get32();
        for (uint32_t i = 0; reader.ok && i < outputCount; ++i)
        {
            EngineOutput output;
            output.uid = reader.Get32();
            output.log2Width = reader.Get32();
            output.log2Height = reader.Get32();
            output.format = reader.Get32();
            output.mipmaps = reader.Get32();
            output.source = reader.Get32();
            output.graph = g;
            // Keeps the later shift within 1 << 12, or 4096 per side. The fixed sizes read above
            // are limited in substanceHandleStart instead.
            if (output.log2Width > 12 || output.log2Height > 12)
                reader.ok = false;
            made.outputs.push_back(output);
        }
    }
    // Bytes left over after the last graph are refused too, so the data must be consumed exactly.
    if (!reader.ok || reader.at != size)
        return kProceduralKitErrorInvalidLinkedData;
    if (resources != nullptr)
        made.hard = *resources;
    *handle = new SubstanceHandle(std::move(made));
    return 0;
}

uint32_t substanceHandleRelease(SubstanceHandle* handle)
{
    delete handle;
    return 0;
}

uint32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* description)
{
    if (handle == nullptr || description == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitGetInputDesc))
        return code;
    // There is no call for the number of inputs; a caller can raise the index until this error
    // comes back.
    if (index >= handle->inputs.size())
        return kProceduralKitErrorInvalidArgument;
    // The description's name points into the handle's own string, so it is valid only until the
    // handle is released.
    const EngineInput& input = handle->inputs[index];
    *description = SubstanceInputDesc{input.uid, input.type, input.name.c_str()};
    return 0;
}

uint32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t inputIndex, uint32_t inputType,
                                     const void* value, void* hint)
{
    (void)hint;
    if (handle == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitPushSetInput))
        return code;
    if (inputIndex >= handle->inputs.size())
        return kProceduralKitErrorInvalidArgument;
    EngineInput& input = handle->inputs[inputIndex];
    // Index and type are checked before the hint flag, so a hint with the wrong type fails just as
    // a real push would. An accepted hint changes nothing in the input.
    if (input.type != inputType)
        return kProceduralKitErrorTypeMismatch;
    if ((flags & Substance_PushOpt_HintOnly) != 0)
        return 0;
    if (value == nullptr)
        return kProceduralKitErrorInvalidArgument;
    input.pushed = true;
    // Four-byte components by input type: type 9 has 3, so 12 bytes are copied. The largest entry,
    // 4, fills the 16-byte value exactly. Zero entries are types that copy nothing through this
    // table.
    static const uint32_t components[11] = {1, 2, 3, 4, 1, 0, 0, 0, 2, 3, 4};
    if (inputType == 6)
        input.text = std::string(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), 4096));
    else if (inputType == 5)
        input.value[0] ^= 1; // an image changes the pattern without being read
    else if (inputType < 11)
        std::memcpy(input.value, value, components[inputType] * 4);
    return 0;
}

uint32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputUIDs, uint32_t count)
{
    if (handle == nullptr || (outputUIDs == nullptr && count != 0))
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitPushOutputs))
        return code;
    // All UIDs are checked before any is queued, so one unknown UID leaves the request list as it
    // was.
    for (uint32_t i = 0; i < count; ++i)
    {
        bool known = false;
        for (const EngineOutput& output : handle->outputs)
            known = known || output.uid == outputUIDs[i];
        if (!known)
            return kProceduralKitErrorUnknownUID;
    }
    if ((flags & Substance_PushOpt_HintOnly) != 0)
        return 0;
    // A UID already waiting is not queued twice; outputs are computed in the order of their first
    // request.
    for (uint32_t i = 0; i < count; ++i)
        if (std::find(handle->requested.begin(), handle->requested.end(), outputUIDs[i]) == handle->requested.end())
            handle->requested.push_back(outputUIDs[i]);
    return 0;
}

uint32_t substanceHandleStart(SubstanceHandle* handle, uint32_t flags)
{
    (void)flags;
    if (handle == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitStart))
        return code;
    uint32_t status = 0;
    // The list is taken out before computing, so a completion callback that pushes outputs on this
    // handle queues them for the next start and does not disturb this loop.
    const std::vector<uint32_t> requested = std::move(handle->requested);
    handle->requested.clear();
    for (uint32_t uid : requested)
    {
        const EngineOutput* output = nullptr;
        for (const EngineOutput& candidate : handle->outputs)
            if (candidate.uid == uid)
                output = &candidate;
        if (output == nullptr)
            continue;
        // The size: the graph's "$outputsize" value when pushed, else the linked constant, else the output's own.
        int32_t log2Width = handle->fixedSizes[output->graph * 2],
                log2Height = handle->fixedSizes[output->graph * 2 + 1];
        // Seeded from source and not from the output's UID, so an output and its overrides share
        // one pattern and differ only in size, format and mip count.
        uint32_t seed = 2166136261u ^ output->source;
        for (const EngineInput& input : handle->inputs)
        {
            // Only inputs of the output's own graph count. All 16 value bytes are mixed in, pushed
            // or not, followed by the text, so the same values give the same bytes on every run.
            if (input.graph != output->graph)
                continue;
            if (input.name == "$outputsize" && input.pushed)
            {
                int32_t size[2];
                std::memcpy(size, input.value, sizeof(size));
                log2Width = size[0];
                log2Height = size[1];
            }
            for (uint8_t byte : input.value)
                seed = (seed ^ byte) * 16777619u;
            for (char c : input.text)
                seed = (seed ^ uint8_t(c)) * 16777619u;
        }
        // One negative side is enough to drop both and use the output's own size: with -1 and -1
        // and an output of 10 by 9, the result is 1024x512.
        if (log2Width < 0 || log2Height < 0)
        {
            log2Width = int32_t(output->log2Width);
            log2Height = int32_t(output->log2Height);
        }
        // Pushed sizes are not limited earlier, so this clamp bounds the allocation and keeps both
        // sides within the 16-bit fields of the result: a pushed 14 gives 4096.
        const uint32_t width = 1u << std::clamp<int32_t>(log2Width, 0, 12);
        const uint32_t height = 1u << std::clamp<int32_t>(log2Height, 0, 12);
        // Cuts a request longer than the chain: 12 levels at 256x64 become 9. A count of 0 stays
        // 0, which both the byte count and the result record take as the full chain.
        const uint32_t mips = std::min(output->mipmaps, FullChain(width, height));
        const uint64_t bytes = ProceduralKitOutputBytes(output->format, width, height, mips);
        uint8_t* buffer = static_cast<uint8_t*>(handle->context->allocate(size_t(bytes), 16));
        if (buffer == nullptr)
        {
            // A failed allocation skips this output only; the others are still computed and
            // delivered, and the error is returned at the end.
            status = kProceduralKitErrorOutOfMemory;
            continue;
        }
        // Runs of 16 equal bytes, so that the pattern compresses somewhat like image data.
        for (uint64_t k = 0; k < bytes; ++k)
        {
            // The index k / 16 changes once every 16 bytes, and unsigned arithmetic wraps by
            // definition. The shifts bring higher bits into the low byte, the only one stored.
            const uint32_t x = seed + uint32_t(k / 16) * 2654435761u;
            buffer[k] = uint8_t(x ^ (x >> 11) ^ (x >> 24));
        }
        const SubstanceTexture result{
            buffer, uint16_t(width), uint16_t(height), uint8_t(output->format), 0, uint8_t(mips), 0};
        // Ownership of the buffer passes to the callback; with no callback nobody else would free
        // it, so that is done here.
        if (handle->context->outputCompleted != nullptr)
            handle->context->outputCompleted(handle, uid, result, handle->context->userData);
        else
            handle->context->free(buffer);
    }
    return status;
}

uint32_t substanceHandleFlush(SubstanceHandle* handle)
{
    if (handle == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitFlush))
        return code;
    // A start right after this computes nothing until outputs are pushed again.
    handle->requested.clear();
    return 0;
}

uint32_t substanceHandleSwitchHard(SubstanceHandle* handle, uint32_t flags, const SubstanceHardResources* resources)
{
    (void)flags;
    if (handle == nullptr || resources == nullptr)
        return kProceduralKitErrorInvalidArgument;
    if (const uint32_t code = Enter(kKitSwitchHard))
        return code;
    handle->hard = *resources;
    // Enter has already released the lock by now. The mutex is not recursive, so holding it across
    // Enter would deadlock.
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    state.lastHard = *resources;
    state.budgets.push_back(resources->systemMemoryBudget);
    return 0;
}

void ProceduralKitFailCall(ProceduralKitCall call, uint32_t code, int skip, int times)
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Replaces any earlier injection for this call, including one partly used up. The call count
    // is left alone, and skip counts from now on.
    state.failCode[call] = code;
    state.failSkip[call] = skip;
    state.failTimes[call] = times;
}

void ProceduralKitReset()
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Existing contexts and handles are not affected; only the shared test record goes back to its
    // initial state.
    for (int i = 0; i < kKitCallCount; ++i)
    {
        state.failCode[i] = 0;
        state.failSkip[i] = 0;
        state.failTimes[i] = 0;
        state.calls[i] = 0;
    }
    state.lastChannels = {};
    state.lastHard = {};
    state.budgets.clear();
}

int ProceduralKitCallCount(ProceduralKitCall call)
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.calls[call];
}

SubstanceLinkerOutputChannels ProceduralKitLastOutputChannels()
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.lastChannels;
}

SubstanceHardResources ProceduralKitLastHardResources()
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    return state.lastHard;
}

std::vector<uint64_t> ProceduralKitBudgetHistory()
{
    KitState& state = State();
    std::lock_guard<std::mutex> guard(state.lock);
    // Returns a copy made under the lock, so the caller can go through it while other threads
    // switch resources.
    return state.budgets;
}
