#pragma once
// Which sub-shader draws a material when the camera renders with a replacement shader.
#include "Runtime/Graphics/Camera/RenderLoops/RenderLoopContext.h"

class Shader;
class SharedMaterialData;

// Without a replacement shader the material shader's active sub-shader; with one and no tag its
// first sub-shader; else the replacement's first sub-shader whose tag has the value the material
// gives the tag (its own override, else its shader's active sub-shader), -1 when none has.
int FindReplacementSubShader(const Shader* materialShader, const ReplacementShaderInfo& replacement,
                             const SharedMaterialData* material);
