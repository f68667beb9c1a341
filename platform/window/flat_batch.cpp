/*
 * Queues coloured, textured triangles in memory and sends them to OpenGL in as few draws as state
 * changes allow. quad() only appends, while begin() and setMode() first flush() what was queued
 * under the old matrix, mode or texture and then store the new one. init() must succeed before
 * drawing, and the caller ends with its own flush(), since the destructor drops whatever is still
 * queued.
 */
#include "platform/window/flat_batch.h"

#include <cstddef>

#include "platform/window/shaders.h"

namespace horde {

bool FlatBatch::init(std::string& error) {
    if (!program_.build(shaders::kFlatVertex, shaders::kFlatFragment, error)) return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Nine floats make a 36-byte stride, with position at byte 0, uv at 12 and colour at 20;
    // attributes 0 to 2 must match the vertex shader's inputs.
    auto stride = static_cast<GLsizei>(sizeof(FlatVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(FlatVertex, r)));
    glBindVertexArray(0);
    return true;
}

FlatBatch::~FlatBatch() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void FlatBatch::begin(const Matrix4x4& mvp) {
    flush();
    mvp_ = mvp;
}

void FlatBatch::setMode(FlatMode mode, GLuint texture) {
    if (mode == mode_ && texture == texture_) return;
    flush();
    mode_ = mode;
    texture_ = texture;
}

void FlatBatch::quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, float u0, float v0, float u1, float v1) {
    // Triangles abc and acd share the diagonal a-c, so both keep the winding of the corners given.
    vertex(a, u0, v0, color);
    vertex(b, u1, v0, color);
    vertex(c, u1, v1, color);
    vertex(a, u0, v0, color);
    vertex(c, u1, v1, color);
    vertex(d, u0, v1, color);
}

void FlatBatch::flush() {
    // An empty batch issues no draw and leaves drawCalls alone, so redundant flushes cost nothing.
    if (vertices_.empty()) return;
    program_.use();
    program_.set("uMvp", mvp_);
    program_.set("uMode", static_cast<int>(mode_));
    program_.set("uTexture", 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(FlatVertex)), vertices_.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
    glBindVertexArray(0);
    ++drawCalls;
    vertices_.clear();
}

}  // namespace horde
