#version 300 es
// One level of a cube's blurred mip chain: a Gaussian over the face-plane neighbourhood of each
// fragment's direction in the level above (_Level), _Radius taps either way, the taps _Texel * _Scale
// of a face apart (a face spans 2 in direction units, so one texel of this level is 2 * _Texel).
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out highp vec3 vs_TEXCOORD0;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_TEXCOORD0 = in_TEXCOORD0;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp samplerCube _MainTex;
uniform highp float _Level;
uniform highp float _Texel;
uniform highp float _Scale;
uniform highp float _Radius;
in highp vec3 vs_TEXCOORD0;
out highp vec4 SV_Target0;
void main()
{
    highp vec3 direction = vs_TEXCOORD0;
    highp vec3 magnitude = abs(direction);
    // Two axes across the face the direction points into.
    highp vec3 u = magnitude.x >= magnitude.y && magnitude.x >= magnitude.z ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
    highp vec3 v = normalize(cross(direction, u));
    u = normalize(cross(v, direction));
    highp float face = max(magnitude.x, max(magnitude.y, magnitude.z));
    highp float step = 2.0 * _Texel * _Scale * face;
    highp int taps = int(_Radius + 0.5);
    highp float spread = max(_Radius, 1.0) * 0.5;
    highp vec4 sum = vec4(0.0);
    highp float total = 0.0;
    for (int i = -taps; i <= taps; ++i)
    {
        for (int j = -taps; j <= taps; ++j)
        {
            highp float weight = exp(-float(i * i + j * j) / (2.0 * spread * spread));
            highp vec3 tap = direction + (float(i) * u + float(j) * v) * step;
            sum += weight * textureLod(_MainTex, tap, _Level);
            total += weight;
        }
    }
    SV_Target0 = sum / total;
}
#endif
