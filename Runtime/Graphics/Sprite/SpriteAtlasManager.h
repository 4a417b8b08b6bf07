#pragma once
// The process's registry of loaded sprite atlases by tag, and late binding: a
// sprite whose tags match no registered atlas waits while scripts are asked to
// load one, and binds as soon as an atlas with its tag is registered.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Strings/CoreString.h"

class SpriteAtlas;

// What the scripts answered when asked for an atlas.
enum class SpriteAtlasRequestResult
{
    kListened,    // someone handles the request
    kNotListened, // nobody listens to the request event
    kRaised,      // the handler threw; the caller has logged it
};

class SpriteAtlasManager
{
public:
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();
    SpriteAtlasManager(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager& operator=(const SpriteAtlasManager&) = delete;

    // Files the atlas under its tag (0 or an unresolvable ID does nothing) and binds
    // the sprites waiting for that tag, in arrival order.
    void Register(int32_t atlasID);
    // The registered atlas for one of the sprite's tags, the lowest instance ID when
    // several match (with a warning); none queues the sprite for late binding.
    SpriteAtlas* FindAtlasForSprite(int32_t spriteID);
    void RequestLateBinding(int32_t spriteID);
    // Once per frame: drops atlases that went away and asks the scripts for the
    // queued tags, in byte order; a tag nobody answers keeps the whole queue.
    void Update();

    // What the tables hold, for tests and diagnostics.
    std::vector<int32_t> GetAtlasIDs(const core::string& tag) const;
    std::vector<int32_t> GetWaitingSprites(const core::string& tag) const;
    const std::vector<core::string>& GetRequestQueue() const { return m_RequestQueue; }
    bool HasRequests() const { return m_HasRequests; }

private:
    void PurgeStaleAtlases();
    void DispatchRequests();

    struct Tables;
    Tables* m_Tables; // atlases by tag, waiting sprites by tag
    std::vector<core::string> m_RequestQueue;
    bool m_HasRequests;
    bool m_HasStaleAtlases;
};

// Null before the runtime-initialize phase has made it and after clean-up.
SpriteAtlasManager* GetSpriteAtlasManager();
// The runtime-initialize hooks: the manager, and the sprite's binding routed to it.
void CreateSpriteAtlasManager();
void DestroySpriteAtlasManager();
// The player-loop step.
void UpdateSpriteAtlasManager();

// How the manager asks the scripts for an atlas; installed by the layer that runs
// them. Without it nobody listens.
typedef SpriteAtlasRequestResult (*SpriteAtlasRequestFunction)(const core::string& tag);
void SetSpriteAtlasRequestFunction(SpriteAtlasRequestFunction function);
SpriteAtlasRequestFunction GetSpriteAtlasRequestFunction();
