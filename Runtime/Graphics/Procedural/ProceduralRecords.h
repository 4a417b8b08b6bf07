#pragma once
// The records of procedural materials and their textures: inputs with their values and choices,
// texture parameters, the output record a texture and its material share, input images, and the
// material's generation state (ProceduralMaterialData) that the processor takes copies of.
#include <atomic>
#include <cfloat>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Hashing/Hash128.h"
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Graphics/Shaders/Runtime/RuntimePassState.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Objects/References/PPtr.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/ValueTransfers/DynamicArrayTransfer.h"

class ProceduralTexture;
class ProceduralMaterial;
struct SubstanceLinkedData;
struct SubstancePackageData;

// A stored list whose read ends with capacity equal to size; an unchanged size leaves it untouched.
template <class T> class ExactArray : public std::vector<T>
{
public:
    using std::vector<T>::vector;
    void resize(size_t count)
    {
        if (count == this->size())
            return;
        std::vector<T> exact;
        exact.reserve(count);
        const size_t kept = count < this->size() ? count : this->size();
        for (size_t i = 0; i < kept; ++i)
            exact.push_back(std::move((*this)[i]));
        exact.resize(count);
        this->swap(exact);
    }
};
template <class T> struct SerializeTraits<ExactArray<T>> : SerializeTraitsForVector<ExactArray<T>>
{
};

// m_Flags bits of a material.
enum ProceduralFlags : uint32_t
{
    kProceduralAnimated = 1u << 2,
    kProceduralSharedTextures = 1u << 3,
    kProceduralConstants = 1u << 5,
    kProceduralExplicit = 1u << 6,
    kProceduralClone = 1u << 7,
    kProceduralReloaded = 1u << 9,
    kProceduralBroken = 1u << 11,
    kProceduralReadable = 1u << 12,
    kProceduralLinked = 1u << 15,
    kProceduralCacheWritten = 1u << 16,
    kProceduralCacheStale = 1u << 17,
    kProceduralFrozen = 1u << 18,
    kProceduralRegenerateAll = 1u << 19,
};
// flags bits of an input.
enum SubstanceInputFlags : uint32_t
{
    kInputNoHint = 1u << 0,
    kInputChanged = 1u << 1,
    kInputHintRequested = 1u << 2,
    kInputDirty = 1u << 3,
    kInputClamp = 1u << 4,
};

// A reference to the package object. No class of that name exists here, so the reference keeps
// only its ID (and the type name stored files use).
struct SubstancePackageReference
{
    int32_t instanceID = 0;
    static const char* GetTypeString() { return "PPtr<SubstanceArchive>"; }
    template <class V> void Transfer(V& transfer) { TransferPPtr(instanceID, transfer); }
};

struct SubstanceEnumItem
{
    int32_t value = 0;
    core::string text;
    static const char* GetTypeString() { return "SubstanceEnumItem"; }
    template <class V> void Transfer(V& transfer);
};

// A text buffer made when a text input is pushed; shared by the copies of the input, on both threads.
struct SubstanceTextBuffer
{
    std::atomic<int32_t> references{1};
    core::string text;
};

struct SubstanceValue
{
    float scalar[4] = {0, 0, 0, 0};
    PPtr<Texture2D> texture;
    core::string stringvalue;
    static const char* GetTypeString() { return "SubstanceValue"; }
    template <class V> void Transfer(V& transfer);
};

struct SubstanceInput
{
    core::string name;
    core::string label;
    core::string group;
    core::string visibleIf;
    int32_t type = 1;
    SubstanceValue value;
    int32_t internalType = 0;
    uint32_t internalIndex = 0;
    uint32_t internalIdentifier = 0;
    ExactArray<core::string> componentLabels;
    float minimum = -FLT_MAX;
    float maximum = FLT_MAX;
    float step = 0;
    uint32_t flags = kInputDirty;
    std::set<uint32_t> alteredTexturesUID;
    ExactArray<SubstanceEnumItem> enumValues;
    // Run time only.
    uint32_t linkedUID = 0;
    SubstanceTextBuffer* textBuffer = nullptr;

    SubstanceInput() = default;
    SubstanceInput(const SubstanceInput& other);
    SubstanceInput& operator=(const SubstanceInput& other);
    ~SubstanceInput();
    // Drops the shared text buffer and holds the given one (counted).
    void SetTextBuffer(SubstanceTextBuffer* buffer);

    static const char* GetTypeString() { return "SubstanceInput"; }
    template <class V> void Transfer(V& transfer);
};

// How many scalars an input of that engine type uses (0 for images, texts and unknown codes).
int SubstanceScalarCount(int32_t internalType);
bool IsIntegerSubstanceInput(int32_t internalType);

struct TextureParameters
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t mipLevels = 0;
    int32_t textureFormat = 0;
    static const char* GetTypeString() { return "TextureParameters"; }
    template <class V> void Transfer(V& transfer);
    bool operator==(const TextureParameters& o) const
    {
        return width == o.width && height == o.height && mipLevels == o.mipLevels && textureFormat == o.textureFormat;
    }
};

// Upload states of an output.
enum ProceduralUploadState : int32_t
{
    kUploadNothing = 0,
    kUploadPlaceholder = 1,
    kUploadBaked = 3,
    kUploadGenerated = 4,
};
// Texture state bits of an output.
enum : int32_t
{
    kOutputDeviceTexture = 1 << 1,
    kOutputRebindPending = 1 << 2,
};

struct ProceduralOutput
{
    int32_t textureID = 0;
    int32_t type = 0;
    int32_t stateBits = 0;
    int32_t alphaSource = 0;
    uint32_t selectionUID = 0;
    int32_t generationFormat = 0;
    int32_t format = 0;
    bool alphaSourceIsGrayscale = true;
    bool alphaSourceIsInverted = false;
    int32_t mipmaps = 0;
    uint64_t substanceTextureUID = 0; // low: linked UID, high: package UID
    uint64_t alphaSourceUID = 0;
    int32_t uploadState = kUploadNothing;
    bool hasData = false;
    int32_t lightmapFormat = 0;

    uint32_t LinkedUID() const { return uint32_t(substanceTextureUID); }
    uint32_t PackageUID() const { return uint32_t(substanceTextureUID >> 32); }
    void SetLinkedUID(uint32_t uid) { substanceTextureUID = (substanceTextureUID & ~0xFFFFFFFFull) | uid; }
    uint32_t AlphaLinkedUID() const { return uint32_t(alphaSourceUID); }
    uint32_t AlphaPackageUID() const { return uint32_t(alphaSourceUID >> 32); }
    void SetAlphaLinkedUID(uint32_t uid) { alphaSourceUID = (alphaSourceUID & ~0xFFFFFFFFull) | uid; }
};

// `Format` to the texture format the output is generated in.
int32_t GenerationFormatFromOutputFormat(int32_t format);

struct ProceduralInputImage
{
    int32_t textureID = 0;
    std::vector<uint8_t> engineRecord; // what the engine receives as the image value
    std::vector<uint8_t> decodedImage; // RGBA pixels, empty when none
    std::vector<uint8_t> extraBuffer;
};

// A counted buffer of the decoded-images map, shared across threads.
struct SubstanceSharedBuffer
{
    std::atomic<int32_t> references{1};
    std::vector<uint8_t> data;
};

// The whole state generation needs; copies (work items) travel to the worker and back.
struct ProceduralMaterialData
{
    int32_t instanceID = 0;
    SubstanceLinkedData* linked = nullptr;
    SubstancePackageData* package = nullptr;
    core::string prototypeName;
    uint32_t flags = 0;
    ExactArray<SubstanceInput> inputs;
    std::vector<ProceduralInputImage> inputImages;
    std::vector<ProceduralOutput> outputs;
    std::map<uint32_t, SubstanceSharedBuffer*> decodedImages;
    Hash128 hash;
    int32_t loadingBehavior = 1;

    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData& other);
    ProceduralMaterialData& operator=(const ProceduralMaterialData& other);
    ~ProceduralMaterialData();

    bool Has(uint32_t flag) const { return (flags & flag) != 0; }
    // Replaces the counted shared parts.
    void SetLinked(SubstanceLinkedData* data);
    void SetPackage(SubstancePackageData* data);
    // The linked package, package data and dirty inputs released as a clean-up does.
    void ReleaseGeneratedState();
    void MarkInputsDirty();
};

// A work item: a copy of a material's record made for the processor.
typedef ProceduralMaterialData SubstanceWorkItem;
