#pragma once
// Tests of materials: a fresh object registry with the shader, texture and material classes, the
// shader registries, shaders built from small stored forms (with an error shader to fall back on),
// and the materials a test makes, destroyed with the scope.
#include <vector>

#include "Runtime/Graphics/Materials/Material.h"
#include "Runtime/Graphics/Shaders/Runtime/ShaderObject.h"
#include "Runtime/Graphics/Shaders/Serialized/Shader.h"
#include "Runtime/Graphics/Shaders/Serialized/TestSupport/ShaderSamples.h"
#include "Runtime/Graphics/Shaders/TestSupport/ShaderTestObjects.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

// Stored property types, as shader files number them.
enum MaterialTestPropertyType
{
    kMaterialTestColor = 0,
    kMaterialTestVector = 1,
    kMaterialTestFloat = 2,
    kMaterialTestTexture = 4,
};

struct MaterialTestProperty
{
    const char* name;
    int type;
    float value[4];
};

class MaterialTestScope
{
public:
    // extra: further class registrations (the classes a test puts beside materials).
    template <class... Registrations>
    explicit MaterialTestScope(Registrations... extra)
        : m_Objects(&RegisterTextureClass, &RegisterTexture2DClass, &RegisterMaterialClass, extra...)
    {
        s_ErrorShader = nullptr;
        SetBuiltinShaderLoader(&LoadBuiltin);
    }
    ~MaterialTestScope()
    {
        for (Material* material : m_Materials)
            DestroyObjectImmediate(material, true);
        ClearPendingShaderChanges();
        CleanupShaderDefaults();
        SetBuiltinShaderLoader(nullptr);
        SetShaderObjectHooks(ShaderObjectHooks());
        SetMaterialPlayModeQuery(nullptr);
        s_ErrorShader = nullptr;
    }
    MaterialTestScope(const MaterialTestScope&) = delete;
    MaterialTestScope& operator=(const MaterialTestScope&) = delete;

    // A normal pass with vertex and fragment programs; cullName names the property its culling reads.
    static SerializedPass Pass(const char* lightMode = nullptr, const char* cullName = nullptr)
    {
        SerializedPass pass;
        pass.m_Type = SerializedPass::kPassNormal;
        if (lightMode != nullptr)
            pass.m_State.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(lightMode);
        if (cullName != nullptr)
            pass.m_State.culling.name.Init(cullName);
        pass.m_ProgramMask = (1u << SerializedPass::kProgramVertex) | (1u << SerializedPass::kProgramFragment);
        for (int stage : {int(SerializedPass::kProgramVertex), int(SerializedPass::kProgramFragment)})
        {
            SerializedSubProgram variant;
            const uint8_t code[] = {'c', 'o', 'd', 'e'};
            variant.m_ProgramCode.assign(code, code + sizeof(code));
            pass.m_Programs[stage].m_SubPrograms.push_back(variant);
        }
        return pass;
    }

    // A shader loaded and awake with the properties and passes given. One the test destroys itself
    // is made outside the scope's list (owned false).
    Shader* MakeShader(const char* name, const std::vector<MaterialTestProperty>& properties,
                       const std::vector<SerializedPass>& passes, bool owned = true)
    {
        Shader* shader =
            owned ? m_Objects.Make<Shader>()
                  : static_cast<Shader*>(Object::Produce(Shader::GetClassTypeRecord(), Shader::GetClassTypeRecord(), 0,
                                                         kMemBaseObject, kCreateObjectDefault));
        SerializedShader& form = shader->GetParsedForm();
        form.m_Name = name;
        for (const MaterialTestProperty& p : properties)
        {
            SerializedProperty property;
            property.m_Name = p.name;
            property.m_Type = p.type;
            for (int i = 0; i < 4; ++i)
                property.m_DefValue[i] = p.value[i];
            form.m_PropInfo.m_Props.push_back(property);
        }
        SerializedSubShader subShader;
        for (const SerializedPass& pass : passes)
            subShader.m_Passes.push_back(pass);
        form.m_SubShaders.push_back(subShader);
        shader->PrepareOnLoadThread();
        shader->AwakeAfterLoad(0);
        return shader;
    }
    // The built-in error shader the loader hands out from now on.
    Shader* LoadErrorShader()
    {
        s_ErrorShader = MakeShader("Hidden/Internal-ErrorShader", {}, {Pass()});
        return GetErrorShader();
    }
    Texture2D* MakeTexture() { return m_Objects.Make<Texture2D>(); }
    // Objects made with owned false, or materials the scope does not track.
    void Destroy(Object* object) { DestroyObjectImmediate(object, true); }

    // Materials the scope destroys.
    Material* Track(Material* material)
    {
        if (material != nullptr)
            m_Materials.push_back(material);
        return material;
    }
    Material* Create(Shader* shader) { return Track(Material::CreateMaterial(shader, 0)); }

private:
    static Shader* LoadBuiltin(const char* name)
    {
        return std::string(name) == kErrorShaderResourceName ? s_ErrorShader : nullptr;
    }
    static inline Shader* s_ErrorShader = nullptr;

    ShaderRegistriesTestScope m_Registries;
    ShaderObjectTestScope m_Objects;
    std::vector<Material*> m_Materials;
};

inline FastPropertyName PropertyName(const char* name)
{
    FastPropertyName property;
    property.Init(name);
    return property;
}
