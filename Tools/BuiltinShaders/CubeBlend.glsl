#version 300 es
// Mixes two cubes into a face of a third: each fragment reads both at the level drawn, by the face
// direction it carries, and takes _value of the second.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _TexA;
uniform highp samplerCube _TexB;
uniform highp float _value;
uniform highp float _Level;
in highp vec3 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main()
{
    highp vec4 a = textureLod(_TexA, vs_TEXCOORD0, _Level);
    highp vec4 b = textureLod(_TexB, vs_TEXCOORD0, _Level);
    SV_Target0 = mix(a, b, _value);
}
#endif
