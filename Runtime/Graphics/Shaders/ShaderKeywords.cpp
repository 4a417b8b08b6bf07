// The keyword registry: an ordered map from name to index under one
// reader/writer spin lock, filled with the built-in keywords first.
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/TempAllocation.h"
#include "Runtime/Core/Threads/ReadWriteSpinLock.h"
#include "Runtime/Core/Utilities/LogMessageOnce.h"

namespace
{
// strcmp compares as unsigned bytes, a prefix first.
struct KeywordNameLess
{
    // Compares the text and not the addresses. With the default ordering for pointers, a caller's
    // own copy of a name would not be found.
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};
// The keys are heap copies that the registry owns, and the values are bit positions in a
// ShaderKeywordSet.
typedef std::map<const char*, int, KeywordNameLess> KeywordMap;

// The position in this list becomes the keyword's index, because InitializeShaderKeywords
// registers the names in order into an empty map: SPOT is 0, SHADOWS_DEPTH 5, _EMISSION 19. Moving
// or inserting a name shifts the bits of those after it.
const char* const kBuiltinKeywords[kBuiltinShaderKeywordCount] = {
    "SPOT",
    "DIRECTIONAL",
    "DIRECTIONAL_COOKIE",
    "POINT",
    "POINT_COOKIE",
    "SHADOWS_DEPTH",
    "SHADOWS_SCREEN",
    "SHADOWS_CUBE",
    "SHADOWS_SOFT",
    "SHADOWS_SPLIT_SPHERES",
    "SHADOWS_SINGLE_CASCADE",
    "LIGHTMAP_ON",
    "DIRLIGHTMAP_COMBINED",
    "DYNAMICLIGHTMAP_ON",
    "LIGHTMAP_SHADOW_MIXING",
    "SHADOWS_SHADOWMASK",
    "FOG_LINEAR",
    "FOG_EXP",
    "FOG_EXP2",
    "_EMISSION",
    "VERTEXLIGHT_ON",
    "SOFTPARTICLES_ON",
    "ORVIX_HDR_ON",
    "LOD_FADE_PERCENTAGE",
    "LOD_FADE_CROSSFADE",
    "INSTANCING_ON",
    "PROCEDURAL_INSTANCING_ON",
    "ORVIX_SINGLE_PASS_STEREO",
    "ETC1_EXTERNAL_ALPHA",
    "STEREO_INSTANCING_ON",
    "STEREO_MULTIVIEW_ON",
    "EDITOR_VISUALIZATION",
};

// Constant-initialised: the lock word is 0 before any static initialiser runs.
std::atomic<KeywordMap*> s_Keywords{nullptr};
// Guards the contents of the map; the pointer to it is atomic. CleanupShaderKeywords does not take
// this lock, so it has to run once nobody uses the registry any more.
ReadWriteSpinLock s_KeywordLock;

// The caller holds the shared lock.
void LogKeywordLimit(const KeywordMap& keywords, const char* name)
{
    core::string message(kMemTempAlloc);
    // snprintf cuts the head at 511 characters, so a long keyword name cannot overrun it. The list
    // of names has no such bound and goes into the growing string.
    char head[512];
    snprintf(head, sizeof(head),
             "Maximum number (%i) of shader keywords exceeded, keyword %s will be ignored.\nYou will have to delete "
             "some shaders or make them use less keywords.\nKeywords used in project now:",
             ShaderKeywordSet::kMaxKeywords, name);
    message.append(head);
    for (const auto& entry : keywords)
    {
        message.append(" ");
        message.append(entry.first);
    }
    LogMessageOnce(message.c_str(), kLogModeError);
}
} // namespace

void InitializeShaderKeywords()
{
    if (s_Keywords.load(std::memory_order_acquire) != nullptr)
        return;
    // The map is published before it is filled, because GetOrAddShaderKeyword refuses every name
    // while the pointer is null.
    s_Keywords.store(EngineNew<KeywordMap>(kMemShader), std::memory_order_release);
    for (const char* name : kBuiltinKeywords)
        GetOrAddShaderKeyword(name);
}

void CleanupShaderKeywords()
{
    // The exchange hands the map to one caller; a second call finds null and returns.
    KeywordMap* keywords = s_Keywords.exchange(nullptr, std::memory_order_acq_rel);
    if (keywords == nullptr)
        return;
    // The map holds bare pointers, so deleting it would not free the names. They go first, while
    // the map can still be walked.
    for (const auto& entry : *keywords)
        ENGINE_FREE(kMemShader, const_cast<char*>(entry.first));
    EngineDelete(keywords, kMemShader);
}

bool AreShaderKeywordsInitialized()
{
    return s_Keywords.load(std::memory_order_acquire) != nullptr;
}

// Looks the name up under the shared lock, which is enough for a known keyword, and takes the
// exclusive lock only to add one. Returns kNoShaderKeyword for a null name, before initialisation
// and when the registry is full.
int GetOrAddShaderKeyword(const char* name)
{
    KeywordMap* keywords = s_Keywords.load(std::memory_order_acquire);
    if (keywords == nullptr || name == nullptr)
        return kNoShaderKeyword;
    {
        ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
        const auto found = keywords->find(name);
        if (found != keywords->end())
            return found->second;
        if (keywords->size() >= size_t(ShaderKeywordSet::kMaxKeywords))
        {
            // Handing out index 255 here would switch on whichever keyword holds it.
            LogKeywordLimit(*keywords, name);
            return kNoShaderKeyword;
        }
    }
    // The copy is made between the two locks, so that no thread spins while memory is allocated.
    // The length includes the terminator.
    const size_t length = std::strlen(name) + 1;
    char* copy = static_cast<char*>(ENGINE_MALLOC(kMemShader, length));
    std::memcpy(copy, name, length);

    int index = kNoShaderKeyword;
    bool full = false;
    {
        ReadWriteSpinLock::AutoWriteLock lock(s_KeywordLock);
        // Another thread may have added the same name since the shared lock was released, so the
        // search is repeated. Without it, this call could return a new index for a name that
        // already has one.
        const auto found = keywords->find(name);
        if (found != keywords->end())
            index = found->second;
        else if (keywords->size() >= size_t(ShaderKeywordSet::kMaxKeywords))
            full = true; // other threads filled the last places meanwhile
        else
        {
            // Entries are not removed before cleanup, so the size is the next free index: after
            // the 32 built-in names the first new keyword gets 32.
            index = int(keywords->size());
            keywords->emplace(copy, index);
            // The map owns the copy now. A copy that is still set below was not needed and is
            // freed.
            copy = nullptr;
        }
    }
    if (copy != nullptr)
        ENGINE_FREE(kMemShader, copy);
    if (full)
    {
        // The exclusive lock was released above; LogKeywordLimit walks the map and needs the
        // shared one.
        ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
        LogKeywordLimit(*keywords, name);
    }
    return index;
}

// The map is ordered by name, so finding an index means a walk through the entries. An unknown
// index gives an empty string. The returned pointer belongs to the registry and is valid until
// cleanup.
const char* GetShaderKeywordName(int index)
{
    KeywordMap* keywords = s_Keywords.load(std::memory_order_acquire);
    if (keywords == nullptr)
        return "";
    ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
    for (const auto& entry : *keywords)
        if (entry.second == index)
            return entry.first;
    return "";
}

int GetShaderKeywordCount()
{
    KeywordMap* keywords = s_Keywords.load(std::memory_order_acquire);
    if (keywords == nullptr)
        return 0;
    ReadWriteSpinLock::AutoReadLock lock(s_KeywordLock);
    return int(keywords->size());
}

// Replaces the set with the keywords in a space-separated text and registers names it does not
// know yet. "FOG_EXP SPOT" ends its tokens at 7 and 12 and enables bits 17 and 0.
void ParseShaderKeywords(const char* text, ShaderKeywordSet& set)
{
    set.Reset();
    if (text == nullptr || text[0] == '\0')
        return;
    const size_t length = std::strlen(text);
    // Material keyword strings are short: they stay on the stack.
    ENGINE_ALLOC_TEMP(buffer, char, length + 1);
    std::memcpy(buffer, text, length + 1);
    char* token = buffer;
    // Runs up to and including the terminator, which ends the last token.
    for (size_t i = 0; i <= length; ++i)
    {
        if (buffer[i] != ' ' && buffer[i] != '\0')
            continue;
        buffer[i] = '\0';
        // Leading, trailing or doubled spaces give empty tokens, which must not be registered as
        // keywords.
        if (*token != '\0')
        {
            const int index = GetOrAddShaderKeyword(token);
            // A keyword refused by a full registry is left out, since its return value is not a
            // valid bit.
            if (index != kNoShaderKeyword)
                set.Enable(index);
        }
        token = buffer + i + 1;
    }
}

void GetShaderKeywordNames(const ShaderKeywordSet& set, dynamic_array<core::string>& names)
{
    names.clear();
    names.reserve(size_t(set.Count()));
    for (int i = 0; i < ShaderKeywordSet::kMaxKeywords; ++i)
        if (set.IsEnabled(i))
            names.push_back(core::string(GetShaderKeywordName(i)));
    // Sorts by text, so that the result does not depend on the order in which the keywords were
    // registered.
    std::sort(names.begin(), names.end(),
              [](const core::string& a, const core::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
}

void ShaderKeywordsToString(const ShaderKeywordSet& set, core::string& text)
{
    dynamic_array<core::string> names(kMemTempAlloc);
    GetShaderKeywordNames(set, names);
    // One space between neighbours: FOG_EXP and SPOT need 7 + 4 + 1 = 12. The test for an empty
    // list keeps the unsigned size from wrapping at 0 - 1.
    size_t total = names.empty() ? 0 : names.size() - 1;
    for (const core::string& name : names)
        total += name.size();
    text.clear();
    text.reserve(total);
    for (const core::string& name : names)
    {
        if (!text.empty())
            text.append(" ");
        text.append(name.c_str());
    }
}
