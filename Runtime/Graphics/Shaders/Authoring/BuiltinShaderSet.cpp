// What each built-in shader declares and how its passes draw. Numbers follow the device's
// render-state codes: blend factors (0 zero, 1 one, 5 source alpha, 10 one minus source alpha),
// comparisons (3 equal, 4 less-or-equal, 8 always), culling (0 off, 2 back), stencil operations (0 keep,
// 2 replace).
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderSet.h"

#include <cstring>

#include "Runtime/Core/Log/LogMessage.h"
#include "Runtime/Core/Strings/FormatToTempString.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderList.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"
#include "Tools/BuiltinShaders/UIDefaultProperties.h"

namespace
{
const float kBlendZero = 0.0f, kBlendOne = 1.0f, kBlendSrcAlpha = 5.0f, kBlendDstAlpha = 7.0f,
            kBlendOneMinusDstAlpha = 8.0f, kBlendOneMinusSrcAlpha = 10.0f;
const float kCompareEqual = 3.0f, kCompareLessEqual = 4.0f, kCompareAlways = 8.0f;
const float kCullOff = 0.0f, kCullBack = 2.0f;
const float kStencilKeep = 0.0f, kStencilReplace = 2.0f;
const int kPropertyColor = 0, kPropertyFloat = 2, kPropertyTexture = 4;
const int kTextureDimension2D = 2;

// Opaque, depth-tested and written, back faces culled.
SerializedShaderState OpaqueState()
{
    SerializedShaderState state;
    state.zTest = SerializedShaderFloatValue(kCompareLessEqual);
    state.zWrite = SerializedShaderFloatValue(1.0f);
    state.culling = SerializedShaderFloatValue(kCullBack);
    return state;
}

// Blended over what is drawn, no depth writes, both faces.
SerializedShaderState BlendedState(float source, float destination, float depthTest)
{
    SerializedShaderState state;
    state.rtBlend[0].srcBlend = SerializedShaderFloatValue(source);
    state.rtBlend[0].destBlend = SerializedShaderFloatValue(destination);
    state.rtBlend[0].srcBlendAlpha = SerializedShaderFloatValue(source);
    state.rtBlend[0].destBlendAlpha = SerializedShaderFloatValue(destination);
    state.zTest = SerializedShaderFloatValue(depthTest);
    state.zWrite = SerializedShaderFloatValue(0.0f);
    state.culling = SerializedShaderFloatValue(kCullOff);
    return state;
}

// Writes the stencil reference where it draws.
void WriteStencil(SerializedShaderState& state)
{
    for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
    {
        op->comp = SerializedShaderFloatValue(kCompareAlways);
        op->pass = SerializedShaderFloatValue(kStencilReplace);
    }
    state.stencilReadMask = SerializedShaderFloatValue(255.0f);
    state.stencilWriteMask = SerializedShaderFloatValue(255.0f);
}

// A value the pass reads from the material's float property, the default when it has none.
SerializedShaderFloatValue MaterialValue(const char* property, float defaultValue)
{
    SerializedShaderFloatValue value(defaultValue);
    value.name.Init(property);
    return value;
}

// Canvas geometry blended over what is drawn, its stencil test and writes and its colour writes
// from the material: masks draw with stencil variants of a graphic's own material. Both faces
// cull off, so the one operation set serves front and back.
SerializedShaderState UIDefaultState()
{
    using namespace UIDefaultProperties;
    SerializedShaderState state = BlendedState(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kCompareLessEqual);
    state.stencilRef = MaterialValue(kStencilRef, 0.0f);
    state.stencilOp.comp = MaterialValue(kStencilCompare, kCompareAlways);
    state.stencilOp.pass = MaterialValue(kStencilPassOp, kStencilKeep);
    state.stencilReadMask = MaterialValue(kStencilReadMask, 255.0f);
    state.stencilWriteMask = MaterialValue(kStencilWriteMask, 255.0f);
    state.rtBlend[0].colMask = MaterialValue(kColorWriteMask, 15.0f);
    return state;
}

// The clear shader's passes, by clear flags: bit 0 colour, bit 1 depth, bit 2 stencil.
SerializedShaderState ClearState(int flags)
{
    SerializedShaderState state;
    state.rtBlend[0].colMask = SerializedShaderFloatValue((flags & 1) != 0 ? 15.0f : 0.0f);
    state.zTest = SerializedShaderFloatValue(kCompareAlways);
    state.zWrite = SerializedShaderFloatValue((flags & 2) != 0 ? 1.0f : 0.0f);
    state.culling = SerializedShaderFloatValue(kCullOff);
    if ((flags & 4) != 0)
        WriteStencil(state);
    return state;
}

SerializedProperty ColorProperty(const char* name, const char* description)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Description = description;
    property.m_Type = kPropertyColor;
    for (float& component : property.m_DefValue)
        component = 1.0f;
    return property;
}

SerializedProperty FloatProperty(const char* name, const char* description, float defaultValue)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Description = description;
    property.m_Type = kPropertyFloat;
    property.m_DefValue[0] = defaultValue;
    return property;
}

// What "UI/Default" reads from its materials beyond colour and texture, at the values that draw
// unmasked: stencil always passing and kept, every colour channel written, no clipping.
void AddUIDefaultProperties(SerializedProperties& properties)
{
    using namespace UIDefaultProperties;
    properties.m_Props.push_back(FloatProperty(kStencilRef, "Stencil Reference", 0.0f));
    properties.m_Props.push_back(FloatProperty(kStencilPassOp, "Stencil Operation", kStencilKeep));
    properties.m_Props.push_back(FloatProperty(kStencilCompare, "Stencil Comparison", kCompareAlways));
    properties.m_Props.push_back(FloatProperty(kStencilReadMask, "Stencil Read Mask", 255.0f));
    properties.m_Props.push_back(FloatProperty(kStencilWriteMask, "Stencil Write Mask", 255.0f));
    properties.m_Props.push_back(FloatProperty(kColorWriteMask, "Color Write Mask", 15.0f));
    properties.m_Props.push_back(FloatProperty(kAlphaClipOn, "Alpha Clip", 0.0f));
}

SerializedProperty TextureProperty(const char* name, const char* description, const char* defaultTexture)
{
    SerializedProperty property;
    property.m_Name = name;
    property.m_Description = description;
    property.m_Type = kPropertyTexture;
    property.m_DefTexture.m_DefaultName = defaultTexture;
    property.m_DefTexture.m_TexDim = kTextureDimension2D;
    return property;
}

struct BuiltinShaderTraits
{
    const char* name;
    BuiltinShaderFile file;
    int64_t localID;
    const char* resourceName;
    bool color;   // declares _Color
    bool texture; // declares _MainTex
};

const BuiltinShaderTraits kBuiltinShaders[] = {
    {"Hidden/Internal-ErrorShader", kBuiltinShaderDefaultResources, 17, "Internal-ErrorShader.shader", false, false},
    {"Hidden/Internal-Clear", kBuiltinShaderDefaultResources, 68, "Internal-Clear.shader", false, false},
    {"Hidden/Internal-Colored", kBuiltinShaderDefaultResources, 69, "Internal-Colored.shader", true, false},
    {"GUI/Font", kBuiltinShaderDefaultResources, 10101, "Font.shader", true, true},
    {"Hidden/Internal-GUITexture", kBuiltinShaderExtraResources, 1, "Internal-GUITexture.shader", false, true},
    {"Hidden/BlitCopy", kBuiltinShaderExtraResources, 2, "BlitCopy.shader", false, true},
    {"Hidden/Internal-StencilWrite", kBuiltinShaderExtraResources, 3, "Internal-StencilWrite.shader", false, false},
    {"Sprites/Default", kBuiltinShaderExtraResources, 4, "Sprites-Default.shader", true, true},
    {"UI/Default", kBuiltinShaderExtraResources, 5, "UI-Default.shader", true, true},
    {"Unlit/Color", kBuiltinShaderExtraResources, 6, "Unlit-Color.shader", true, false},
    {"Unlit/Texture", kBuiltinShaderExtraResources, 7, "Unlit-Texture.shader", false, true},
    {"Hidden/Internal-GUITextureClip", kBuiltinShaderExtraResources, 8, "Internal-GUITextureClip.shader", false, true},
    {"Hidden/Internal-GUITextureClipText", kBuiltinShaderExtraResources, 9, "Internal-GUITextureClipText.shader", true,
     true},
    {"Hidden/Internal-Halo", kBuiltinShaderExtraResources, 20, "Internal-Halo.shader", false, false},
    {"Hidden/CubeBlend", kBuiltinShaderExtraResources, 21, "CubeBlend.shader", false, false},
    {"Hidden/CubeCopy", kBuiltinShaderExtraResources, 22, "CubeCopy.shader", false, false},
    {"Hidden/CubeBlur", kBuiltinShaderExtraResources, 23, "CubeBlur.shader", false, false},
    {"Hidden/Internal-DeferredShading", kBuiltinShaderExtraResources, 24, "Internal-DeferredShading.shader", false,
     false},
    {"Hidden/Internal-DeferredReflections", kBuiltinShaderExtraResources, 25, "Internal-DeferredReflections.shader",
     false, false},
    {"Hidden/Internal-ScreenSpaceShadows", kBuiltinShaderExtraResources, 26, "Internal-ScreenSpaceShadows.shader",
     false, false},
    {"Lit/Diffuse", kBuiltinShaderExtraResources, 27, "Lit-Diffuse.shader", true, false},
    {"Skybox/Gradient", kBuiltinShaderExtraResources, 28, "Skybox-Gradient.shader", true, false},
};

// The cube passes sample cubes at chosen levels, which GLSL ES 1.00 cannot.
bool IsCubePassShader(const std::string& shader)
{
    return shader == "Hidden/CubeBlend" || shader == "Hidden/CubeCopy" || shader == "Hidden/CubeBlur";
}

// The deferred passes: the reflections sample cubes at chosen levels, and both run only on the
// multiple render targets of an ES 3 device.
bool IsDeferredPassShader(const std::string& shader)
{
    return shader == "Hidden/Internal-DeferredShading" || shader == "Hidden/Internal-DeferredReflections";
}

// The deferred passes set their blend, depth, stencil and culling on the device after the pass; the
// decoding pass of the shading shader writes only where the G-buffer marked geometry (stencil bit 7).
SerializedShaderState DeferredPassState(const std::string& shader, size_t pass)
{
    SerializedShaderState state = BlendedState(kBlendOne, kBlendZero, kCompareAlways);
    if (shader == "Hidden/Internal-DeferredShading" && pass == 1)
    {
        for (SerializedStencilOp* op : {&state.stencilOp, &state.stencilOpFront, &state.stencilOpBack})
            op->comp = SerializedShaderFloatValue(kCompareEqual);
        state.stencilRef = SerializedShaderFloatValue(128.0f);
        state.stencilReadMask = SerializedShaderFloatValue(128.0f);
        state.stencilWriteMask = SerializedShaderFloatValue(0.0f);
    }
    return state;
}

// Opaque, in the light mode the loops look for: the lit shader's forward base pass, then its caster.
SerializedShaderState LitPassState(size_t pass)
{
    SerializedShaderState state = OpaqueState();
    state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(pass == 0 ? "ForwardBase" : "ShadowCaster");
    return state;
}

SerializedShaderState PassState(const std::string& shader, size_t pass)
{
    if (shader == "Hidden/Internal-Clear")
        return ClearState(int(pass));
    if (shader == "UI/Default")
        return UIDefaultState();
    if (shader == "Hidden/Internal-Colored" || shader == "GUI/Font")
        return BlendedState(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kCompareLessEqual);
    if (shader == "Hidden/Internal-GUITexture" || shader == "Hidden/Internal-GUITextureClip" ||
        shader == "Hidden/Internal-GUITextureClipText")
        return BlendedState(kBlendSrcAlpha, kBlendOneMinusSrcAlpha, kCompareAlways);
    if (shader == "Sprites/Default")
        return BlendedState(kBlendOne, kBlendOneMinusSrcAlpha, kCompareLessEqual);
    if (shader == "Hidden/Internal-Halo")
        return BlendedState(kBlendOne, kBlendOne, kCompareLessEqual);
    if (shader == "Hidden/BlitCopy" || IsCubePassShader(shader) || shader == "Hidden/Internal-ScreenSpaceShadows")
        return BlendedState(kBlendOne, kBlendZero, kCompareAlways);
    if (IsDeferredPassShader(shader))
        return DeferredPassState(shader, pass);
    if (shader == "Lit/Diffuse")
        return LitPassState(pass);
    // The sky fills only what nothing drew before it (the camera clears to alpha 0 under a sky), so
    // it needs no depth buffer; from both sides of its sphere.
    if (shader == "Skybox/Gradient")
        return BlendedState(kBlendOneMinusDstAlpha, kBlendDstAlpha, kCompareAlways);
    if (shader == "Hidden/Internal-StencilWrite")
    {
        SerializedShaderState state = BlendedState(kBlendOne, kBlendZero, kCompareAlways);
        state.rtBlend[0].colMask = SerializedShaderFloatValue(0.0f);
        WriteStencil(state);
        return state;
    }
    return OpaqueState();
}
} // namespace

bool MakeBuiltinShaderAssets(const std::string& folder, std::vector<BuiltinShaderAsset>& assets)
{
    assets.clear();
    std::vector<BuiltinShaderSource> sources;
    if (!ReadBuiltinShaderList(folder, sources))
        return false;
    for (const BuiltinShaderSource& source : sources)
    {
        const BuiltinShaderTraits* traits = nullptr;
        for (const BuiltinShaderTraits& candidate : kBuiltinShaders)
            if (source.name == candidate.name)
                traits = &candidate;
        if (traits == nullptr)
        {
            ErrorString(FormatToTempString("The built-in shader list names '%s', which no built-in shader is",
                                           source.name.c_str())
                            .c_str());
            return false;
        }
        BuiltinShaderAsset asset;
        asset.file = traits->file;
        asset.localID = traits->localID;
        asset.resourceName = traits->resourceName;
        asset.shader.name = source.name;
        asset.shader.needsES3 = IsCubePassShader(source.name) || IsDeferredPassShader(source.name);
        if (traits->texture)
            asset.shader.properties.m_Props.push_back(TextureProperty("_MainTex", "Texture", "white"));
        if (traits->color)
            asset.shader.properties.m_Props.push_back(ColorProperty("_Color", "Tint"));
        if (source.name == "UI/Default")
            AddUIDefaultProperties(asset.shader.properties);
        for (size_t pass = 0; pass < source.passTexts.size(); ++pass)
        {
            AuthoredPass authored;
            authored.state = PassState(source.name, pass);
            authored.glsl = source.passTexts[pass];
            if (source.name == "UI/Default")
                authored.keywords.push_back(UIDefaultProperties::kAlphaClipKeyword);
            asset.shader.passes.push_back(authored);
        }
        assets.push_back(std::move(asset));
    }
    return true;
}
