#pragma once

#include <string>

#include "render/Gl.h"

namespace Render {

// A linked GLSL ES 3.00 program.
class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; false with the compiler's message on failure.
    bool Build(const char* vertexSource, const char* fragmentSource, std::string& error);
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
};

}  // namespace Render
