#version 300 es
// Screen-space shadows of a directional light: the camera depth under each pixel (depth textures
// keep 0.5 + 0.5 x the projected depth) turned back into a position along the pixel's far-plane ray
// (camera space, z forward), looked up in the map of the cascade whose depth range holds it. White
// is lit, past the last cascade everything is; the light's shadow strength lightens the shade.
#ifdef VERTEX
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
in highp vec3 in_TEXCOORD1;
out highp vec2 vs_TEXCOORD0;
out highp vec3 vs_TEXCOORD1;
void main()
{
    gl_Position = orvix_MatrixVP * vec4(in_POSITION0.xyz, 1.0);
    vs_TEXCOORD0 = in_TEXCOORD0.xy;
    vs_TEXCOORD1 = in_TEXCOORD1;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 _LightShadowData;
uniform highp mat4 orvix_CameraToWorld;
uniform highp mat4 orvix_WorldToShadow0;
uniform highp mat4 orvix_WorldToShadow1;
uniform highp mat4 orvix_WorldToShadow2;
uniform highp mat4 orvix_WorldToShadow3;
in highp vec2 vs_TEXCOORD0;
in highp vec3 vs_TEXCOORD1;
out lowp vec4 SV_Target0;
void main()
{
    float depth = texture(_CameraDepthTexture, vs_TEXCOORD0).r * 2.0 - 1.0;
    float linear = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    vec3 view = vs_TEXCOORD1 * linear;
    vec4 world = orvix_CameraToWorld * vec4(view, 1.0);
    vec4 weights = vec4(greaterThanEqual(vec4(view.z), _LightSplitsNear)) * vec4(lessThan(vec4(view.z), _LightSplitsFar));
    vec4 coord = orvix_WorldToShadow0 * world * weights.x + orvix_WorldToShadow1 * world * weights.y +
                 orvix_WorldToShadow2 * world * weights.z + orvix_WorldToShadow3 * world * weights.w;
    float lit = coord.z - 0.002 > texture(_ShadowMapTexture, coord.xy).r * 2.0 - 1.0 ? 0.0 : 1.0;
    if (dot(weights, vec4(1.0)) < 0.5)
        lit = 1.0;
    float shade = mix(lit, 1.0, _LightShadowData.x);
    SV_Target0 = vec4(shade, shade, shade, 1.0);
}
#endif
