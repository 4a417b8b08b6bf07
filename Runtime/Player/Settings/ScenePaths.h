#pragma once
// Scene paths as the build lists them ("Assets/Scenes/Menu.orvix") and the
// shorter names scripts use. The path rules themselves are shared with the
// asset bundles (ArchivePaths.h).
#include "Runtime/Core/Strings/CoreString.h"
#include "Runtime/Objects/AssetBundles/ArchivePaths.h"

// Without its extension and without a leading "Assets/" folder.
core::string StripAssetsFolderAndExtension(const core::string& path);
// "Assets/" in front unless present, ".orvix" appended unless present.
inline core::string MakeFullScenePath(const core::string& name)
{
    return MakeBundleScenePathKey(name);
}
