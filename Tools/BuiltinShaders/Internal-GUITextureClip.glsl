#version 300 es
// Immediate-mode GUI textures inside the current GUI clip: texture times twice the vertex colour, its
// alpha times the clip texture's, which the clip matrix maps onto the clip rectangle.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixV;
uniform highp mat4 orvix_MatrixVP;
uniform highp mat4 orvix_GUIClipTextureMatrix;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
void main()
{
    highp vec4 world = orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    gl_Position = orvix_MatrixVP * world;
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = (orvix_GUIClipTextureMatrix * (orvix_MatrixV * world)).xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp sampler2D _GUIClipTexture;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
out lowp vec4 SV_Target0;
void main()
{
    lowp vec4 color = 2.0 * texture(_MainTex, vs_TEXCOORD0) * vs_COLOR0;
    color.a *= texture(_GUIClipTexture, vs_TEXCOORD1).a;
    SV_Target0 = color;
}
#endif
