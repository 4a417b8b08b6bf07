#version 300 es
// Softens hard edges of the finished image: where the brightness across a pixel's four neighbours
// varies by more than _EdgeThreshold, the pixel is blended toward its neighbours' mean, the more
// the stronger the edge (_EdgeSharpness is the rise above the threshold to the full blend, which
// _EdgeSpan eighths of the mean make, at most half). Flat areas pass through unchanged.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform highp vec4 _MainTex_ST;
in highp vec4 in_POSITION0;
in highp vec2 in_TEXCOORD0;
out highp vec2 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_TEXCOORD0 = in_TEXCOORD0 * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform highp vec4 _MainTex_TexelSize;
uniform mediump float _EdgeThreshold;
uniform mediump float _EdgeSharpness;
uniform mediump float _EdgeSpan;
in highp vec2 vs_TEXCOORD0;
out lowp vec4 SV_Target0;
void main()
{
    highp vec2 texel = _MainTex_TexelSize.xy;
    lowp vec4 centre = texture(_MainTex, vs_TEXCOORD0);
    lowp vec4 left = texture(_MainTex, vs_TEXCOORD0 - vec2(texel.x, 0.0));
    lowp vec4 right = texture(_MainTex, vs_TEXCOORD0 + vec2(texel.x, 0.0));
    lowp vec4 down = texture(_MainTex, vs_TEXCOORD0 - vec2(0.0, texel.y));
    lowp vec4 up = texture(_MainTex, vs_TEXCOORD0 + vec2(0.0, texel.y));
    mediump vec3 weights = vec3(0.299, 0.587, 0.114);
    mediump float l = dot(left.rgb, weights);
    mediump float r = dot(right.rgb, weights);
    mediump float d = dot(down.rgb, weights);
    mediump float u = dot(up.rgb, weights);
    mediump float range = max(max(l, r), max(d, u)) - min(min(l, r), min(d, u));
    mediump float strength = smoothstep(_EdgeThreshold, _EdgeThreshold + max(_EdgeSharpness, 0.001), range);
    mediump float blend = strength * clamp(_EdgeSpan * 0.125, 0.0, 0.5);
    lowp vec4 mean = (left + right + down + up) * 0.25;
    SV_Target0 = mix(centre, mean, blend);
}
#endif
