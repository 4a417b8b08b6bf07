#version 300 es
// Canvas geometry: (texture + _TextureSampleAdd) times vertex colour times
// _Color; the add lets alpha-only font atlases draw white glyphs. With _UseClipRect
// set, fragments outside _ClipRect (min x, min y, max x, max y in the canvas's
// space, where the batch's vertices are) are dropped: rectangular UI clipping. The
// UI_ALPHA_CLIP variant also drops fragments a mask should not stencil.
#ifdef VERTEX
uniform highp mat4 orvix_ObjectToWorld;
uniform highp mat4 orvix_MatrixVP;
uniform lowp vec4 _Color;
in highp vec4 in_POSITION0;
in lowp vec4 in_COLOR0;
in highp vec2 in_TEXCOORD0;
out lowp vec4 vs_COLOR0;
out highp vec2 vs_TEXCOORD0;
out highp vec2 vs_TEXCOORD1;
void main()
{
    gl_Position = orvix_MatrixVP * (orvix_ObjectToWorld * vec4(in_POSITION0.xyz, 1.0));
    vs_COLOR0 = in_COLOR0 * _Color;
    vs_TEXCOORD0 = in_TEXCOORD0;
    vs_TEXCOORD1 = in_POSITION0.xy;
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp sampler2D _MainTex;
uniform lowp vec4 _TextureSampleAdd;
uniform mediump float _UseClipRect;
uniform highp vec4 _ClipRect;
in lowp vec4 vs_COLOR0;
in highp vec2 vs_TEXCOORD0;
in highp vec2 vs_TEXCOORD1;
out lowp vec4 SV_Target0;
void main()
{
    if (_UseClipRect > 0.5 && (vs_TEXCOORD1.x < _ClipRect.x || vs_TEXCOORD1.y < _ClipRect.y ||
                               vs_TEXCOORD1.x >= _ClipRect.z || vs_TEXCOORD1.y >= _ClipRect.w))
        discard;
    lowp vec4 color = (texture(_MainTex, vs_TEXCOORD0) + _TextureSampleAdd) * vs_COLOR0;
#ifdef UI_ALPHA_CLIP
    if (color.a < 0.001)
        discard;
#endif
    SV_Target0 = color;
}
#endif
