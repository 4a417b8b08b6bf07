// One cull request of a camera: what the cull entry points hand to the camera's custom cull.
#pragma once

#include <cstdint>

class Camera;
class Shader;

struct CameraCullRequest
{
    Camera* camera = nullptr;
    // With its tag ID; null when the camera's own replacement shader (if any) applies.
    Shader* replacementShader = nullptr;
    int32_t replacementTagID = 0;
    // Camera::CullFlags.
    uint32_t cullFlags = 0;
    // Copied into the culling results unchanged.
    void* customCullingData = nullptr;
    int32_t customCullingValue = 0;
};
