#pragma once
// Tests: the resources' load as a stand-in internal call, so that the game's tables load through
// the resources as in the player. Holds one text per resource path; a path without one loads
// nothing. A load hands out an engine text asset with a native object, which the game's null
// checks count as alive (a managed object alone reads as a destroyed one).
#include <string>

namespace OrvixEngine
{
struct TextAsset;
}

class ResourceStandIn
{
public:
    ResourceStandIn();
    ~ResourceStandIn();
    void Put(const std::string& path, const std::string& text);
    // How many loads asked for the path.
    int LoadsOf(const std::string& path) const;
    // A live engine text asset holding the text.
    static OrvixEngine::TextAsset* NewTextAsset(const std::string& name, const std::string& text);
};
