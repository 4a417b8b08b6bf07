// Stand-in resource calls over a map of texts.
#include "Game/Scripts/Tests/ResourceStandIn.h"

#include "Runtime/Mono/ManagedApi/CoreModule/TextAsset.h"
#include "Runtime/Mono/ManagedApi/Toolkit/InternalCall.h"
#include "Runtime/Mono/ScriptingClassApi.h"
#include "StandIns/Kestrom/KestromHeap.h"
#include "StandIns/Kestrom/KestromStrings.h"

namespace
{
std::map<std::string, std::string> s_Texts;
std::map<std::string, int> s_Loads;
// The text asset each load handed out, by object.
std::map<const KestromObject*, std::string> s_AssetTexts;

OrvixEngine::Object* Load(KestromString* path, ManagedSystemType*)
{
    const std::string key = KestromStringToUTF8(path);
    ++s_Loads[key];
    const auto found = s_Texts.find(key);
    if (found == s_Texts.end())
        return nullptr;
    auto* asset = static_cast<OrvixEngine::TextAsset*>(KestromAllocateObject(OrvixEngine::TextAsset::ManagedClass()));
    s_AssetTexts[asset] = found->second;
    return asset;
}

KestromString* Text(OrvixEngine::TextAsset* asset)
{
    return KestromStringFromUTF8(s_AssetTexts[asset].c_str());
}
} // namespace

ResourceStandIn::ResourceStandIn()
{
    RegisterInternalCall("OrvixEngine.Resources::Load", reinterpret_cast<const void*>(&Load));
    RegisterInternalCall("OrvixEngine.TextAsset::get_text", reinterpret_cast<const void*>(&Text));
    InternalCallSlot::ForgetAllResolved();
}

ResourceStandIn::~ResourceStandIn()
{
    s_Texts.clear();
    s_Loads.clear();
    s_AssetTexts.clear();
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
