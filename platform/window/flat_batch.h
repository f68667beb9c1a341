// Batched unlit triangles (lines, particles, UI quads): vertices collect until the texture, the
// mode or the matrix changes, then go out in one draw call.
#pragma once

#include <string>
#include <vector>

#include "platform/window/gl.h"

namespace horde {

struct FlatVertex {
    float x, y, z;
    float u, v;
    float r, g, b, a;
};

enum class FlatMode { Color = 0, RoundSprite = 1, AlphaTexture = 2, ColorTexture = 3 };

class FlatBatch {
public:
    bool init(std::string& error);
    ~FlatBatch();
    /// Starts a run of triangles under `mvp` (flushes what came before).
    void begin(const Matrix4x4& mvp);
    void setMode(FlatMode mode, GLuint texture = 0);
    void vertex(Vector3 p, float u, float v, Color c) {
        vertices_.push_back({p.x, p.y, p.z, u, v, c.r, c.g, c.b, c.a});
    }
    /// A quad a, b, c, d (counter-clockwise) with uv (u0,v0) at a and (u1,v1) at c.
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color color, float u0 = 0, float v0 = 0, float u1 = 1,
              float v1 = 1);
    /// A screen rectangle (x, y from the bottom-left, w, h) in the current matrix's units.
    void rect(float x, float y, float w, float h, Color color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1) {
        quad({x, y, 0}, {x + w, y, 0}, {x + w, y + h, 0}, {x, y + h, 0}, color, u0, v0, u1, v1);
    }
    void flush();
    int drawCalls = 0;

private:
    gl::Program program_;
    GLuint vao_ = 0, vbo_ = 0;
    std::vector<FlatVertex> vertices_;
    FlatMode mode_ = FlatMode::Color;
    GLuint texture_ = 0;
    Matrix4x4 mvp_;
};

}  // namespace horde
