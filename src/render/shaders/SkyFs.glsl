#version 300 es
precision highp float;
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform vec3 uHorizon;
uniform vec3 uZenith;
uniform vec3 uLightDir;
in vec2 vNdc;
out vec4 fragColor;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uCameraPos);
    float h = dir.y;
    vec3 c = h > 0.0 ? mix(uHorizon, uZenith, smoothstep(0.0, 0.55, h)) : uHorizon * 0.96;
    float sun = max(dot(dir, -uLightDir), 0.0);
    c += vec3(1.0, 0.95, 0.8) * (pow(sun, 400.0) * 0.6 + pow(sun, 12.0) * 0.12);
    fragColor = vec4(c, 1.0);
}
