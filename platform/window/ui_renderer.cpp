/*
 * Draws the UI's graphics into a FlatBatch and turns mouse presses into button clicks. World
 * canvases are drawn per camera through their transforms, shrunk, faded or skipped by how they
 * fill the view; overlay canvases, labels and the cursor are drawn in screen pixels with y up.
 * Both go through drawCanvas, where a null matrix means the screen. Tinting reads the hovered and
 * pressed buttons, which drawOverlay and handle keep up to date. Clicks wait in a queue until
 * deliverClicks runs them.
 */
#include "platform/window/ui_renderer.h"

#include <algorithm>
#include <cmath>

namespace horde {

namespace {
const std::vector<std::string> kFontPaths = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/TTF/DejaVuSans.ttf",
    "/usr/share/fonts/dejavu/DejaVuSans.ttf",
};

/// Where a ray from c at `degrees` leaves the rectangle r.
Vector2 exitPoint(const Rect& r, Vector2 c, float degrees) {
    float a = degrees * Mathf::Deg2Rad;
    Vector2 d{std::cos(a), std::sin(a)};
    // Each side the ray heads towards caps t, and the nearest wins. Components near zero are
    // skipped, as they would divide by zero. From the centre of a 100 by 50 rectangle at 0 degrees
    // only the right side counts, giving t = 50.
    float t = 1e9f;
    if (d.x > 1e-6f) t = std::min(t, (r.x + r.width - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, (r.x - c.x) / d.x);
    if (d.y > 1e-6f) t = std::min(t, (r.y + r.height - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, (r.y - c.y) / d.y);
    // A centre on the edge with a ray pointing outwards may give a slightly negative t; the ray
    // then ends at the centre itself.
    t = std::max(t, 0.0f);
    return c + d * t;
}

/// Degrees an element is turned about the canvas's z axis (counter-clockwise), 0 when upright.
float turnOnCanvas(const Graphic& g, const Canvas& canvas) {
    // Taking out the canvas's own rotation leaves a world canvas that faces sideways with upright
    // elements. DeltaAngle folds 350 degrees to -10, and the threshold below turns rounding noise
    // into an exact 0, which drawCanvas tests for.
    Quaternion relative = canvas.transform().rotation().inverse() * g.transform().rotation();
    float z = Mathf::DeltaAngle(0, relative.eulerAngles().z);
    return std::fabs(z) < 1e-3f ? 0.0f : z;
}
}  // namespace

void UiRenderer::init() {
    // A missing font is not fatal: drawText returns early while none is loaded.
    std::string error;
    if (!font_.load(kFontPaths, error)) Log::Warning("ui: " + error + "; texts are not drawn");
}

// A click needs the press and the release on the same button; dragging off it cancels. The click
// is only queued here, so no handler runs in the middle of event handling.
void UiRenderer::handle(const SDL_Event& e, Vector2 pointer) {
    if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT) {
        pressed_ = UiSystem::current().buttonAt(pointer);
    } else if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT) {
        Button* b = pressed_.get();
        if (b && UiSystem::current().buttonAt(pointer) == b) clicks_.emplace_back(b);
        pressed_ = nullptr;
    }
}

void UiRenderer::deliverClicks() {
    // The queue is emptied before any handler runs, so clicks added meanwhile wait for the next
    // call and cannot disturb this loop. A button that is gone by now yields null and is skipped.
    auto clicks = std::move(clicks_);
    clicks_.clear();
    for (auto& ref : clicks)
        if (Button* b = ref.get()) b->OnPointerClick();
}

Color UiRenderer::tint(const Graphic& g) const {
    // Buttons tint their own image: brighter under the pointer, darker while pressed, faded when
    // they do not take clicks.
    const Button* b = g.GetComponent<Button>();
    if (!b) return g.color;
    float k = 1.0f, alpha = 1.0f;
    // Disabled wins over pressed, and pressed over hovered. Brightening is capped per channel
    // below: 0.9 * 1.25 becomes 1.
    if (!b->interactable) k = 0.78f, alpha = 0.5f;
    else if (pressed_.get() == b) k = 0.72f;
    else if (hovered_.get() == b) k = 1.25f;
    Color c = g.color;
    return {std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), c.a * alpha};
}

// opacity_ is the fade of the world canvas being drawn; drawWorldCanvases sets it and puts it back
// to 1.
Color UiRenderer::shade(const Graphic& g) const {
    Color c = tint(g);
    c.a *= opacity_;
    return c;
}

// Corners run counter-clockwise from the bottom left, which takes u0, v0; the top right takes u1,
// v1. Points are transformed before they are batched, so elements placed differently can share a
// draw call.
void UiRenderer::emitQuad(FlatBatch& batch, const Rect& r, Color c, float u0, float v0, float u1, float v1,
                          const Matrix4x4* toWorld) {
    Vector3 p[4] = {
        {r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
    if (toWorld)
        for (auto& q : p) q = toWorld->MultiplyPoint(q);
    batch.quad(p[0], p[1], p[2], p[3], c, u0, v0, u1, v1);
}

void UiRenderer::drawImage(FlatBatch& batch, Image& image, const Rect& r, const Matrix4x4* toWorld) {
    Color c = shade(image);
    if (c.a <= 0) return;  // a clear image (an idle hurt flash over the screen) costs fill for nothing
    GLuint tex = images_.texture(image.sprite.texture);
    // Without a texture the image becomes a plain rectangle of its colour.
    batch.setMode(tex ? FlatMode::ColorTexture : FlatMode::Color, tex);
    if (image.imageType != ImageType::Filled) {
        emitQuad(batch, r, c, 0, 1, 1, 0, toWorld);  // v = 0 is the picture's top row
        return;
    }
    float f = image.clampedFillAmount();
    if (f <= 0) return;
    int origin = image.fillOrigin;
    if (image.fillMethod == FillMethod::Horizontal) {
        bool right = origin == 1;
        // The texture is cropped along with the rectangle, so the picture is uncovered rather than
        // squeezed. A 200-wide bar at 0.25 filled from the right covers its last 50 units, with u
        // from 0.75 to 1.
        Rect part{right ? r.x + r.width * (1 - f) : r.x, r.y, r.width * f, r.height};
        emitQuad(batch, part, c, right ? 1 - f : 0, 1, right ? 1 : f, 0, toWorld);
        return;
    }
    if (image.fillMethod == FillMethod::Vertical) {
        bool top = origin == 1;
        // v runs downwards while y runs up: at 0.25 a fill from the top takes v 0 to 0.25, and one
        // from the bottom takes 0.75 to 1.
        Rect part{r.x, top ? r.y + r.height * (1 - f) : r.y, r.width, r.height * f};
        emitQuad(batch, part, c, 0, top ? f : 1, 1, top ? 0 : 1 - f, toWorld);
        return;
    }
    // Radial fills: a fan from a centre, starting at the origin's edge, clipped to the rectangle.
    Vector2 centre = r.center();
    float start = 0, range = 360;
    // The second modulo brings negative origins into range: -1 becomes 3.
    int o = ((origin % 4) + 4) % 4;
    if (image.fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = starts[o];
    } else if (image.fillMethod == FillMethod::Radial180) {
        // The fan sits at the middle of one edge and sweeps across the rectangle. From the bottom
        // edge, clockwise, it goes from 180 degrees (left) over the top to 0.
        range = 180;
        const Vector2 centres[4] = {
            {centre.x, r.y}, {r.x, centre.y}, {centre.x, r.y + r.height}, {r.x + r.width, centre.y}};
        const float starts[4] = {180, 90, 0, -90};
        centre = centres[o];
        start = starts[o];
    } else {
        range = 90;
        const Vector2 corners[4] = {
            {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
        const float starts[4] = {90, 0, 270, 180};
        centre = corners[o];
        start = starts[o];
    }
    float sweep = f * range;
    // start is where a clockwise fill begins. A counter-clockwise one begins at the other end of
    // the range and turns back: from the bottom-left corner, 0 up towards 90 instead of 90 down
    // towards 0.
    float from = image.fillClockwise ? start : start - range;
    float dir = image.fillClockwise ? -1.0f : 1.0f;
    // One triangle for at most 2 degrees: 0.3 of a quarter turn is 27 degrees, hence 14 steps.
    int steps = std::max(1, static_cast<int>(std::ceil(sweep / 2.0f)));
    auto uv = [&](Vector2 p) {
        return Vector2{r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? 1 - (p.y - r.y) / r.height : 0};
    };
    auto world = [&](Vector2 p) {
        Vector3 q{p.x, p.y, 0};
        return toWorld ? toWorld->MultiplyPoint(q) : q;
    };
    Vector2 uc = uv(centre);
    Vector2 prev = exitPoint(r, centre, from);
    for (int i = 1; i <= steps; ++i) {
        // Each angle is worked out from the start, not added to the last one, so rounding does not
        // build up and the final edge lands on the exact fill.
        Vector2 next = exitPoint(r, centre, from + dir * sweep * static_cast<float>(i) / static_cast<float>(steps));
        Vector2 up = uv(prev), un = uv(next);
        batch.vertex(world(centre), uc.x, uc.y, c);
        batch.vertex(world(prev), up.x, up.y, c);
        batch.vertex(world(next), un.x, un.y, c);
        prev = next;
    }
}

// column and row are 0 to 2, choosing where the text sits in the rectangle; the size is in pixels.
// Nothing is batched, and the mode is left alone, when there are no glyphs to draw.
void UiRenderer::drawText(FlatBatch& batch, const std::string& text, int pixelSize, Color color, const Rect& r,
                          int column, int row, bool wrap, const Matrix4x4* toWorld) {
    if (!font_.loaded() || text.empty() || pixelSize <= 0) return;
    glyphs_.clear();
    font_.layout(text, pixelSize, TextBox{r.x, r.y, r.width, r.height, column, row, wrap}, glyphs_);
    if (glyphs_.empty()) return;
    batch.setMode(FlatMode::AlphaTexture, font_.texture());
    for (const GlyphQuad& q : glyphs_) emitQuad(batch, {q.x, q.y, q.w, q.h}, color, q.u0, q.v1, q.u1, q.v0, toWorld);
}

// Batched vertices are drawn with the scissor in force at the flush, so the batch is flushed
// before the scissor changes. An unchanged clip returns early, which keeps neighbouring elements
// in one draw call. Null turns clipping off.
void UiRenderer::clipTo(FlatBatch& batch, const Rect* clip) {
    bool same = clip ? clipping_ && clip_ == *clip : !clipping_;
    if (same) return;
    batch.flush();
    clipping_ = clip != nullptr;
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    clip_ = *clip;
    // Rounds outwards so that partly covered pixels stay: x = 10.4 with width 20.2 gives 10 to 31.
    // Scissor coordinates start at the bottom left, as the overlay plane does.
    auto x0 = static_cast<GLint>(std::floor(clip->x)), y0 = static_cast<GLint>(std::floor(clip->y));
    auto x1 = static_cast<GLint>(std::ceil(clip->x + clip->width)),
         y1 = static_cast<GLint>(std::ceil(clip->y + clip->height));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

void UiRenderer::drawCanvas(FlatBatch& batch, Canvas& canvas, const Matrix4x4* toWorld) {
    UiSystem::current().forEachGraphic(canvas, [&](Graphic& g, const Rect* clip) {
        if (!toWorld) clipTo(batch, clip);  // overlay canvases: the plane is the screen
        UiFrame frame = uiFrameOf(*g.gameObject());
        Rect r = frame.planeRect();
        // An element turned about z (a hurt marker pointing at its shooter) turns round its pivot.
        Matrix4x4 turned;
        const Matrix4x4* place = toWorld;
        if (float angle = turnOnCanvas(g, canvas); angle != 0) {
            Vector3 pivot{frame.origin.x, frame.origin.y, 0};
            // Read from the right: move the pivot to the origin, turn, move it back, then place
            // the canvas. The matrix is declared outside this block because place points to it
            // until the element is drawn.
            turned = (toWorld ? *toWorld : Matrix4x4()) *
                     Matrix4x4::TRS(pivot, Quaternion::Euler(0, 0, angle), Vector3::one()) *
                     Matrix4x4::TRS(-pivot, Quaternion::identity(), Vector3::one());
            place = &turned;
        }
        if (auto* image = dynamic_cast<Image*>(&g)) {
            drawImage(batch, *image, r, place);
        } else if (auto* text = dynamic_cast<Text*>(&g)) {
            // Alignments count along rows of three: 5 gives column 2, row 1.
            int index = static_cast<int>(text->alignment);
            // Scaling the font size, not the glyph quads, has glyphs laid out at their final size:
            // 14 at scale 1.5 asks for 21 pixels. A mirrored scale still gives a positive size.
            int size = static_cast<int>(std::lround(static_cast<float>(text->fontSize) * std::fabs(frame.scale.y)));
            drawText(batch, text->text, size, shade(*text), r, index % 3, index / 3, true, place);
        }
    });
    // Flushes clipped elements and leaves the scissor off, so later drawing is not cut.
    clipTo(batch, nullptr);
}

namespace {
/// Whether the rectangle `r` of a canvas plane, placed by `toWorld`, covers the middle of the
/// screen seen through `viewProj`.
bool coversScreenCentre(const Matrix4x4& toWorld, const Rect& r, const Matrix4x4& viewProj) {
    // Projects the corners and tests whether their bounding box holds (0, 0), the screen's centre
    // after the division by w. For a tilted canvas the box is larger than its outline, so the test
    // leans towards yes.
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (Vector3 corner : {Vector3{r.x, r.y, 0}, Vector3{r.x + r.width, r.y, 0}, Vector3{r.x, r.y + r.height, 0},
                           Vector3{r.x + r.width, r.y + r.height, 0}}) {
        const Vector3 p = toWorld.MultiplyPoint(corner);
        auto row = [&](int i) {
            return viewProj.at(i, 0) * p.x + viewProj.at(i, 1) * p.y + viewProj.at(i, 2) * p.z + viewProj.at(i, 3);
        };
        const float w = row(3);
        if (w <= 0) return false;  // behind the camera: not drawn there
        const float x = row(0) / w, y = row(1) / w;
        minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    return minX <= 0 && maxX >= 0 && minY <= 0 && maxY >= 0;
}
}  // namespace

void UiRenderer::drawWorldCanvases(FlatBatch& batch, Camera& camera, const Matrix4x4& viewProj) {
    batch.begin(viewProj);
    // How wide the view is at distance 1: a 90 degree field of view with aspect 2 shows 2 * 1 * 2
    // = 4 units.
    const float screenWidthAt1m = 2 * std::tan(camera.fieldOfView * 0.5f * Mathf::Deg2Rad) * camera.aspect();
    const Vector3 eye = camera.transform().position();
    for (Canvas* c : UiSystem::current().canvasesInDrawOrder()) {
        if (c->renderMode != RenderMode::WorldSpace || !camera.cullingMask.contains(c->gameObject()->layer())) continue;
        Matrix4x4 toWorld = c->transform().localToWorldMatrix();
        // The canvas's own rectangle, in its plane, and where its centre lies in the world.
        Rect r = uiFrameOf(*c->gameObject()).planeRect();
        Vector3 centre{r.x + r.width * 0.5f, r.y + r.height * 0.5f, 0};
        // Measured between transformed points, so the width includes the canvas's scale in the
        // world.
        Vector3 left = toWorld.MultiplyPoint({r.x, centre.y, 0}),
                right = toWorld.MultiplyPoint({r.x + r.width, centre.y, 0});
        WorldCanvasFit fit = fitWorldCanvas(
            {(toWorld.MultiplyPoint(centre) - eye).magnitude(), (right - left).magnitude(), screenWidthAt1m});
        // Shrinks about the canvas's centre, so it stays in place. This must come before the test
        // below, which judges the canvas as it will be drawn.
        if (fit.scale < 1)
            toWorld = toWorld * Matrix4x4::TRS(centre, Quaternion::identity(), Vector3::one() * fit.scale) *
                      Matrix4x4::TRS(-centre, Quaternion::identity(), Vector3::one());
        if (coversScreenCentre(toWorld, r, viewProj)) fit.opacity = 0;  // the crosshair stays clear
        if (fit.opacity <= 0) continue;
        opacity_ = fit.opacity;
        drawCanvas(batch, *c, &toWorld);
        opacity_ = 1;
    }
    batch.flush();
}

// Overlay canvases come first, then labels, then the cursor, so that each lies over the one
// before. Hover is looked up before anything is drawn because tint() needs it.
void UiRenderer::drawOverlay(FlatBatch& batch, int width, int height, Vector2 pointer, bool drawPointer) {
    UiSystem& ui = UiSystem::current();
    hovered_ = ui.buttonAt(pointer);
    Matrix4x4 ortho;
    // Maps pixels to -1..1: in a window 800 wide, x = 400 gives 400 * 2/800 - 1 = 0. The floor of
    // 1 avoids dividing by zero in an empty window.
    ortho.at(0, 0) = 2.0f / static_cast<float>(std::max(width, 1));
    ortho.at(1, 1) = 2.0f / static_cast<float>(std::max(height, 1));
    ortho.at(0, 3) = -1;
    ortho.at(1, 3) = -1;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    batch.begin(ortho);
    for (Canvas* c : ui.canvasesInDrawOrder())
        if (c->renderMode == RenderMode::ScreenSpaceOverlay) drawCanvas(batch, *c, nullptr);
    for (const GuiLabel& l : ui.labels()) {
        // Label rectangles are measured from the top of the window: y = 10 and height 20 in a
        // window 600 high start at 570 from the bottom.
        Rect r{l.rect.x, static_cast<float>(height) - l.rect.y - l.rect.height, l.rect.width, l.rect.height};
        drawText(batch, l.text, l.fontSize, l.color, r, 0, 0, false, nullptr);
    }
    const CursorImage& cursor = Cursor::current();
    if (GLuint tex = drawPointer && cursor.texture ? images_.texture(cursor.texture) : 0) {
        int w = cursor.texture.width, h = cursor.texture.height;
        if (w <= 0 || h <= 0) ImageLibrary::namedPixels(cursor.texture.name, w, h);
        batch.setMode(FlatMode::ColorTexture, tex);
        // The hotspot counts down from the image's top-left corner. With hotspot (4, 6) and the
        // pointer at (100, 200), the left edge is at 96 and the top at 206.
        float x = pointer.x - cursor.hotspot.x, top = pointer.y + cursor.hotspot.y;
        batch.rect(x, top - static_cast<float>(h), static_cast<float>(w), static_cast<float>(h), Color::white(), 0, 1,
                   1, 0);
    }
    // The queued vertices need blending, so they are drawn before it is switched off below.
    batch.flush();
    images_.collect();
    glDisable(GL_BLEND);
}

}  // namespace horde
