/*
 * Keeps one on-screen marker per hit key and turns it around the canvas centre towards the hit's
 * origin. DrawHurtUI creates or revives a marker from the objects Setup stored, and place() lays
 * it out. Update then lowers each opacity, places the marker again so it follows the player's
 * turning, and drops it once faded.
 */
#include "platform/hurt_hud.h"

#include <algorithm>

#include "platform/ui.h"

namespace horde {

HORDE_REGISTER(HurtHUD, Component) { t.field("radius", &HurtHUD::radius); }

void HurtHUD::Setup(GameObject* canvas, GameObject* markerTemplate, float decayFactor, GameObject* player) {
    canvas_ = canvas;
    template_ = markerTemplate;
    decayFactor_ = decayFactor;
    player_ = player;
}

GameObject* HurtHUD::marker(int key) const {
    for (const Marker& m : markers_)
        if (m.key == key) return m.object.get();
    return nullptr;
}

void HurtHUD::DrawHurtUI(Transform* origin, int key) {
    if (!origin || !canvas_ || !template_) return;
    auto it = std::find_if(markers_.begin(), markers_.end(), [&](const Marker& m) { return m.key == key; });
    // An entry can outlive its object if something else destroyed it; such an entry is dropped and
    // built anew instead of being revived.
    if (it == markers_.end() || !it->object) {
        if (it != markers_.end()) markers_.erase(it);
        GameObject* copy = World::current().Instantiate(*template_, &canvas_->transform());
        copy->SetActive(true);  // a template kept in the scene is usually hidden
        Marker m{key, copy, &origin->gameObject(), origin->position(), 1.0f, {}};
        // Each image's own alpha is recorded before any fading, so later fades scale it: 0.5 at
        // opacity 0.6 draws at 0.3.
        for (Image* image : copy->GetComponentsInChildren<Image>(true)) m.fades.push_back({image, image->color.a});
        if (auto* rect = copy->GetComponent<RectTransform>()) {
            rect->anchorMin = rect->anchorMax = Vector2(0.5f, 0.5f);
        }
        markers_.push_back(std::move(m));
        // push_back may reallocate the vector, so the iterator is taken again.
        it = markers_.end() - 1;
    } else {
        it->origin = &origin->gameObject();
        it->opacity = 1.0f;
    }
    it->lastOriginPosition = origin->position();
    place(*it);
}

void HurtHUD::place(Marker& m) {
    GameObject* marker = m.object.get();
    if (!marker) return;
    if (GameObject* origin = m.origin.get()) m.lastOriginPosition = origin->transform().position();
    // The angle from where the player faces to where the shot came from, seen from above:
    // 0 ahead (marker above the centre), positive to the right (marker turned clockwise).
    float angle = 0;
    if (GameObject* player = player_.get()) {
        Vector3 facing = player->transform().forward();
        Vector3 towards = m.lastOriginPosition - player->transform().position();
        // Height is dropped from both vectors, so looking up or down or a higher origin doesn't
        // change the angle.
        facing.y = towards.y = 0;
        angle = Vector3::SignedAngle(facing, towards, Vector3::up());
    }
    float radians = angle * Mathf::Deg2Rad;
    // Sine goes to x and cosine to y because 0 degrees is up: at 90 degrees and radius 150 the
    // offset is (150, 0).
    Vector2 offset(std::sin(radians) * radius, std::cos(radians) * radius);
    if (auto* rect = marker->GetComponent<RectTransform>()) rect->anchoredPosition = offset;
    marker->transform().setLocalRotation(Quaternion::Euler(0, 0, -angle));
    for (Fade& f : m.fades)
        if (Image* image = f.image.get()) image->color.a = f.fullAlpha * m.opacity;
}

void HurtHUD::Update() {
    // Scaled time drives the fade, so it stops at time scale 0; at 0.8 a marker lasts 1.25
    // seconds.
    float fade = decayFactor_ * Time::deltaTime();
    for (Marker& m : markers_) {
        m.opacity = std::min(1.0f, m.opacity - fade);
        place(m);
    }
    std::erase_if(markers_, [](const Marker& m) {
        if (m.object && m.opacity > 0) return false;
        if (GameObject* o = m.object.get()) Destroy(o);
        return true;
    });
}

void HurtHUD::OnDestroy() {
    for (Marker& m : markers_)
        if (GameObject* o = m.object.get()) Destroy(o);
    markers_.clear();
}

void HurtHUD::dumpExtra(Value& out) const {
    Value list = Value::array();
    for (const Marker& m : markers_) {
        Value::Object entry{{"key", m.key}, {"opacity", m.opacity}};
        if (GameObject* o = m.object.get()) entry.push_back({"object", o->path()});
        list.push(Value(std::move(entry)));
    }
    out.set("markers", std::move(list));
}

}  // namespace horde
