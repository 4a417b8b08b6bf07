#version 300 es
// Light halos: camera-facing fans in the light's colour, added over the image with the falloff
// texture's alpha (the render settings' halo texture, or the built-in one).
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _HaloFalloff;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0 * texture(_HaloFalloff, vs_TEXCOORD0).a;
}
#endif
