#pragma once
// The authored built-in shaders in device tests: found by name, loaded as the player has them
// (written out and read back on the current backend, then built), and the edits of the pass tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Objects/BaseClasses/TestSupport/ObjectTransferTestSupport.h"

// The texts of Tools/BuiltinShaders, under the test fixtures' root.
inline std::string BuiltinShaderTestFolder()
{
    const char* root = std::getenv("ENGINE_TEST_FIXTURES");
    return std::string(root != nullptr ? root : ".") + "/Tools/BuiltinShaders";
}

// The built-in shader of that name (tests name only shaders the list has).
inline const AuthoredShader& FindBuiltinTestShader(const std::vector<BuiltinShaderAsset>& assets, const char* name)
{
    for (const BuiltinShaderAsset& asset : assets)
        if (asset.shader.name == name)
            return asset.shader;
    ADD_FAILURE() << name << " is not a built-in shader";
    return assets.front().shader;
}

// The shader as the player has it: the authored form, edited, written out and read back, so that it
// keeps the backend's platform data, then built, and noted in `loaded` (built forms hold the
// device's programs: the test resets them before the device goes). Null when the texts cannot be
// authored.
inline Shader* LoadAuthoredTestShader(ShaderObjectTestScope& objects, std::vector<Shader*>& loaded,
                                      const AuthoredShader& desc, void (*edit)(SerializedShader&) = nullptr)
{
    Shader* authored = objects.Make<Shader>();
    if (!AuthorShader(desc, *authored))
        return nullptr;
    if (edit != nullptr)
        edit(authored->GetParsedForm());
    ByteArray bytes = WriteObjectBytes(*authored);
    Shader* shader = objects.Make<Shader>();
    ReadObjectBytes(*shader, bytes);
    shader->Build();
    shader->PostLoad();
    loaded.push_back(shader);
    return shader;
}

// Every variant asks for a capability no device has, so nothing of the shader can draw.
inline void RequireMissingCapability(SerializedShader& form)
{
    for (SerializedSubShader& subShader : form.m_SubShaders)
        for (SerializedPass& pass : subShader.m_Passes)
            for (SerializedProgram& program : pass.m_Programs)
                for (SerializedSubProgram& variant : program.m_SubPrograms)
                    variant.m_ShaderRequirements = int32_t(1u << 30);
}

// A named grab into "_MainTex" ahead of the first pass, which then samples the grab.
inline void InsertMainTexGrab(SerializedShader& form)
{
    SerializedPass grab;
    grab.m_Type = SerializedPass::kPassGrab;
    grab.m_TextureName = "_MainTex";
    dynamic_array<SerializedPass>& passes = form.m_SubShaders[0].m_Passes;
    passes.insert(passes.begin(), grab);
}
