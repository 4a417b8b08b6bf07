// Stand-in resource calls over a map of texts.
#include "Game/Scripts/Tests/ResourceStandIn.h"

#include <map>

#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Runtime/Mono/Scripts/TextAsset.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
std::map<std::string, std::string> s_Texts;
// Counts requests, including those for paths that have no text.
std::map<std::string, int> s_Loads;

// The requested type is ignored: a path with a text yields a text asset whatever the caller asked
// for.
OrvixEngine::Object* Load(KestromString* path, ManagedSystemType*)
{
    const std::string key = KestromStringToUTF8(path);
    ++s_Loads[key];
    const auto found = s_Texts.find(key);
    if (found == s_Texts.end())
        return nullptr;
    // Named by the path's last part, as the player names a loaded resource.
    const size_t slash = key.rfind('/');
    // "Tables/Levels" becomes "Levels"; a path without a slash is used whole.
    return ResourceStandIn::NewTextAsset(slash == std::string::npos ? key : key.substr(slash + 1), found->second);
}
} // namespace

OrvixEngine::TextAsset* ResourceStandIn::NewTextAsset(const std::string& name, const std::string& text)
{
    auto* asset = static_cast<::TextAsset*>(::Object::Produce(
        ::TextAsset::GetClassTypeRecord(), ::TextAsset::GetClassTypeRecord(), 0, kMemBaseObject, kCreateObjectDefault));
    // The size is passed along, so a text with zero bytes in it is not cut short.
    asset->SetScriptString(core::string(text.data(), text.size()));
    asset->SetName(name.c_str());
    return static_cast<OrvixEngine::TextAsset*>(GetOrCreateScriptingWrapper(asset));
}

ResourceStandIn::ResourceStandIn()
{
    RegisterInternalCall("OrvixEngine.Resources::Load", reinterpret_cast<const void*>(&Load));
    // Call slots resolved before this point could still hold an earlier function, so they have to
    // look the call up again.
    InternalCallSlot::ForgetAllResolved();
}

ResourceStandIn::~ResourceStandIn()
{
    // The maps are file statics shared by all instances, so they are emptied for the next test.
    // Load stays registered and returns null until another Put.
    s_Texts.clear();
    s_Loads.clear();
}

void ResourceStandIn::Put(const std::string& path, const std::string& text)
{
    s_Texts[path] = text;
}

int ResourceStandIn::LoadsOf(const std::string& path) const
{
    const auto found = s_Loads.find(path);
    return found == s_Loads.end() ? 0 : found->second;
}
