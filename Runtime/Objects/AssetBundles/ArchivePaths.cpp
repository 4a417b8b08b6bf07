// Path rules for scenes stored in asset bundle archives.
#include "Runtime/Objects/AssetBundles/ArchivePaths.h"

#include "Runtime/Core/Files/PathNameUtility.h"
#include "Runtime/Core/Strings/StringCompare.h"

// Derives registry keys from scene paths and archive folders from file names by string work alone,
// with the path-boundary prefix test and GetSceneNameFromPath as the shared building blocks.
static const char kScenePrefix[] = "Assets/";
static const char kSceneExtension[] = ".orvix";

bool StartsWithPathCaseInsensitive(const core::string& s, const core::string& prefix)
{
    if (s.size() < prefix.size())
        return false;
    if (prefix.empty())
        return true;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        if (ToLowerASCII(s[i]) != ToLowerASCII(prefix[i]))
            return false;
    }
    // The empty prefix has returned already, so back() is valid; the size test comes first, so
    // s[prefix.size()] is read only when s is longer.
    return s.size() == prefix.size() || s[prefix.size()] == '/' || prefix.back() == '/';
}

void ConvertBackslashesToSlashes(core::string& path)
{
    ConvertBackslashesInPlace(path);
}

core::string GetSceneNameFromPath(const core::string& path)
{
    return PathRemoveExtension(PathLastComponent(path));
}

core::string GetBundleArchivePrefix(const core::string& fileName)
{
    core::string prefix(kMemString);
    if (CStringStartsWith(fileName.c_str(), "CustomAssetBundle") || CStringStartsWith(fileName.c_str(), "CAB"))
        prefix = fileName;
    else if (CStringStartsWith(fileName.c_str(), "BuildPlayer"))
        prefix = GetSceneNameFromPath(fileName);
    else
        return prefix;
    // The BuildPlayer case turns "BuildPlayer-Forest.sharedAssets" into "BuildPlayer-Forest/".
    prefix.append("/", 1);
    return prefix;
}

core::string MakeBundleScenePathKey(const core::string& scenePath)
{
    core::string key(kMemString);
    // The key keeps the path's own case: "Levels/Forest" becomes "Assets/Levels/Forest.orvix",
    // while "assets/a" gains only the extension.
    if (!StartsWithPathCaseInsensitive(scenePath, core::string(kScenePrefix)))
        key.assign(kScenePrefix);
    key.append(scenePath);
    if (!EndsWith(key.c_str(), key.size(), kSceneExtension, sizeof(kSceneExtension) - 1))
        key.append(kSceneExtension);
    return key;
}
