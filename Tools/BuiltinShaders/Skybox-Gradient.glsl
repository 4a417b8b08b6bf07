#version 300 es
// The game's sky: a vertical gradient over the whole screen, _Color at the top fading to a pale tint
// of it at the bottom. The sky sphere's directions are folded onto the screen, so the same sky shows
// under a perspective or an orthographic camera; it fills only what nothing drew before it.
#ifdef VERTEX
in highp vec4 in_POSITION0;
in highp vec3 in_TEXCOORD0;
out mediump float vs_TEXCOORD0;
void main()
{
    // The unit sphere's x and y, doubled, cover the screen's square from -1 to 1 on both sides.
    highp vec2 screen = in_TEXCOORD0.xy * 2.0;
    gl_Position = vec4(screen, 0.9999, 1.0);
    vs_TEXCOORD0 = clamp(screen.y * 0.5 + 0.5, 0.0, 1.0);
}
#endif
#ifdef FRAGMENT
precision mediump float;
uniform lowp vec4 _Color;
in mediump float vs_TEXCOORD0;
out lowp vec4 SV_Target0;
void main()
{
    lowp vec3 horizon = mix(_Color.rgb, vec3(1.0), 0.65);
    SV_Target0 = vec4(mix(horizon, _Color.rgb, vs_TEXCOORD0), 1.0);
}
#endif
