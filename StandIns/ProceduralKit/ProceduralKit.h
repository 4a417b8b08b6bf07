#pragma once
// The procedural-material kit stand-in: linker and engine calls with the shapes the procedural
// materials use. This machine has no procedural-material kit, so this layer CANNOT GENERATE REAL
// PACKAGES. It reads only its own tiny assembly format (ProceduralAssembly.h: graphs with typed input
// and output UIDs); any other assembly fails its push with kProceduralKitErrorInvalidAssembly, so a
// real package never links and its material goes broken. "Computing" fills each requested output
// with a deterministic byte pattern of the output's UID and the values pushed to its graph's inputs;
// nothing is rendered. Every call answers 0 or an error code, and a test can make any call fail
// with a code of its choice (ProceduralKitFailCall).
#include <cstddef>
#include <cstdint>
#include <vector>

enum : uint32_t
{
    kProceduralKitOk = 0,
    kProceduralKitErrorInvalidArgument = 1,
    kProceduralKitErrorInvalidAssembly = 2,
    kProceduralKitErrorUnknownUID = 3,
    kProceduralKitErrorNothingSelected = 4,
    kProceduralKitErrorInvalidLinkedData = 5,
    kProceduralKitErrorOutOfMemory = 6,
    kProceduralKitErrorTypeMismatch = 7,
};

// Linker context callback types; only the UID collision callback exists.
enum : uint32_t
{
    Substance_Linker_Callback_UIDCollision = 4,
};
// Collision kinds the callback reports.
enum : uint32_t
{
    Substance_Linker_UIDCollision_Output = 0,
    Substance_Linker_UIDCollision_Input = 1,
};
// Output selection modes.
enum : uint32_t
{
    Substance_Linker_Select_Select = 1,
    Substance_Linker_Select_UnselectAll = 2,
};
// Push flags: a hint announces what will be pushed, without a value and without computing.
enum : uint32_t
{
    Substance_PushOpt_OutputsRequest = 0x2,
    Substance_PushOpt_HintOnly = 0x800,
};

struct SubstanceLinkerContext;
struct SubstanceLinkerHandle;
struct SubstanceContext;
struct SubstanceHandle;

// One destination channel of an output override: which output's channel feeds it, and the remap
// pair (read only with the remap flag).
struct SubstanceLinkerChannel
{
    uint32_t sourceUID;
    uint32_t sourceChannel;
    float remapLow;
    float remapHigh;
};
struct SubstanceLinkerOutputChannels
{
    SubstanceLinkerChannel channels[4];
    uint32_t remap;
};

// One computed output. The buffer comes from the context's allocation callback; the receiver owns it.
struct SubstanceTexture
{
    void* buffer;
    uint16_t level0Width;
    uint16_t level0Height;
    uint8_t pixelFormat;
    uint8_t channelsOrder;
    uint8_t mipmapCount; // 0: the full chain
    uint8_t reserved;
};
static_assert(sizeof(SubstanceTexture) == 16, "the result record is 16 bytes");

// What the engine may use: a code per core (9 use it, 1 do not) and a memory budget in bytes.
struct SubstanceHardResources
{
    uint8_t reserved0[4];
    uint8_t cpusUse[32];
    uint8_t reserved1[36];
    uint64_t systemMemoryBudget;
    uint8_t reserved2[32];
};
static_assert(sizeof(SubstanceHardResources) == 112, "the hard-resources record is 112 bytes");

struct SubstanceInputDesc
{
    uint32_t inputId; // the input's UID in the linked data
    uint32_t inputType;
    const char* identifier;
};

typedef void (*SubstanceLinkerUIDCollisionCallback)(SubstanceLinkerHandle* handle, uint32_t kind, uint32_t previousUID,
                                                    uint32_t newUID);
typedef void* (*SubstanceMallocCallback)(size_t size, size_t alignment);
typedef void (*SubstanceFreeCallback)(void* memory);
typedef void (*SubstanceOutputCompletedCallback)(SubstanceHandle* handle, uint32_t outputUID,
                                                 const SubstanceTexture& result, void* userData);

// Linker.
uint32_t substanceLinkerContextInit(SubstanceLinkerContext** context, uint32_t apiVersion, uint32_t platform);
uint32_t substanceLinkerContextSetCallback(SubstanceLinkerContext* context, uint32_t type, void* callback);
uint32_t substanceLinkerContextRelease(SubstanceLinkerContext* context);
uint32_t substanceLinkerHandleInit(SubstanceLinkerHandle** handle, SubstanceLinkerContext* context);
uint32_t substanceLinkerHandleRelease(SubstanceLinkerHandle* handle);
uint32_t substanceLinkerHandlePushAssemblyMemory(SubstanceLinkerHandle* handle, const void* data, size_t size);
// The output-format override: a new output of the given pixel format, mip count and channels fed
// from existing outputs; its UID comes back in newUID.
uint32_t substanceLinkerHandleSetOutputFormat(SubstanceLinkerHandle* handle, uint32_t outputUID, uint32_t pixelFormat,
                                              uint32_t mipmaps, uint32_t mode,
                                              const SubstanceLinkerOutputChannels* channels, uint32_t* newUID);
// Fixes an input at link time; it leaves the linked data's inputs.
uint32_t substanceLinkerHandleSetConstValue(SubstanceLinkerHandle* handle, uint32_t inputUID, const int32_t value[4]);
uint32_t substanceLinkerHandleSelectOutputs(SubstanceLinkerHandle* handle, uint32_t mode, uint32_t outputUID);
// Links the selected outputs (every output when none is selected). The linked data stays owned by
// the handle until the next link or its release.
uint32_t substanceLinkerHandleLink(SubstanceLinkerHandle* handle, const uint8_t** data, size_t* size);

// Engine.
uint32_t substanceContextInit(SubstanceContext** context, SubstanceMallocCallback allocate, SubstanceFreeCallback free,
                              SubstanceOutputCompletedCallback outputCompleted, void* userData);
uint32_t substanceContextRelease(SubstanceContext* context);
uint32_t substanceHandleInit(SubstanceHandle** handle, SubstanceContext* context, const void* linkedData, size_t size,
                             const SubstanceHardResources* resources);
uint32_t substanceHandleRelease(SubstanceHandle* handle);
uint32_t substanceHandleGetInputDesc(SubstanceHandle* handle, uint32_t index, SubstanceInputDesc* description);
// Values by type: 0-3 floats, 4 and 8-10 ints (1 to 4 of them), 5 an image record (its bytes are
// not read), 6 a zero-terminated text. A hint carries no value.
uint32_t substanceHandlePushSetInput(SubstanceHandle* handle, uint32_t flags, uint32_t inputIndex, uint32_t inputType,
                                     const void* value, void* hint);
uint32_t substanceHandlePushOutputs(SubstanceHandle* handle, uint32_t flags, const uint32_t* outputUIDs,
                                    uint32_t count);
// Computes every requested output on the calling thread, reporting each through the context's
// callback, and returns when done.
uint32_t substanceHandleStart(SubstanceHandle* handle, uint32_t flags);
// Closes the push list: requests and values not yet computed are dropped.
uint32_t substanceHandleFlush(SubstanceHandle* handle);
uint32_t substanceHandleSwitchHard(SubstanceHandle* handle, uint32_t flags, const SubstanceHardResources* resources);

// Tests: failure injection and what the kit saw.
enum ProceduralKitCall
{
    kKitLinkerContextInit,
    kKitLinkerHandleInit,
    kKitPushAssembly,
    kKitSetOutputFormat,
    kKitSetConstValue,
    kKitSelectOutputs,
    kKitSelectOne,
    kKitLink,
    kKitHandleInit,
    kKitGetInputDesc,
    kKitPushSetInput,
    kKitPushOutputs,
    kKitStart,
    kKitFlush,
    kKitSwitchHard,
    kKitCallCount
};
// The call fails with the code after `skip` further successful calls, `times` times (negative:
// from then on); code 0 stops failing.
void ProceduralKitFailCall(ProceduralKitCall call, uint32_t code, int skip = 0, int times = -1);
// Forgets injected failures and what was seen.
void ProceduralKitReset();
int ProceduralKitCallCount(ProceduralKitCall call);
// The channels of the last output-format override and the last hard-resources record.
SubstanceLinkerOutputChannels ProceduralKitLastOutputChannels();
SubstanceHardResources ProceduralKitLastHardResources();
// The memory budgets of the hard-resources settings that succeeded, in call order.
std::vector<uint64_t> ProceduralKitBudgetHistory();
