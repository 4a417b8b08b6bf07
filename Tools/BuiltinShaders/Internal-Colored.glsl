#version 300 es
// Lines and immediate-mode geometry: vertex colour tinted by _Color.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
out lowp vec4 vs_COLOR0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_COLOR0 = in_COLOR0;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
in lowp vec4 vs_COLOR0;
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0 * _Color;
}
#endif
