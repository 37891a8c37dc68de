#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec4 iBlob;
layout(location = 2) in vec2 iSize;
uniform mat4 uViewProj;
out vec2 vLocal;
out float vStrength;
void main() {
    vLocal = aPos;
    vStrength = iBlob.w;
    gl_Position = uViewProj * vec4(iBlob.x + aPos.x * iSize.x, iBlob.y, iBlob.z + aPos.y * iSize.y, 1.0);
}
