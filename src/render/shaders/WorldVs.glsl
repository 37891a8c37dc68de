#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec2 aFace;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iSide;
layout(location = 10) in vec4 iTop;
layout(location = 11) in vec4 iFront;
layout(location = 12) in vec4 iParams;
layout(location = 13) in vec4 iScroll;
uniform mat4 uViewProj;
uniform float uTime;
out vec3 vNormal;
out vec3 vWorld;
out vec2 vUv;
out vec2 vTiled;
flat out vec4 vRect;
out vec4 vColor;
flat out vec2 vLook;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    vec3 s2 = vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2]));
    vNormal = r * (aNormal / max(s2, vec3(1e-8)));
    vRect = aFace.x < 0.5 ? iSide : (aFace.x < 1.5 ? iTop : iFront);
    vUv = aUv;
    vTiled = aUv * iParams.xy + iScroll.xy * uTime;
    vLook = vec2(iParams.z, iParams.w * aFace.y);
    vColor = iColor;
    vWorld = world.xyz;
    gl_Position = uViewProj * world;
}
