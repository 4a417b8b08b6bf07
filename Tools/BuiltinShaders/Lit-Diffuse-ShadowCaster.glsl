#version 300 es
// The depth of a shadow-casting object in a light's shadow map, pushed away from the light by the
// bias's first value (over w, so that a perspective map's far depths, packed close, keep apart).
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp vec4 orvix_LightShadowBias;
in highp vec4 in_POSITION0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    gl_Position.z += orvix_LightShadowBias.x / max(gl_Position.w, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
out lowp vec4 SV_Target0;
void main()
{
    SV_Target0 = vec4(1.0);
}
#endif
