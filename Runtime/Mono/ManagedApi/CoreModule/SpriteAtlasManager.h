#pragma once
// OrvixEngine.U2D.SpriteAtlas and OrvixEngine.U2D.SpriteAtlasManager: when the engine needs an atlas
// that is not loaded it asks RequestAtlas with the atlas's tag; every listener of atlasRequested gets
// the tag and the registration delegate, through which it hands a loaded atlas back (Register).
// Without a listener the request answers false and the engine reports it was not heard.
#include "Runtime/Mono/ManagedApi/CoreModule/Object.h"
#include "StandIns/Kestrom/KestromDelegates.h"

namespace OrvixEngine
{
namespace U2D
{
struct SpriteAtlas : Object
{
    static KestromClass* ManagedClass();
};

struct SpriteAtlasManager
{
    static KestromClass* ManagedClass();

    // The registration delegate's type, the class library's one-argument action over SpriteAtlas.
    struct AtlasRegistration : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };
    // OrvixEngine.U2D.SpriteAtlasManager/AtlasRequestHandler: (tag, registration action).
    struct AtlasRequestHandler : KestromDelegate
    {
        static KestromClass* ManagedClass();
    };

    // Called by the engine: false when no one listens, else true once every listener ran.
    static bool RequestAtlas(KestromString* tag);
    static void Register(SpriteAtlas* atlas);
    static void add_atlasRequested(AtlasRequestHandler* handler);
    static void remove_atlasRequested(AtlasRequestHandler* handler);
    // The registration delegate handed to listeners; null until a request was heard.
    static AtlasRegistration* RegistrationDelegate();
};
} // namespace U2D
} // namespace OrvixEngine
