#version 300 es
// Text: the glyph atlas gives coverage in alpha; colour comes from the vertex
// and _Color.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_COLOR0 = in_COLOR0;
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
uniform lowp sampler2D _MainTex;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
out lowp vec4 SV_Target0;
void main()
{
    lowp vec4 color = vs_COLOR0 * _Color;
    color.a *= texture(_MainTex, vs_TEXCOORD0).a;
    SV_Target0 = color;
}
#endif
