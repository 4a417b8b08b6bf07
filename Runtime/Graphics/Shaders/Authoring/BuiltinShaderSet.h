#pragma once
// The built-in shaders the player ships: each one's texts (from the built-in shader folder),
// declared properties, pass states, and where it is stored (resource file and local ID).
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"

enum BuiltinShaderFile
{
    kBuiltinShaderDefaultResources, // "orvix default resources"
    kBuiltinShaderExtraResources,   // "Resources/orvix_builtin_extra"
};

struct BuiltinShaderAsset
{
    AuthoredShader shader;
    BuiltinShaderFile file;
    int64_t localID;
    std::string resourceName; // the object's name in its file
};

// Reads the texts of the folder's list and gives every built-in shader. False, with the reason
// logged, when the list or a text is missing or the list names a shader not described here.
bool MakeBuiltinShaderAssets(const std::string& folder, std::vector<BuiltinShaderAsset>& assets);
