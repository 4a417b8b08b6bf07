#pragma once
// What the camera-driven Mesa tests' authored shaders share: the pass state of a plain pass (no
// blending unless asked, colour writes on, no culling unless asked, a light mode tag when named) and
// the pass that shows a texture over the whole back buffer as it is.
#include "Runtime/Graphics/Shaders/Serialized/SerializedShaderState.h"
#include "Runtime/Graphics/Shaders/ShaderTags.h"

// The blend factors and colour mask go to the first `targets` render targets.
inline SerializedShaderState TestPassState(float zTest, bool zWrite, const char* lightMode = nullptr, float src = 1.0f,
                                           float dst = 0.0f, float culling = 0.0f, int targets = 1)
{
    SerializedShaderState state;
    for (int target = 0; target < targets; ++target)
    {
        state.rtBlend[target].srcBlend = SerializedShaderFloatValue(src);
        state.rtBlend[target].destBlend = SerializedShaderFloatValue(dst);
        state.rtBlend[target].srcBlendAlpha = SerializedShaderFloatValue(src);
        state.rtBlend[target].destBlendAlpha = SerializedShaderFloatValue(dst);
        state.rtBlend[target].colMask = SerializedShaderFloatValue(15.0f);
    }
    state.zTest = SerializedShaderFloatValue(zTest);
    state.zWrite = SerializedShaderFloatValue(zWrite ? 1.0f : 0.0f);
    state.culling = SerializedShaderFloatValue(culling);
    if (lightMode != nullptr)
        state.m_Tags.tags[GetShaderTagID("LightMode")] = GetShaderTagID(lightMode);
    return state;
}

// Shows a texture over the whole back buffer, as it is.
inline constexpr char kTestShowTexturePass[] = R"(#version 300 es
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = vec4(in_POSITION0.xy, 0.0, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
in highp vec2 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main() { SV_Target0 = texture(_MainTex, vs_TEXCOORD0); }
#endif
)";
