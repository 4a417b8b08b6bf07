// The sprite atlas manager: two dense tables keyed by tag (XXH32), the request
// queue sent to the scripts once per frame, and the sprite's binding routed here.
#include "Runtime/Graphics/Sprite/SpriteAtlasManager.h"

#include <algorithm>
#include <cstring>
#include <xxhash.h>

#include "Runtime/Core/Callbacks/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Containers/DenseHashTable.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Sprite/Sprite.h"
#include "Runtime/Graphics/Sprite/SpriteAtlas.h"
#include "Runtime/Objects/References/PPtr.h"

namespace
{
// Connects sprites with atlases by tag, holding instance IDs instead of pointers so that an
// unloaded object merely stops resolving. A sprite's binding calls FindAtlasForSprite through the
// installed hook; when no atlas matches, the sprite is put on a waiting list and its tag is
// queued. Update sends the queued tags to the request function, and a later Register binds the
// sprites waiting for that atlas's tag. Lookups only flag dead atlas IDs, which the next Update
// removes.
const uint32_t kTagHashSeed = 0x8F37154Bu;
// Reserved: the tables' empty and deleted markers, so neither can be a tag.
const char kDeletedTag[] = "~";

struct TagHasher
{
    // Hashes the same bytes that TagEqual compares, so equal tags get equal hashes.
    size_t operator()(const core::string& tag) const { return XXH32(tag.c_str(), tag.size(), kTagHashSeed); }
};

struct TagEqual
{
    bool operator()(const core::string& a, const core::string& b) const
    {
        // The sizes must be compared first, because memcmp reads a.size() bytes from both strings.
        return a.size() == b.size() && std::memcmp(a.c_str(), b.c_str(), a.size()) == 0;
    }
};

// The tables cannot hold their own markers: such a tag is registered nowhere and never found.
bool IsReservedTag(const core::string& tag)
{
    return tag.size() == 0 || (tag.size() == 1 && tag.c_str()[0] == kDeletedTag[0]);
}

// Byte order, with the shorter tag first on a common prefix: for "ab" and "abc" the two shared
// bytes are equal, so 2 < 3 decides.
bool TagLess(const core::string& a, const core::string& b)
{
    const int order = std::memcmp(a.c_str(), b.c_str(), std::min(a.size(), b.size()));
    return order != 0 ? order < 0 : a.size() < b.size();
}

template <class Value>
using TagTable = google::dense_hash_map<core::string, Value, TagHasher, TagEqual,
                                        stl_allocator<std::pair<const core::string, Value>, kMemSpriteAtlas>>;

template <class Value> void InitializeTagTable(TagTable<Value>& table)
{
    // Both markers must be set before use: dense_hash_map needs the empty key to insert and the
    // deleted key to erase.
    table.set_empty_key(core::string());
    table.set_deleted_key(core::string(kDeletedTag));
}

// The table default-constructs the value of a new tag, so the memory label has to come from this
// constructor. SpriteIDs does the same for its own label.
struct AtlasIDs : dynamic_array<int32_t>
{
    AtlasIDs() : dynamic_array<int32_t>(kMemSpriteAtlas) {}
};

struct SpriteIDs : dynamic_array<int32_t>
{
    SpriteIDs() : dynamic_array<int32_t>(kMemDynamicArray) {}
};

// Null both when the ID resolves to nothing and when the object is of another type, so callers
// handle the two cases alike.
template <class T> T* ResolveAs(int32_t instanceID)
{
    Object* object = PPtrResolveInstanceID(instanceID);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

SpriteAtlasManager* s_Manager = nullptr;
// Kept outside the manager, so it survives the manager being destroyed and created again.
SpriteAtlasRequestFunction s_RequestFunction = nullptr;

Object* FindAtlasForSpriteHook(Sprite& sprite)
{
    return s_Manager != nullptr ? s_Manager->FindAtlasForSprite(sprite.GetInstanceID()) : nullptr;
}

// When this returns false the target has not been touched.
bool CopyAtlasRenderDataHook(Object& atlas, const Sprite& sprite, SpriteRenderData& target)
{
    if (!atlas.Is<SpriteAtlas>())
        return false;
    const SpriteAtlasData* data = static_cast<SpriteAtlas&>(atlas).GetRenderData(sprite);
    if (data == nullptr)
        return false;
    ApplySpriteAtlasData(*data, target);
    return true;
}

void CreateManagerHook(void*)
{
    CreateSpriteAtlasManager();
}

void DestroyManagerHook(void*)
{
    DestroySpriteAtlasManager();
}

RegisterRuntimeInitializeAndCleanup s_SpriteAtlasManagerHooks(&CreateManagerHook, &DestroyManagerHook, 0);
} // namespace

struct SpriteAtlasManager::Tables
{
    Tables()
    {
        InitializeTagTable(atlasesByTag);
        InitializeTagTable(pendingSpritesByTag);
    }
    TagTable<AtlasIDs> atlasesByTag;
    TagTable<SpriteIDs> pendingSpritesByTag;
};

SpriteAtlasManager::SpriteAtlasManager()
    : m_Tables(EngineNew<Tables>(kMemSpriteAtlas)), m_HasRequests(false), m_HasStaleAtlases(false)
{
}

SpriteAtlasManager::~SpriteAtlasManager()
{
    EngineDelete(m_Tables, kMemSpriteAtlas);
}

// Files the atlas under its tag, then binds the sprites that were waiting for that tag.
// Registering the same atlas again adds no second ID.
void SpriteAtlasManager::Register(int32_t atlasID)
{
    SpriteAtlas* atlas = ResolveAs<SpriteAtlas>(atlasID);
    if (atlas == nullptr)
        return;
    const core::string& tag = atlas->GetTag();
    if (IsReservedTag(tag))
        return;
    AtlasIDs& ids = m_Tables->atlasesByTag[tag];
    ids.push_back(atlasID);
    // Unique removes only neighbours, so the sort comes first: adding 3 to {3, 9} gives {3, 9, 3},
    // sorted {3, 3, 9}, and finally {3, 9}.
    std::stable_sort(ids.begin(), ids.end());
    ids.resize(size_t(std::unique(ids.begin(), ids.end()) - ids.begin()));

    TagTable<SpriteIDs>::iterator waiting = m_Tables->pendingSpritesByTag.find(tag);
    if (waiting == m_Tables->pendingSpritesByTag.end())
        return;
    // Binding tells the sprite's users, which may ask for more atlases: work on a copy.
    const SpriteIDs sprites = waiting->second;
    // Erased before any sprite is told, so a request made during binding starts a new list instead
    // of changing this one.
    m_Tables->pendingSpritesByTag.erase(waiting);
    for (int32_t spriteID : sprites)
        if (Sprite* sprite = ResolveAs<Sprite>(spriteID))
            sprite->SetSpriteAtlas(PPtr<SpriteAtlas>(atlas));
}

// Collects the live atlases of all the sprite's tags and returns the one with the lowest instance
// ID. With no match it returns null and leaves a late request behind.
SpriteAtlas* SpriteAtlasManager::FindAtlasForSprite(int32_t spriteID)
{
    Sprite* sprite = ResolveAs<Sprite>(spriteID);
    if (sprite == nullptr)
        return nullptr;
    dynamic_array<int32_t> candidates(kMemTempAlloc);
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        if (IsReservedTag(tag))
            continue;
        TagTable<AtlasIDs>::const_iterator entry = m_Tables->atlasesByTag.find(tag);
        if (entry == m_Tables->atlasesByTag.end())
            continue;
        for (int32_t atlasID : entry->second)
        {
            // The list is being walked here, so a dead ID is only flagged and removal is left to
            // PurgeStaleAtlases.
            if (ResolveAs<SpriteAtlas>(atlasID) != nullptr)
                candidates.push_back(atlasID);
            else
                m_HasStaleAtlases = true;
        }
    }
    // Sorting makes the choice independent of tag order: tags that yield {12} and then {7, 12}
    // give {7, 12}, so 7 wins and the warning below is logged.
    std::stable_sort(candidates.begin(), candidates.end());
    candidates.resize(size_t(std::unique(candidates.begin(), candidates.end()) - candidates.begin()));
    if (candidates.empty())
    {
        RequestLateBinding(spriteID);
        return nullptr;
    }
    if (candidates.size() > 1)
    {
        core::string tags;
        for (int32_t atlasID : candidates)
        {
            // Needs no null check, since each candidate resolved in the loop above.
            tags += ResolveAs<SpriteAtlas>(atlasID)->GetTag();
            tags += ",";
        }
        core::string message("Sprite ");
        message += sprite->GetName();
        message += " matches more than one atlases (";
        message += tags;
        message += "). Default to first atlas.";
        WarningStringObject(message.c_str(), spriteID);
    }
    return ResolveAs<SpriteAtlas>(candidates[0]);
}

void SpriteAtlasManager::RequestLateBinding(int32_t spriteID)
{
    Sprite* sprite = ResolveAs<Sprite>(spriteID);
    if (sprite == nullptr || sprite->GetAtlasTags().empty())
        return;
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        if (IsReservedTag(tag))
            continue;
        // A tag with a waiting list has been queued before, so the sprite only joins that list.
        // Setting m_HasRequests below still lets tags left unanswered go out again.
        TagTable<SpriteIDs>::iterator entry = m_Tables->pendingSpritesByTag.find(tag);
        if (entry != m_Tables->pendingSpritesByTag.end())
            entry->second.push_back(spriteID);
        else
        {
            m_Tables->pendingSpritesByTag[tag].push_back(spriteID);
            // Register erases a waiting list but leaves the queue alone, so the tag may still be
            // queued even though its list is gone.
            if (std::find_if(m_RequestQueue.begin(), m_RequestQueue.end(),
                             [&](const core::string& queued)
                             { return TagEqual()(queued, tag); }) == m_RequestQueue.end())
                m_RequestQueue.push_back(tag);
        }
        m_HasRequests = true;
    }
}

void SpriteAtlasManager::Update()
{
    if (m_HasStaleAtlases)
        PurgeStaleAtlases();
    if (m_HasRequests)
        DispatchRequests();
}

void SpriteAtlasManager::PurgeStaleAtlases()
{
    // Erasing inside the loop would change the table being iterated, so the emptied tags are
    // copied and erased afterwards.
    dynamic_array<core::string> emptied(kMemTempAlloc);
    for (auto& entry : m_Tables->atlasesByTag)
    {
        AtlasIDs& ids = entry.second;
        ids.resize(size_t(
            std::remove_if(ids.begin(), ids.end(), [](int32_t id) { return ResolveAs<SpriteAtlas>(id) == nullptr; }) -
            ids.begin()));
        if (ids.empty())
            emptied.push_back(entry.first);
    }
    for (const core::string& tag : emptied)
        m_Tables->atlasesByTag.erase(tag);
    m_HasStaleAtlases = false;
}

void SpriteAtlasManager::DispatchRequests()
{
    if (m_RequestQueue.empty())
        return;
    // Sorting brings equal tags together for unique and sends requests in byte order.
    std::stable_sort(m_RequestQueue.begin(), m_RequestQueue.end(), &TagLess);
    m_RequestQueue.erase(std::unique(m_RequestQueue.begin(), m_RequestQueue.end(), TagEqual()), m_RequestQueue.end());
    bool allAnswered = true;
    // The first tag not answered ends the round. With a, b and c queued and b unanswered, c is not
    // sent and all three stay, so a is sent again next time.
    for (const core::string& tag : m_RequestQueue)
    {
        // With no function installed, a request counts as not listened to and is warned about.
        const SpriteAtlasRequestResult result =
            s_RequestFunction != nullptr ? s_RequestFunction(tag) : SpriteAtlasRequestResult::kNotListened;
        if (result == SpriteAtlasRequestResult::kListened)
            continue;
        if (result == SpriteAtlasRequestResult::kNotListened)
        {
            core::string message("SpriteAtlasManager.atlasRequested wasn't listened to while ");
            message += tag;
            message += " requested.";
            WarningString(message.c_str());
        }
        // Unanswered: the whole queue goes out again with the next new request.
        allAnswered = false;
        break;
    }
    if (allAnswered)
        m_RequestQueue.clear();
    m_HasRequests = false;
}

// Returns a copy that later table changes don't affect. It may contain IDs of unloaded atlases
// until a purge has run.
std::vector<int32_t> SpriteAtlasManager::GetAtlasIDs(const core::string& tag) const
{
    if (IsReservedTag(tag))
        return {};
    TagTable<AtlasIDs>::const_iterator entry = m_Tables->atlasesByTag.find(tag);
    if (entry == m_Tables->atlasesByTag.end())
        return {};
    return std::vector<int32_t>(entry->second.begin(), entry->second.end());
}

// Also a copy. A sprite that asked more than once appears once for each request.
std::vector<int32_t> SpriteAtlasManager::GetWaitingSprites(const core::string& tag) const
{
    if (IsReservedTag(tag))
        return {};
    TagTable<SpriteIDs>::const_iterator entry = m_Tables->pendingSpritesByTag.find(tag);
    if (entry == m_Tables->pendingSpritesByTag.end())
        return {};
    return std::vector<int32_t>(entry->second.begin(), entry->second.end());
}

SpriteAtlasManager* GetSpriteAtlasManager()
{
    return s_Manager;
}

void CreateSpriteAtlasManager()
{
    if (s_Manager != nullptr)
        return;
    // The manager exists before the hooks are installed, and a repeated call returns early,
    // keeping the current tables.
    s_Manager = EngineNew<SpriteAtlasManager>(kMemSpriteAtlas);
    SpriteAtlasBinding& binding = GetSpriteAtlasBinding();
    binding.findAtlasForSprite = &FindAtlasForSpriteHook;
    binding.copyAtlasRenderData = &CopyAtlasRenderDataHook;
}

void DestroySpriteAtlasManager()
{
    if (s_Manager == nullptr)
        return;
    // The hooks are reset before the manager is deleted, so sprites go back to keeping their own
    // render data.
    GetSpriteAtlasBinding() = SpriteAtlasBinding();
    EngineDelete(s_Manager, kMemSpriteAtlas);
    s_Manager = nullptr;
}

void UpdateSpriteAtlasManager()
{
    if (s_Manager != nullptr)
        s_Manager->Update();
}

// Null is accepted and removes the listener.
void SetSpriteAtlasRequestFunction(SpriteAtlasRequestFunction function)
{
    s_RequestFunction = function;
}

SpriteAtlasRequestFunction GetSpriteAtlasRequestFunction()
{
    return s_RequestFunction;
}
