#version 300 es
// Marks geometry whose own shader could not be used: plain magenta.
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
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
