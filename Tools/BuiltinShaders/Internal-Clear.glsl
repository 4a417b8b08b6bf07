#version 300 es
// Clears by drawing: the vertex colour is the clear colour. Which of colour,
// depth and stencil a pass writes is its render state, not its program.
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
in lowp vec4 vs_COLOR0;
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = vs_COLOR0;
}
#endif
