
// The world's fragment stage. SceneRenderer puts "#version 300 es" in front, and "#define CUTOUT 1"
// for the variant that discards transparent texels.
precision highp float;
uniform sampler2D uAtlas;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCameraPos;
in vec3 vNormal;
in vec3 vWorld;
in vec2 vUv;
in vec2 vTiled;
flat in vec4 vRect;
in vec4 vColor;
flat in vec2 vLook;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uAtlas, vRect.xy + fract(vTiled) * vRect.zw);
#ifdef CUTOUT
    if (tex.a < 0.5) discard;
#endif
    vec4 base = vColor * vec4(tex.rgb, 1.0);
    vec3 n = normalize(vNormal);
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
    vec3 lit = base.rgb * (ambient + uLightColor * ndl);
    // A thin dark line round block faces keeps shapes readable on a small screen.
    float e = min(min(vUv.x, 1.0 - vUv.x), min(vUv.y, 1.0 - vUv.y));
    float px = e / max(fwidth(e), 1e-5);
    lit *= 1.0 - vLook.y * 0.25 * (1.0 - smoothstep(0.6, 1.8, px));
    lit = mix(lit, base.rgb * 1.15, vLook.x);
    float fog = smoothstep(uFog.x, uFog.y, distance(vWorld, uCameraPos));
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
}
