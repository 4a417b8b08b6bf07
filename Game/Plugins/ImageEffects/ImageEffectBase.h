#pragma once
// ImageEffectBase: what every camera image effect shares: a check of what the device can do,
// materials made from the effect's shaders, and switching the effect off, with a line in the
// log, when the device or a shader cannot do the work. Derived effects override CheckResources.
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"

struct ImageEffectBase : OrvixEngine::MonoBehaviour
{
    bool supportsHalfTextures;
    bool supportsCompute;
    bool isSupported;

    static KestromClass* ManagedClass();
    void Construct();

    bool CheckSupport();
    bool CheckSupport(bool needDepth);
    bool CheckSupport(bool needDepth, bool needHalfTextures);
    // Virtual: the base warns and answers isSupported.
    bool CheckResources();
    // The behaviour's first start: the overridden resource check, its answer left aside.
    void RunResourceCheck();
    // Each enabling.
    void ResetSupport();
    OrvixEngine::Material* CreateMaterial(OrvixEngine::Shader* shader, OrvixEngine::Material* made);
    OrvixEngine::Material* CreateCheckedMaterial(OrvixEngine::Shader* shader, OrvixEngine::Material* made);
    bool CheckShader(OrvixEngine::Shader* shader);
    void Disable();
    void ReportDisabled();
    bool SupportsCompute() { return supportsCompute; }
    static void DrawBorder(OrvixEngine::RenderTexture* destination, OrvixEngine::Material* material);

    // The resource check through the object's own class.
    bool CheckResourcesVirtual();
    // The effect's own text form (its name and type).
    std::string Text();
};
