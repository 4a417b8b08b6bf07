#pragma once
// Tests: a recording device at the managed API's seam: the GL, blit, material, texture, camera,
// system-information, behaviour and log calls the effects make are registered as fakes that write
// one line per call (GL, blits, temporaries, aniso levels) and answer from per-object settings.
// Engine objects are wrappers with a stand-in native pointer.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Shader.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"

struct RecordingDevice
{
    std::vector<std::string> calls;
    std::vector<std::string> log;
    // Device answers.
    bool imageEffects = true;
    bool computeShaders = true;
    int32_t shaderLevel = 50;
    std::map<int32_t, bool> formats = {{1, true}, {2, true}};
    // Per object.
    std::map<const KestromObject*, int32_t> passCounts;
    std::map<const KestromObject*, bool> shaderSupported;
    std::map<const KestromObject*, const KestromObject*> materialShaders;
    std::map<const KestromObject*, int32_t> widths;
    std::map<const KestromObject*, int32_t> anisoLevels;
    std::map<const KestromObject*, bool> enabled;
    std::map<const KestromObject*, int32_t> depthModes;
    std::map<const KestromObject*, float> floats;
    int32_t materialsMade = 0;
    int32_t temporariesHeld = 0;
    float fieldOfView = 60.0f;
    float aspect = 2.0f;
    // What GetComponent<Camera>() gives.
    OrvixEngine::Camera* camera = nullptr;

    static RecordingDevice& Current();
    // Registers the fakes (once) and starts a clean record.
    static void Reset();

    static OrvixEngine::Shader* NewShader(const char* name, bool supported);
    static OrvixEngine::Material* NewMaterial(int32_t passes);
    static OrvixEngine::RenderTexture* NewRenderTexture(int32_t width, int32_t height);
    static OrvixEngine::Camera* NewCamera();
    // A script of the class as the engine would have made it: constructed, with a native stand-in.
    static KestromObject* NewBehaviour(KestromClass* klass);

    // The GL and blit lines only.
    std::vector<std::string> Drawn() const;
    int32_t Count(const std::string& prefix) const;
};
