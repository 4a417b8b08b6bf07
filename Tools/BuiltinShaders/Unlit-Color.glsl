#version 300 es
// One colour, no lighting.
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
precision mediump float;
uniform lowp vec4 _Color;
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = _Color;
}
#endif
