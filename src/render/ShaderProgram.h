#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "runtime/math/Color.h"
#include "runtime/math/Matrix4x4.h"
#include "runtime/math/Vector3.h"

namespace render {

// A linked vertex + fragment program with its uniforms looked up by name
// once. Compile and link errors throw std::runtime_error with the driver's log.
class ShaderProgram {
  public:
    ShaderProgram(const char* name, const char* vertex_source, const char* fragment_source);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }
    // -1 when the program has no such active uniform (setting it is then a no-op).
    GLint uniform(const char* name);

    void set(const char* name, float v) { glUniform1f(uniform(name), v); }
    void set(const char* name, int v) { glUniform1i(uniform(name), v); }
    void set(const char* name, const runtime::Vector3& v) {
        glUniform3f(uniform(name), v.x, v.y, v.z);
    }
    void set(const char* name, const runtime::Color& c) {
        glUniform4f(uniform(name), c.r, c.g, c.b, c.a);
    }
    void set_rgb(const char* name, const runtime::Color& c) {
        glUniform3f(uniform(name), c.r, c.g, c.b);
    }
    // A 3x3 matrix, nine floats column by column.
    void set_mat3(const char* name, const float* m) {
        glUniformMatrix3fv(uniform(name), 1, GL_FALSE, m);
    }
    void set(const char* name, const runtime::Matrix4x4& m) {
        glUniformMatrix4fv(uniform(name), 1, GL_FALSE, m.m);
    }

  private:
    std::string name_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace render
