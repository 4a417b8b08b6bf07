#version 300 es
// One reflection probe of the deferred path into the reflections target: the cube read along the
// view ray mirrored about the G-buffer normal, at a level that grows with roughness (G-buffer 1
// alpha is smoothness), tinted by the specular colour; alpha fades from 1 inside the probe's box
// to 0 at its blend distance. Position and screen point come back as in the light passes.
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
uniform highp sampler2D _CameraGBufferTexture1;
uniform highp sampler2D _CameraGBufferTexture2;
uniform highp samplerCube orvix_SpecCube0;
uniform highp vec4 orvix_SpecCube0_HDR;
uniform highp vec4 orvix_SpecCube0_BoxMin;
uniform highp vec4 orvix_SpecCube0_BoxMax;
uniform highp vec4 orvix_SpecCube1_ProbePosition;
uniform highp vec4 _ScreenParams;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 orvix_WorldToCamera;
in highp vec3 vs_RAYPOINT;
out highp vec4 SV_Target0;
void main()
{
    vec2 uv = gl_FragCoord.xy / _ScreenParams.xy;
    float depth = texture(_CameraDepthTexture, uv).r * 2.0 - 1.0;
    float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    vec3 ray = vs_RAYPOINT - _WorldSpaceCameraPos.xyz;
    float rayDepth = (orvix_WorldToCamera * vec4(vs_RAYPOINT, 1.0)).z;
    vec3 world = _WorldSpaceCameraPos.xyz + ray * (eyeDepth / max(rayDepth, 1e-5));

    vec4 specular = texture(_CameraGBufferTexture1, uv);
    vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    vec3 mirrored = reflect(normalize(world - _WorldSpaceCameraPos.xyz), normal);
    vec4 probe = textureLod(orvix_SpecCube0, mirrored, (1.0 - specular.a) * 6.0);
    vec3 color = probe.rgb * orvix_SpecCube0_HDR.x * specular.rgb;
    vec3 outside = max(max(orvix_SpecCube0_BoxMin.xyz - world, world - orvix_SpecCube0_BoxMax.xyz), vec3(0.0));
    float weight = clamp(1.0 - max(outside.x, max(outside.y, outside.z)) / max(orvix_SpecCube1_ProbePosition.w, 1e-3),
                         0.0, 1.0);
    SV_Target0 = vec4(color, weight);
}
#endif
