// The build's short scene names.
#include "Runtime/Player/Settings/ScenePaths.h"

#include "Runtime/Core/Files/PathNameUtility.h"

// Drops the extension first, then a leading "Assets/" in either letter case, so
// "Assets/Scenes/Menu.orvix" becomes "Scenes/Menu".
core::string StripAssetsFolderAndExtension(const core::string& path)
{
    const core::string withoutExtension = PathRemoveExtension(path);
    static const char kAssetsFolder[] = "Assets/";
    if (!StartsWithPathCaseInsensitive(withoutExtension, core::string(kAssetsFolder)))
        return withoutExtension;
    // sizeof counts the terminating zero, so 8 - 1 = 7 characters are skipped.
    return core::string(withoutExtension.c_str() + sizeof(kAssetsFolder) - 1,
                        withoutExtension.size() - (sizeof(kAssetsFolder) - 1));
}
