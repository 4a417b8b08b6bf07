#version 300 es
// One light of the deferred path into the light buffer: the pixel's position comes back from the
// camera depth along the ray through the drawn point (a light volume's surface, or the full-screen
// quad whose texture coordinates are world positions), its albedo and normal from G-buffer targets
// 0 and 2. One program serves every light type: a directional light's world-to-light matrix has
// no depth row, a spot light's has a perspective one. The loop blends the output by the material's
// _SrcBlend: multiplied into a low-range buffer (which keeps exp2 of minus the light), added in HDR.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp float _LightAsQuad;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_RAYPOINT;
void main()
{
    vec4 world = orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = orvix_MatrixVP * world;
    vs_RAYPOINT = mix(world.xyz, in_TEXCOORD0, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraGBufferTexture0;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 orvix_WorldToCamera;
uniform highp mat4 orvix_WorldToLight;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp float _SrcBlend;
in highp vec3 vs_RAYPOINT;
out highp vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    // Depth textures keep 0.5 + 0.5 x the projected depth.
    float depth = texture(_CameraDepthTexture, uv).r * 2.0 - 1.0;
    float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = vs_RAYPOINT - _WorldSpaceCameraPos.xyz;
    float rayDepth = (orvix_WorldToCamera * vec4(vs_RAYPOINT, 1.0)).z;
    vec3 world = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / max(rayDepth, 1e-5));

    vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
    vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec4 depthRow = vec4(orvix_WorldToLight[0][2], orvix_WorldToLight[1][2], orvix_WorldToLight[2][2],
                         orvix_WorldToLight[3][2]);
    vec4 perspectiveRow = vec4(orvix_WorldToLight[0][3], orvix_WorldToLight[1][3], orvix_WorldToLight[2][3], 0.0);
    vec3 toLight;
    float attenuation = 1.0;
    if (dot(depthRow, depthRow) == 0.0)
    {
        toLight = -_LightDir.xyz;
    }
    else
    {
        vec3 offset = _LightPos.xyz - world;
        toLight = normalize(offset);
        attenuation = clamp(1.0 - dot(offset, offset) * _LightPos.w, 0.0, 1.0);
        if (dot(perspectiveRow, perspectiveRow) > 0.0)
        {
            vec4 cone = orvix_WorldToLight * vec4(world, 1.0);
            vec2 spot = cone.xy / max(cone.w, 1e-5) - 0.5;
            attenuation *= cone.w > 0.0 ? clamp(1.0 - 2.0 * length(spot), 0.0, 1.0) : 0.0;
        }
    }
    vec3 light = albedo * _LightColor.rgb * max(dot(normal, normalize(toLight)), 0.0) * attenuation;
    // _SrcBlend 1 (one) adds into an HDR buffer; otherwise the buffer is multiplied.
    SV_Target0 = _SrcBlend == 1.0 ? vec4(light, 1.0) : vec4(exp2(-light), 1.0);
}
#endif
