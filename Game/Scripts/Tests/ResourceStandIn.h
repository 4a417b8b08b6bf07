#pragma once
// Tests: the resources' load and the text asset's text as stand-in internal calls, so that the
// game's tables load through the resources as in the player. Holds one text per resource path;
// a path without one loads nothing.
#include <map>
#include <string>

class ResourceStandIn
{
public:
    ResourceStandIn();
    ~ResourceStandIn();
    void Put(const std::string& path, const std::string& text);
    // How many loads asked for the path.
    int LoadsOf(const std::string& path) const;
};
