#version 300 es
// The reflections target added to the light buffer: as it is in HDR (blend one, one), as exp2 of
// minus it in a low-range buffer, which the loop multiplies (the material's _SrcBlend tells which).
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraReflectionsTexture;
uniform highp vec4 _ScreenParams;
uniform highp float _SrcBlend;
out highp vec4 SV_Target0;
void main()
{
    vec3 reflected = texture(_CameraReflectionsTexture, gl_FragCoord.xy / _ScreenParams.xy).rgb;
    SV_Target0 = _SrcBlend == 1.0 ? vec4(reflected, 1.0) : vec4(exp2(-reflected), 1.0);
}
#endif
