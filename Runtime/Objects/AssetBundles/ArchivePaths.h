#pragma once
// Path rules of scenes inside asset bundle archives, shared with the build
// settings and the file utilities.
#include "Runtime/Core/Strings/CoreString.h"

// Case folds only A-Z. The match must end at a path boundary: s ends there,
// continues with "/", or the prefix itself ends with "/" ("AssetsX/a" does not
// start with "Assets", "assets/a" starts with "Assets/").
bool StartsWithPathCaseInsensitive(const core::string& s, const core::string& prefix);

// Every "\" becomes "/", in place.
void ConvertBackslashesToSlashes(core::string& path);

// The folder of an archive's files under "archive:/", from the name of its
// first file: "CustomAssetBundle..." and "CAB..." keep the whole name,
// "BuildPlayer..." its last component without extension; anything else none.
// The folder ends with "/" unless it is empty.
core::string GetBundleArchivePrefix(const core::string& fileName);

// The key of a scene path in the bundle registry: "Assets/" in front unless it
// starts so (as a path, ignoring case), ".orvix" behind unless it ends so.
core::string MakeBundleScenePathKey(const core::string& scenePath);

// The last path component without its extension ("Assets/Levels/Forest.orvix" -> "Forest").
core::string GetSceneNameFromPath(const core::string& path);
