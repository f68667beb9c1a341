// OpenGL through libepoxy, and the few helpers every drawing pass uses: compiling programs and
// setting their uniforms.
#pragma once

#include <epoxy/gl.h>

#include <string>

#include "platform/engine/math.h"

namespace horde::gl {

/// Compiles and links a program from vertex and fragment sources; 0 with `error` set when a
/// stage does not compile or the program does not link.
GLuint buildProgram(const char* vertex, const char* fragment, std::string& error);

/// A linked program with cached uniform lookups by name.
class Program {
public:
    Program() = default;
    Program(const Program&) = delete;
    ~Program();
    bool build(const char* vertex, const char* fragment, std::string& error);
    void use() const { glUseProgram(id_); }
    GLint location(const char* name) const { return glGetUniformLocation(id_, name); }
    void set(const char* name, int v) const { glUniform1i(location(name), v); }
    void set(const char* name, float v) const { glUniform1f(location(name), v); }
    void set(const char* name, Vector3 v) const { glUniform3f(location(name), v.x, v.y, v.z); }
    void set(const char* name, Color c) const { glUniform4f(location(name), c.r, c.g, c.b, c.a); }
    void set(const char* name, const Matrix4x4& m) const { glUniformMatrix4fv(location(name), 1, GL_FALSE, m.m); }
    GLuint id() const { return id_; }

private:
    GLuint id_ = 0;
};

}  // namespace horde::gl
