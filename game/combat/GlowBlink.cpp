/*
 * Drives a repeating glow through the emission colour of the materials in Meshes. Start gathers
 * the renderers and turns their emission keyword on; Update then steps the pulse, runs the timer
 * that starts the next one and writes the resulting colour. DisableEmission takes back both
 * keyword and colour, and runs when the component is enabled or destroyed.
 */
#include "game/combat/GlowBlink.h"

#include "platform/rendering.h"

namespace horde {

HORDE_REGISTER(GlowBlink, Component) {
    t.field("Meshes", &GlowBlink::Meshes);
    t.field("EmissiveColor", &GlowBlink::EmissiveColor);
    t.field("EmissiveIntensity", &GlowBlink::EmissiveIntensity);
    t.field("Interval", &GlowBlink::Interval);
    t.field("Speed", &GlowBlink::Speed);
    t.field("EmissiveValue", &GlowBlink::EmissiveValue);
    t.field("IsBlinking", &GlowBlink::IsBlinking);
    t.field("currentime", &GlowBlink::currentime);
    t.method("DisableEmission", &GlowBlink::DisableEmission);
}

namespace {
constexpr const char* kEmission = "_EMISSION";
constexpr const char* kEmissionColor = "_EmissionColor";

// The renderer's own copies of its slots; a renderer with no slot gets one of the default
// material, so that it glows like the others.
std::vector<Material*> ownMaterials(Renderer& r) {
    if (r.materialCount() == 0) r.material();
    return r.materials();
}
}  // namespace

void GlowBlink::Start() {
    Meshes.clear();
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>()) {
        Meshes.emplace_back(r);
        for (Material* m : ownMaterials(*r)) m->EnableKeyword(kEmission);
    }
}

void GlowBlink::Update() {
    const float dt = Time::deltaTime();
    // MoveTowards stops exactly at its goal, so the pulse does reach 1 and the test below can turn
    // it round. At Speed 5 the rise takes 0.2 s and the fall another 0.2 s; the rest of the
    // interval stays dark.
    EmissiveValue = Mathf::MoveTowards(EmissiveValue, IsBlinking ? 1.0f : 0.0f, Speed * dt);
    if (currentime < Interval) {
        currentime += dt;
        if (EmissiveValue >= 1) IsBlinking = false;
    } else {
        currentime = 0;
        IsBlinking = true;
    }
    const Color glow = EmissiveColor * (EmissiveValue * EmissiveIntensity);
    for (auto& mesh : Meshes)
        if (Renderer* r = mesh.get())
            for (Material* m : r->materials()) m->SetColor(kEmissionColor, glow);
}

void GlowBlink::DisableEmission() {
    for (auto& mesh : Meshes)
        if (Renderer* r = mesh.get())
            for (Material* m : r->materials()) {
                m->DisableKeyword(kEmission);
                m->SetColor(kEmissionColor, Color::clear());
            }
}

void GlowBlink::OnEnable() { DisableEmission(); }

void GlowBlink::OnDestroy() { DisableEmission(); }

}  // namespace horde
