#pragma once
// The list of built-in shader texts in a folder ("BuiltinShaders.list"): each shader's name and
// the GLSL text of each of its passes, for the tools that build the shaders and the tests that
// compile them.
#include <string>
#include <vector>

struct BuiltinShaderSource
{
    std::string name;
    std::vector<std::string> passFiles; // file names inside the folder, in pass order
    std::vector<std::string> passTexts; // their contents
};

// False, with the reason logged as an error, when the list or a text it names cannot be read
// or a line is malformed.
bool ReadBuiltinShaderList(const std::string& folder, std::vector<BuiltinShaderSource>& shaders);
