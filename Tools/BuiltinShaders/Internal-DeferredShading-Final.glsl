#version 300 es
// The deferred path's last step: the low-range light buffer (exp2 of minus the light) decoded into
// the camera target, where the G-buffer marked geometry.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _LightBuffer;
in highp vec2 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main()
{
    vec4 encoded = texture(_LightBuffer, vs_TEXCOORD0);
    SV_Target0 = vec4(-log2(max(encoded.rgb, vec3(1.0 / 1024.0))), 1.0);
}
#endif
