// The tag registry: an ordered map from text (compared without regard to ASCII
// letter case) to ID under one reader/writer spin lock; IDs count the entries.
#include "Runtime/Graphics/Shaders/ShaderTags.h"

#include <atomic>
#include <cstring>
#include <map>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"

namespace
{
// Letters compare as upper case; other bytes as they are.
struct TagTextLess
{
    // Only a to z change: 'b' (98) becomes 'B' (66). Bytes of multi-byte characters are compared
    // unchanged.
    static unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }
    bool operator()(const char* a, const char* b) const
    {
        const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
        const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
        for (;; ++x, ++y)
        {
            const unsigned char cx = Upper(*x);
            const unsigned char cy = Upper(*y);
            // Stops at the first difference or at the common end. "Vertex" and "VERTEX" end
            // together and give false both ways, so the map treats them as one key; "Vertex" sorts
            // before "VertexLM" because 0 is less than 'L'.
            if (cx != cy || cx == 0)
                return cx < cy;
        }
    }
};
// The keys are bare pointers to text the registry owns: RegisterTag allocates them and
// CleanupShaderTags frees them.
typedef std::map<const char*, int32_t, TagTextLess> TagMap;

// Constant-initialised: the lock word and the IDs are 0 before any static initialiser runs.
std::atomic<TagMap*> s_Tags{nullptr};
ReadWriteSpinLock s_TagLock;
BuiltinShaderTags s_BuiltinTags;

// Returns the ID of the text, adding it if new. Known texts need only the shared lock; length must
// be the text's length without its terminator.
int32_t RegisterTag(TagMap& tags, const char* text, size_t length)
{
    {
        // The inner scope releases the read lock before the write lock is requested below, as the
        // same thread must not hold both.
        ReadWriteSpinLock::AutoReadLock lock(s_TagLock);
        const auto found = tags.find(text);
        if (found != tags.end())
            return found->second;
    }
    // The map keeps the pointer, so the key needs storage that outlives the caller's text. It is
    // allocated before the write lock is taken, which keeps the exclusive section short.
    char* copy = static_cast<char*>(ENGINE_MALLOC(kMemShader, length + 1));
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    int32_t id;
    {
        ReadWriteSpinLock::AutoWriteLock lock(s_TagLock);
        // Another thread may have registered the text since the lookup above.
        const auto inserted = tags.emplace(copy, int32_t(tags.size()));
        // The new ID is the entry count before the insertion, so IDs run without gaps: with 27
        // entries the next text gets 27. If the text was already there, this is the existing ID.
        id = inserted.first->second;
        // Null marks the copy as owned by the map. Otherwise another thread added the text first
        // and the unused copy is freed after the lock is released.
        if (inserted.second)
            copy = nullptr;
    }
    if (copy != nullptr)
        ENGINE_FREE(kMemShader, copy);
    return id;
}

ShaderTag Register(TagMap& tags, const char* text)
{
    return ShaderTag(RegisterTag(tags, text, std::strlen(text)));
}
} // namespace

void InitShaderTags()
{
    if (s_Tags.load(std::memory_order_acquire) != nullptr)
        return;
    TagMap* tags = EngineNew<TagMap>(kMemShader);
    s_Tags.store(tags, std::memory_order_release);

    BuiltinShaderTags& b = s_BuiltinTags;
    // Takes ID 0, which ShaderTag uses for no tag, so that real tags start at 1. It must stay the
    // first registration.
    Register(*tags, "<invalid>");
    b.lightMode = Register(*tags, "LIGHTMODE");
    b.shadowCaster = Register(*tags, "SHADOWCASTER");
    b.shadowCollector = Register(*tags, "SHADOWCOLLECTOR");
    b.vertex = Register(*tags, "Vertex");
    b.vertexLM = Register(*tags, "VertexLM");
    b.vertexLMRGBM = Register(*tags, "VertexLMRGBM");
    b.trueValue = Register(*tags, "true");
    b.queue = Register(*tags, "QUEUE");
    b.requireOptions = Register(*tags, "REQUIREOPTIONS");
    b.forceNoShadowCasting = Register(*tags, "FORCENOSHADOWCASTING");
    b.ignoreProjector = Register(*tags, "IGNOREPROJECTOR");
    b.shadowSupport = Register(*tags, "SHADOWSUPPORT");
    b.passFlags = Register(*tags, "PASSFLAGS");
    b.renderType = Register(*tags, "RenderType");
    b.disableBatching = Register(*tags, "DisableBatching");
    b.lodFading = Register(*tags, "LodFading");
    b.renderPipeline = Register(*tags, "RenderPipeline");
    // Five of these equal earlier texts but for letter case and take those IDs.
    static const char* const kLightModes[kPassLightModeCount] = {
        "ALWAYS",     "VERTEX",      "VERTEXLM",      "VERTEXLMRGBM", "FORWARDBASE",
        "FORWARDADD", "PREPASSBASE", "PREPASSFINAL",  "SHADOWCASTER", "SHADOWCOLLECTOR",
        "DEFERRED",   "META",        "MOTIONVECTORS", "NEVEREXECUTED"};
    // The table must follow the order of PassLightMode, as the position is the enum value.
    // Position 1, "VERTEX", finds the earlier "Vertex" and shares its ID, so comparing either tag
    // gives the same result.
    for (int i = 0; i < kPassLightModeCount; ++i)
        b.passLightModes[i] = Register(*tags, kLightModes[i]);
}

void CleanupShaderTags()
{
    // The exchange hides the registry from later lookups and hands the map to one caller, so a
    // second cleanup finds null and returns.
    TagMap* tags = s_Tags.exchange(nullptr, std::memory_order_acq_rel);
    if (tags == nullptr)
        return;
    s_BuiltinTags = BuiltinShaderTags();
    // The map does not free the text behind its keys, so this comes before the map itself goes.
    // Destroying the map compares no keys.
    for (const auto& entry : *tags)
        ENGINE_FREE(kMemShader, const_cast<char*>(entry.first));
    EngineDelete(tags, kMemShader);
}

bool AreShaderTagsInitialized()
{
    return s_Tags.load(std::memory_order_acquire) != nullptr;
}

const BuiltinShaderTags& GetBuiltinShaderTags()
{
    return s_BuiltinTags;
}

ShaderTag GetShaderTagID(const core::string& text)
{
    TagMap* tags = s_Tags.load(std::memory_order_acquire);
    if (text.empty() || tags == nullptr)
        return ShaderTag();
    return ShaderTag(RegisterTag(*tags, text.c_str(), text.size()));
}

ShaderTag GetShaderTagID(const char* text)
{
    TagMap* tags = s_Tags.load(std::memory_order_acquire);
    if (text == nullptr || text[0] == '\0' || tags == nullptr)
        return ShaderTag();
    return Register(*tags, text);
}

core::string GetShaderTagName(ShaderTag tag)
{
    // Answered before the search, which would otherwise find the "<invalid>" entry.
    if (tag.id == 0)
        return core::string();
    TagMap* tags = s_Tags.load(std::memory_order_acquire);
    if (tags != nullptr)
    {
        // The map is ordered by text, so finding an ID means walking the entries. The read lock
        // keeps insertions out during the walk.
        ReadWriteSpinLock::AutoReadLock lock(s_TagLock);
        for (const auto& entry : *tags)
            if (entry.second == tag.id)
                return core::string(entry.first);
    }
    return core::string("<unknown tag>");
}
