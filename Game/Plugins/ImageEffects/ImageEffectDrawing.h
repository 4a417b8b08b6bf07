#pragma once
// ImageEffectDrawing: immediate-mode quads that run every pass of a material over a render
// texture with geometry of their own (between two screen corners, across the camera's view at a
// distance, the one-pixel border). The drawing matrices pushed are popped on every path, a
// failing one too.
#include "Runtime/Mono/ManagedApi/CoreModule/Camera.h"
#include "Runtime/Mono/ManagedApi/CoreModule/GameObject.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Material.h"
#include "Runtime/Mono/ManagedApi/CoreModule/Texture.h"

struct ImageEffectDrawing : OrvixEngine::MonoBehaviour
{
    static KestromClass* ManagedClass();

    static void DrawQuad(OrvixEngine::Texture* source, OrvixEngine::RenderTexture* destination,
                         OrvixEngine::Material* material, float x1, float x2, float y1, float y2);
    static void DrawFarQuad(OrvixEngine::Texture* source, OrvixEngine::RenderTexture* destination,
                            OrvixEngine::Material* material, OrvixEngine::Camera* camera, float distance);
    static void DrawBorder(OrvixEngine::RenderTexture* destination, OrvixEngine::Material* material);
    // The behaviour's first start.
    void LogNotice();
};
