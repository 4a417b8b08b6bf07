/*
 * Adds an antialiasing behaviour to a camera, together with the shader it draws with.
 * AddCameraAntialiasing gets that shader from MakeDemoShader, which authors it from the pass texts
 * in the demo's shader list, each pass under the state of FullScreenPassState, and takes the copy
 * shader from the extra resources. The edge blend is registered with the file references before a
 * stored field of the behaviour names it, and the behaviour joins the camera last, so the order of
 * steps matters.
 */
#include "Tools/DemoDataBuilder/DemoImageEffects.h"

#include "Game/Plugins/ImageEffects/Antialiasing.h"
#include "Runtime/Graphics/Shaders/Authoring/BuiltinShaderList.h"
#include "Runtime/Graphics/Shaders/Authoring/ShaderAuthoring.h"
#include "Runtime/Mono/Behaviours/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingWrappers.h"
#include "Tools/DemoDataBuilder/DemoAuthoring.h"
#include "Tools/DemoDataBuilder/StoredScriptFields.h"

namespace DemoAuthoring
{
namespace
{
const char kEdgeBlendName[] = "Hidden/EdgeBlend";
// The device's render-state codes: blend one and zero (the image replaces what is there), depth
// always passing and unwritten, both faces: a full-screen pass like the built-in copy's.
const float kBlendOne = 1.0f, kBlendZero = 0.0f, kCompareAlways = 8.0f, kCullOff = 0.0f;
const int kPropertyTexture = 4, kTextureDimension2D = 2;

SerializedShaderState FullScreenPassState()
{
    SerializedShaderState state;
    state.rtBlend[0].srcBlend = SerializedShaderFloatValue(kBlendOne);
    state.rtBlend[0].destBlend = SerializedShaderFloatValue(kBlendZero);
    state.rtBlend[0].srcBlendAlpha = SerializedShaderFloatValue(kBlendOne);
    state.rtBlend[0].destBlendAlpha = SerializedShaderFloatValue(kBlendZero);
    state.zTest = SerializedShaderFloatValue(kCompareAlways);
    state.zWrite = SerializedShaderFloatValue(0.0f);
    state.culling = SerializedShaderFloatValue(kCullOff);
    return state;
}

// The demo's shader of that name from the list beside this tool, with a "_MainTex" the blit sets.
Shader* MakeDemoShader(const char* name)
{
    // The list is read again on each call. Null comes back alike for an unreadable list, an
    // unknown name and a failed authoring.
    std::vector<BuiltinShaderSource> sources;
    if (!ReadBuiltinShaderList(ENGINE_DEMO_SHADERS_DIR, sources))
        return nullptr;
    for (const BuiltinShaderSource& source : sources)
    {
        if (source.name != name)
            continue;
        AuthoredShader authored;
        authored.name = source.name;
        SerializedProperty texture;
        texture.m_Name = "_MainTex";
        texture.m_Description = "Image";
        texture.m_Type = kPropertyTexture;
        texture.m_DefTexture.m_DefaultName = "white";
        texture.m_DefTexture.m_TexDim = kTextureDimension2D;
        authored.properties.m_Props.push_back(texture);
        // A source with two pass texts gives two passes in the same order, both with the same
        // render state.
        for (const std::string& text : source.passTexts)
            authored.passes.push_back({FullScreenPassState(), text});
        Shader* shader = Produce<Shader>();
        if (!AuthorShader(authored, *shader))
        {
            // The shader is freed here, so a caller that gets null has nothing to clean up.
            DestroyAndFreeObject(shader);
            return nullptr;
        }
        // Awakened only once authoring has filled it in.
        shader->AwakeAfterLoad(0);
        return shader;
    }
    return nullptr;
}
} // namespace

bool AddCameraAntialiasing(DemoFile& file, GameObject& camera, int64_t scriptLocalID, int64_t firstLocalID)
{
    Shader* edgeBlend = MakeDemoShader(kEdgeBlendName);
    Shader* copy = MakeExtraResourcesShader(file, "Hidden/BlitCopy", "the camera's antialiasing");
    if (edgeBlend == nullptr || copy == nullptr)
    {
        PrintConsole("DemoDataBuilder: no %s shader for the camera's antialiasing\n", kEdgeBlendName);
        if (edgeBlend != nullptr)
            DestroyAndFreeObject(edgeBlend);
        return false;
    }
    // The copy shader is not added under a local ID here. It only has to live until the file is
    // written, because mode5Shader refers to it.
    file.KeepUntilWritten(copy);
    s_FileReferences->AddMade(*edgeBlend, firstLocalID);
    file.Add(edgeBlend, firstLocalID);
    MonoBehaviour* behaviour = MakeScriptBehaviour(file, scriptLocalID);
    Antialiasing* effect = MakeStoredInstance<Antialiasing>(*behaviour);
    if (effect == nullptr)
        return false;
    effect->mode = 1;
    effect->mode1Shader = StoredReferenceTo<OrvixEngine::Shader>(*edgeBlend);
    effect->mode5Shader = StoredReferenceTo<OrvixEngine::Shader>(*copy);
    // With a first local ID of 500 the shader is 500 and the behaviour 501, so the caller must
    // keep two IDs free.
    AttachDetached(file, camera, {{behaviour, firstLocalID + 1}});
    return true;
}
} // namespace DemoAuthoring
