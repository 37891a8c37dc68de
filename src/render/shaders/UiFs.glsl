#version 300 es
precision highp float;
uniform sampler2D uAtlas;
uniform sampler2D uFont;
in vec2 vUv;
in vec4 vColor;
flat in float vMode;
flat in vec4 vShape;
out vec4 fragColor;
void main() {
    if (vMode < 0.5) {
        fragColor = texture(uAtlas, vUv) * vColor;
    } else if (vMode < 1.5) {
        // Signed-distance text, with an optional dark outline for text over the world.
        float d = texture(uFont, vUv).r;
        float w = max(fwidth(d) * 0.75, 0.004);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        float edge = vShape.x;
        float outer = edge > 0.0 ? smoothstep(0.5 - edge - w, 0.5 - edge + w, d) : fill;
        vec3 rgb = mix(vec3(0.08, 0.07, 0.12), vColor.rgb, edge > 0.0 ? fill : 1.0);
        fragColor = vec4(rgb, vColor.a * outer);
    } else {
        // Rounded rectangle (vUv: pixels from the centre; shape: half size, radius, border).
        vec2 q = abs(vUv) - vShape.xy + vec2(vShape.z);
        float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float a = 1.0 - smoothstep(-0.75, 0.75, dist);
        if (vShape.w > 0.0) a *= smoothstep(-vShape.w - 0.75, -vShape.w + 0.75, dist);
        fragColor = vec4(vColor.rgb, vColor.a * a);
    }
}
