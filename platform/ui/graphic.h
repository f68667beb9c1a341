// What a canvas draws: texts and images. Both are Graphics: tinted, and targets of pointer
// hits unless `raycastTarget` is off.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/ui/texture.h"

namespace horde {

class Graphic : public Component {
    HORDE_COMPONENT(Graphic)
public:
    Color color = Color::white();
    /// Whether the pointer hits it (and so whatever lies under it is not hit).
    bool raycastTarget = true;
};

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
    HORDE_COMPONENT(Text)
public:
    std::string text;
    int fontSize = 14;  // pixels on a canvas of scale 1
    TextAnchor alignment = TextAnchor::UpperLeft;

    /// Sets the content; a change is traced as a `text` record. Writes straight to `text` are
    /// traced at the end of the frame.
    void setText(std::string value);

    void Awake() override;
    void OnDestroy() override;

private:
    friend class UiSystem;
    void traceIfChanged();
    void takeBaseline();
    std::string traced_;     // the content the trace last reported
    bool baseline_ = false;  // traced_ holds the scene's own content or a traced one
    int registryIndex_ = -1;
};

enum class ImageType { Simple, Sliced, Tiled, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
    HORDE_COMPONENT(Image)
public:
    Sprite sprite;  // none: a flat rectangle of `color`
    /// Not `type`, which names the component in documents.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: the starting edge.
    int fillOrigin = 0;
    /// Part of the image shown when the image type is Filled, 0 to 1 (clamped when drawn).
    float fillAmount = 1;
    bool fillClockwise = true;

    float clampedFillAmount() const { return Mathf::Clamp01(fillAmount); }
};

}  // namespace horde

HORDE_ENUM(horde::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
           "LowerLeft", "LowerCenter", "LowerRight");
HORDE_ENUM(horde::ImageType, "Simple", "Sliced", "Tiled", "Filled");
HORDE_ENUM(horde::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360");
