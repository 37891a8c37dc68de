#version 300 es
precision mediump float;
in vec2 vLocal;
in float vStrength;
out vec4 fragColor;
void main() {
    float d = length(vLocal);
    float a = vStrength * (1.0 - smoothstep(0.35, 1.0, d));
    fragColor = vec4(0.05, 0.08, 0.15, a);
}
