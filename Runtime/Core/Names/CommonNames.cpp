// The static common-name buffer and the hash registry over it. The order and
// spelling of the names are part of the serialized file format: type trees
// refer to them by byte offset. Never reorder, rename or insert; append only.
#include "Runtime/Core/Names/CommonNames.h"

#include <cstring>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"

// clang-format off
const char kCommonNameBuffer[] =
    "AABB\0"
    "AnimationClip\0"
    "AnimationCurve\0"
    "AnimationState\0"
    "Array\0"
    "Base\0"
    "BitField\0"
    "bitset\0"
    "bool\0"
    "char\0"
    "ColorRGBA\0"
    "Component\0"
    "data\0"
    "deque\0"
    "double\0"
    "dynamic_array\0"
    "FastPropertyName\0"
    "first\0"
    "float\0"
    "Font\0"
    "GameObject\0"
    "Generic Mono\0"
    "GradientNEW\0"
    "GUID\0"
    "GUIStyle\0"
    "int\0"
    "list\0"
    "long long\0"
    "map\0"
    "Matrix4x4f\0"
    "MdFour\0"
    "MonoBehaviour\0"
    "MonoScript\0"
    "m_ByteSize\0"
    "m_Curve\0"
    "m_EditorClassIdentifier\0"
    "m_EditorHideFlags\0"
    "m_Enabled\0"
    "m_ExtensionPtr\0"
    "m_GameObject\0"
    "m_Index\0"
    "m_IsArray\0"
    "m_IsStatic\0"
    "m_MetaFlag\0"
    "m_Name\0"
    "m_ObjectHideFlags\0"
    "m_PrefabInternal\0"
    "m_PrefabParentObject\0"
    "m_Script\0"
    "m_StaticEditorFlags\0"
    "m_Type\0"
    "m_Version\0"
    "Object\0"
    "pair\0"
    "PPtr<Component>\0"
    "PPtr<GameObject>\0"
    "PPtr<Material>\0"
    "PPtr<MonoBehaviour>\0"
    "PPtr<MonoScript>\0"
    "PPtr<Object>\0"
    "PPtr<Prefab>\0"
    "PPtr<Sprite>\0"
    "PPtr<TextAsset>\0"
    "PPtr<Texture>\0"
    "PPtr<Texture2D>\0"
    "PPtr<Transform>\0"
    "Prefab\0"
    "Quaternionf\0"
    "Rectf\0"
    "RectInt\0"
    "RectOffset\0"
    "second\0"
    "set\0"
    "short\0"
    "size\0"
    "SInt16\0"
    "SInt32\0"
    "SInt64\0"
    "SInt8\0"
    "staticvector\0"
    "string\0"
    "TextAsset\0"
    "TextMesh\0"
    "Texture\0"
    "Texture2D\0"
    "Transform\0"
    "TypelessData\0"
    "UInt16\0"
    "UInt32\0"
    "UInt64\0"
    "UInt8\0"
    "unsigned int\0"
    "unsigned long long\0"
    "unsigned short\0"
    "vector\0"
    "Vector2f\0"
    "Vector3f\0"
    "Vector4f\0"
    "m_ScriptingClassIdentifier\0"
    "Gradient\0"
    "Type*\0"
    "int2_storage\0"
    "int3_storage\0"
    "BoundsInt\0";
// clang-format on

static_assert(sizeof(kCommonNameBuffer) == kCommonNameBufferSize + 1, "common-name buffer changed size");

namespace
{
// A name's hash next to a pointer into kCommonNameBuffer. The text is not owned, and keeping the
// hash lets a lookup skip most string comparisons.
struct CommonNameEntry
{
    uint32_t hash;
    const char* name;
};

// Spreads the 104 names over 20 buckets, about five in each on average. Creation and lookup must
// both take the hash modulo this number.
const int kCommonNameBucketCount = 20;

struct CommonNameRegistry
{
    MemoryLabel label;
    dynamic_array<CommonNameEntry> buckets[kCommonNameBucketCount];

    // The array members are default-constructed first, so each is replaced by an empty one that
    // carries the label.
    explicit CommonNameRegistry(MemoryLabel inLabel) : label(inLabel)
    {
        for (int i = 0; i < kCommonNameBucketCount; ++i)
            buckets[i] = dynamic_array<CommonNameEntry>(inLabel);
    }
};
} // namespace

// Null outside the span between creation and destruction; FindCommonName then scans the buffer
// instead.
static CommonNameRegistry* s_CommonNameRegistry = nullptr;

// For each byte, XOR comes first and the multiplication second, wrapping modulo 2^32. Zero length
// returns the offset basis unchanged.
uint32_t HashFNV1a32(const char* text, size_t length)
{
    uint32_t hash = 0x811C9DC5u;
    for (size_t i = 0; i < length; ++i)
    {
        // The cast stops a negative char from being sign-extended: byte 0xE9 must change the low
        // eight bits only, not XOR in 0xFFFFFFE9.
        hash ^= uint8_t(text[i]);
        hash *= 16777619u;
    }
    return hash;
}

// Tests the address, not the text: a pointer into the middle of a name counts too, while the
// literal's own closing NUL at offset 1093 does not.
bool IsCommonNamePointer(const char* text)
{
    return text >= kCommonNameBuffer && text < kCommonNameBuffer + kCommonNameBufferSize;
}

// A second call while the registry exists does nothing, so names are not entered twice.
void CreateCommonNameRegistry()
{
    if (s_CommonNameRegistry != nullptr)
        return;
    CommonNameRegistry* registry = EngineNew<CommonNameRegistry>(kMemString, kMemString);
    // Each step passes one name and its NUL: AABB at 0, AnimationClip at 5, AnimationCurve at 19.
    // Stopping at kCommonNameBufferSize keeps the literal's own NUL from being entered as an empty
    // name.
    for (const char* name = kCommonNameBuffer; name < kCommonNameBuffer + kCommonNameBufferSize;
         name += strlen(name) + 1)
    {
        uint32_t hash = HashFNV1a32(name, strlen(name));
        registry->buckets[hash % kCommonNameBucketCount].push_back(CommonNameEntry{hash, name});
    }
    // Capacity reduced to the size: the registry never changes after this.
    for (int i = 0; i < kCommonNameBucketCount; ++i)
    {
        dynamic_array<CommonNameEntry> exact(registry->label);
        exact.reserve(registry->buckets[i].size());
        exact.assign(registry->buckets[i].begin(), registry->buckets[i].end());
        // After the swap, exact holds the larger storage and releases it at the end of this pass.
        registry->buckets[i].swap(exact);
    }
    // Published last, once all buckets are filled and trimmed.
    s_CommonNameRegistry = registry;
}

void DestroyCommonNameRegistry()
{
    EngineDelete(s_CommonNameRegistry, kMemString);
    // Sends later lookups back to the buffer scan and lets the registry be created again.
    s_CommonNameRegistry = nullptr;
}

bool IsCommonNameRegistryCreated()
{
    return s_CommonNameRegistry != nullptr;
}

// The result points into the static buffer, so it stays valid after the registry is destroyed. No
// name is empty, so an empty text from elsewhere gives null.
const char* FindCommonName(const char* text)
{
    if (text == nullptr || IsCommonNamePointer(text))
        return text;
    size_t length = strlen(text);
    uint32_t hash = HashFNV1a32(text, length);

    if (s_CommonNameRegistry == nullptr)
    {
        // Before start-up (or after shutdown) the answer must not change, only
        // its cost: scan the buffer.
        for (const char* name = kCommonNameBuffer; name < kCommonNameBuffer + kCommonNameBufferSize;
             name += strlen(name) + 1)
            if (strcmp(name, text) == 0)
                return name;
        return nullptr;
    }

    // Equal hashes are not proof of equal names, so strcmp decides after the hash has matched.
    const dynamic_array<CommonNameEntry>& bucket = s_CommonNameRegistry->buckets[hash % kCommonNameBucketCount];
    for (size_t i = 0; i < bucket.size(); ++i)
        if (bucket[i].hash == hash && strcmp(bucket[i].name, text) == 0)
            return bucket[i].name;
    return nullptr;
}

// A null text also gives -1, since FindCommonName hands null back.
int32_t GetCommonNameOffset(const char* text)
{
    const char* name = FindCommonName(text);
    return name ? int32_t(name - kCommonNameBuffer) : -1;
}

// Offset 5 follows the NUL at byte 4 and gives AnimationClip; offset 6 follows the letter A and
// gives null.
const char* GetCommonNameAtOffset(int32_t offset)
{
    // The upper bound matters for 1093: the byte before it is a NUL, so the next test alone would
    // accept it as an empty name.
    if (offset < 0 || offset >= int32_t(kCommonNameBufferSize))
        return nullptr;
    // Only the start of a name is a valid offset.
    if (offset > 0 && kCommonNameBuffer[offset - 1] != '\0')
        return nullptr;
    return kCommonNameBuffer + offset;
}

static void CreateRegistryHook(void*)
{
    CreateCommonNameRegistry();
}

static void DestroyRegistryHook(void*)
{
    DestroyCommonNameRegistry();
}

// Its constructor passes both hooks on during static initialisation; the registry itself is built
// when the create hook runs.
static RegisterRuntimeInitializeAndCleanup s_CommonNameRegistration(CreateRegistryHook, DestroyRegistryHook, 0);
