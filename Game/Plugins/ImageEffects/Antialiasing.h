#pragma once
// Antialiasing: a camera image effect that smooths the finished image with one of seven shader
// modes, each with its own shader asset and run-time material. When it cannot run (the copy
// shader of mode 5 missing or unsupported, the device without image effects, an unknown mode or a
// missing material), the image is copied through unchanged.
#include <cstdint>

#include "Game/Plugins/ImageEffects/ImageEffectBase.h"

struct Antialiasing : ImageEffectBase
{
    int32_t mode;
    bool mode4PassFlag;
    float mode4ValueA;
    float mode4ValueB;
    float mode1ValueA;
    float mode1ValueB;
    float mode1ValueC;
    bool mode6PassFlag;
    OrvixEngine::Shader* mode5Shader;
    OrvixEngine::Material* mode5Material;
    OrvixEngine::Shader* mode6Shader;
    OrvixEngine::Material* mode6Material;
    OrvixEngine::Shader* mode4Shader;
    OrvixEngine::Material* mode4Material;
    OrvixEngine::Shader* mode2Shader;
    OrvixEngine::Material* mode2Material;
    OrvixEngine::Shader* mode3Shader;
    OrvixEngine::Material* mode3Material;
    OrvixEngine::Shader* mode0Shader;
    OrvixEngine::Material* mode0Material;
    OrvixEngine::Shader* mode1Shader;
    OrvixEngine::Material* mode1Material;
    // Run-time only: the modes whose missing shader was already reported (bit per mode).
    int32_t m_ReportedMissing;

    static KestromClass* ManagedClass();
    void Construct();

    OrvixEngine::Material* CurrentMaterial();
    bool CheckResources();
    void RenderImage(OrvixEngine::Texture* source, OrvixEngine::RenderTexture* destination);

private:
    OrvixEngine::Material* MadeFor(int32_t modeCode, OrvixEngine::Shader* shader, OrvixEngine::Material* made);
};
