#version 300 es
// Diffuse lighting by the main light of a forward base pass: the tint times the ambient light plus
// the light's colour by the cosine to its direction (a position for a point light), darkened where
// the light's shadow map holds something nearer to the light (depth textures keep 0.5 + 0.5 x the
// projected depth); the light's shadow strength lightens the shade.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_WorldToObject;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_NORMAL0;
out highp vec3 vs_WORLD;
out highp vec3 vs_NORMAL;
void main()
{
    vec4 world = orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0);
    vs_WORLD = world.xyz;
    vs_NORMAL = (vec4(in_NORMAL0, 0.0) * orvix_WorldToObject).xyz;
    gl_Position = orvix_MatrixVP * world;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 glstate_lightmodel_ambient;
uniform highp vec4 _LightShadowData;
uniform highp mat4 orvix_WorldToShadow0;
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 vs_WORLD;
in highp vec3 vs_NORMAL;
out lowp vec4 SV_Target0;
void main()
{
    vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - vs_WORLD * _WorldSpaceLightPos0.w);
    float diffuse = max(dot(normalize(vs_NORMAL), toLight), 0.0);
    vec4 coord = orvix_WorldToShadow0 * vec4(vs_WORLD, 1.0);
    vec3 shadowPoint = coord.xyz / max(coord.w, 1e-5);
    float lit = shadowPoint.z - 0.01 > texture(_ShadowMapTexture, shadowPoint.xy).r * 2.0 - 1.0 ? 0.0 : 1.0;
    float shade = mix(lit, 1.0, _LightShadowData.x);
    vec3 light = glstate_lightmodel_ambient.rgb + _LightColor0.rgb * diffuse * shade;
    SV_Target0 = vec4(_Color.rgb * light, _Color.a);
}
#endif
