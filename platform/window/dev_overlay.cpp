/*
 * Draws the developer windows with Dear ImGui over the running game: frame statistics and input,
 * the object tree, and an inspector that edits the selected object. `init` must succeed before
 * anything is shown, and events must be passed to `handle` for the widgets to react. Each `draw`
 * builds the windows anew from the live world, so edits take effect at once and the tree's
 * selection feeds the inspector in the same frame. Component fields are read and written through
 * their reflected codecs as JSON values.
 */
#include "platform/window/dev_overlay.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>

#include "platform/engine/json_file.h"

namespace horde {

namespace {
/// Reads an edited value into a field, reporting problems in the log; references resolve at
/// once against the running scene.
class EditContext final : public ReadContext {
public:
    explicit EditContext(std::string what) : what_(std::move(what)) {}
    void error(std::string message) override { Log::Warning("overlay: " + what_ + ": " + message); }
    // Nothing is deferred here: the scene is already running, so the path is looked up straight
    // away. `bind` returns the problem as text, empty when the reference was accepted.
    void resolveLater(std::string path, std::function<std::string(GameObject&)> bind) override {
        GameObject* o = World::current().Find(path);
        if (!o) return error("no object at " + path);
        if (std::string problem = bind(*o); !problem.empty()) error(problem);
    }
    // The place is not tracked, since what_ already names the object, component and field.
    void push(std::string_view) override {}
    void pop() override {}

private:
    std::string what_;
};

// True only for an array of exactly `n` numbers, which lets the field editor fill a fixed float
// array without further checks.
bool allNumbers(const Value& v, size_t n) {
    if (!v.isArray() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!v[i].isNumber()) return false;
    return true;
}
}  // namespace

bool DevOverlay::init(SDL_Window* window, SDL_GLContext context, std::string& error) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing saved between runs
    ImGui::StyleColorsDark();
    if (!ImGui_ImplSDL2_InitForOpenGL(window, context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        // ready_ stays false on this path, so the destructor will not shut down or destroy the
        // context a second time.
        error = "the developer overlay could not start";
        ImGui::DestroyContext();
        return false;
    }
    ready_ = true;
    return true;
}

DevOverlay::~DevOverlay() {
    if (!ready_) return;
    // Both backends keep their data in the ImGui context, so they must shut down before it is
    // destroyed.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::handle(const SDL_Event& e) {
    if (!ready_) return false;
    // ImGui gets the event even while the overlay is hidden, which keeps its picture of held keys
    // and buttons up to date.
    ImGui_ImplSDL2_ProcessEvent(&e);
    if (!visible_) return false;
    // Only presses, typed text and the wheel can be claimed. Key and button releases return false
    // even while ImGui wants the device.
    bool key = e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT;
    bool mouse = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEWHEEL;
    return (key && wantsKeyboard()) || (mouse && wantsMouse());
}

// ready_ is tested first because ImGui::GetIO needs a context.
bool DevOverlay::wantsKeyboard() const { return ready_ && visible_ && ImGui::GetIO().WantCaptureKeyboard; }
bool DevOverlay::wantsMouse() const { return ready_ && visible_ && ImGui::GetIO().WantCaptureMouse; }

void DevOverlay::draw(World& world, const FrameStats& stats, double frameSeconds, SceneRenderer& renderer) {
    // Recorded before the early return, so the graph already has its history when the overlay is
    // opened. frameMs_ is a ring: frameIndex_ keeps counting and its remainder picks the slot to
    // overwrite.
    frameMs_[frameIndex_++ % frameMs_.size()] = static_cast<float>(frameSeconds * 1000.0);
    if (!ready_ || !visible_) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    ImGui::SetNextWindowPos({10, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({340, 330}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Horde");
    float sum = 0, worst = 0;
    // Until the ring has filled once, only the slots written so far count. Frames of 10, 10 and 40
    // ms give a mean of 20 ms, shown as 50 frames a second with a worst of 40.
    size_t n = std::min(frameIndex_, frameMs_.size());
    for (size_t i = 0; i < n; ++i) {
        sum += frameMs_[i];
        worst = std::max(worst, frameMs_[i]);
    }
    float mean = n ? sum / static_cast<float>(n) : 0;
    ImGui::Text("%.1f frames a second (%.2f ms, worst %.2f ms)", mean > 0 ? 1000.0f / mean : 0.0f, mean, worst);
    // The offset is the slot to be written next, which is the oldest sample in a full ring, so the
    // curve runs from oldest to newest. The scale reaches at least 33.3 ms and grows with the
    // worst frame.
    ImGui::PlotLines("##frames", frameMs_.data(), static_cast<int>(frameMs_.size()),
                     static_cast<int>(frameIndex_ % frameMs_.size()), "frame ms", 0.0f, std::max(33.3f, worst),
                     {0, 60});
    ImGui::Text("draw calls %d, meshes %d (%d culled), shadow casters %d", stats.drawCalls, stats.instances,
                stats.culled, stats.shadowCasters);
    ImGui::Text("scene %s, time %.2f s, scale %.2f", world.activeScene().name().c_str(), world.time().time,
                world.time().timeScale);
    ImGui::Checkbox("debug lines", &renderer.drawDebugLines);
    ImGui::SameLine();
    ImGui::Checkbox("gizmos", &renderer.drawGizmos);
    if (ImGui::CollapsingHeader("Input")) {
        const InputState& in = world.input();
        std::string held;
        for (auto& [name, down] : in.held)
            if (down) held += name + " ";
        ImGui::TextWrapped("held: %s", held.c_str());
        for (auto& [name, v] : in.axes)
            if (v != 0) ImGui::Text("%s %.3f", name.c_str(), v);
        ImGui::Text("pointer %.0f, %.0f of %.0f x %.0f", in.mousePosition.x, in.mousePosition.y, in.screenSize.x,
                    in.screenSize.y);
    }
    ImGui::End();

    hierarchy(world);
    inspector(world);
    // Closes the ImGui frame, so each window must have been ended by now; only then is there draw
    // data to hand to OpenGL.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

// Draws one row and, if it is open, its children by recursion. With OpenOnArrow a single click on
// the name selects without unfolding.
void DevOverlay::objectNode(GameObject& o) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (o.children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected_.get() == &o) flags |= ImGuiTreeNodeFlags_Selected;
    if (!o.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    // The instance id serves as the widget's identity, so objects of the same name fold and unfold
    // separately.
    bool open = ImGui::TreeNodeEx(reinterpret_cast<void*>(static_cast<uintptr_t>(o.instanceId())), flags, "%s",
                                  o.name().c_str());
    if (!o.activeInHierarchy()) ImGui::PopStyleColor();
    // Asks about the item drawn last, so it must come before the children are drawn.
    if (ImGui::IsItemClicked()) selected_ = &o;
    if (open) {
        for (auto& child : o.children()) objectNode(*child);
        // Owed only when TreeNodeEx returned true, which it also does for a leaf.
        ImGui::TreePop();
    }
}

void DevOverlay::hierarchy(World& world) {
    ImGui::SetNextWindowPos({10, 350}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({340, 360}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Hierarchy");
    const auto& roots = world.activeScene().rootObjects();
    ImGuiListClipper clipper;  // thousands of zombies: only the visible rows are built
    clipper.Begin(static_cast<int>(roots.size()));
    while (clipper.Step())
        for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) objectNode(*roots[static_cast<size_t>(i)]);
    ImGui::End();
}

void DevOverlay::inspector(World& world) {
    GameObject* o = selected_.get();
    // On a display 1280 wide the window starts at 890 and, being 380 wide, leaves a margin of 10.
    ImGui::SetNextWindowPos({ImGui::GetIO().DisplaySize.x - 390, 10}, ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize({380, 560}, ImGuiCond_FirstUseEver);
    ImGui::Begin("Inspector");
    if (!o) {
        ImGui::TextUnformatted("Select an object in the hierarchy.");
        // `End` is due for every `Begin`, on this early way out too.
        ImGui::End();
        return;
    }
    ImGui::Text("%s  (#%u)", o->path().c_str(), o->instanceId());
    bool active = o->activeSelf();
    if (ImGui::Checkbox("active", &active)) o->SetActive(active);
    ImGui::Text("tag %s, layer %d", o->tag().c_str(), o->layer());
    Transform& t = o->transform();
    // The widgets work on copies, and a setter runs only when its widget reports a change. Passing
    // &p.x relies on x, y and z lying next to each other as floats.
    Vector3 p = t.localPosition(), e = t.localEulerAngles(), s = t.localScale();
    if (ImGui::DragFloat3("position", &p.x, 0.05f)) t.setLocalPosition(p);
    if (ImGui::DragFloat3("rotation", &e.x, 0.5f)) t.setLocalEulerAngles(e);
    if (ImGui::DragFloat3("scale", &s.x, 0.01f)) t.setLocalScale(s);
    for (auto& c : o->components()) {
        // Components repeat labels such as "enabled"; the pointer on the id stack keeps their
        // widgets apart.
        ImGui::PushID(c.get());
        if (ImGui::CollapsingHeader(c->typeInfo().name.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
            bool enabled = c->enabled();
            if (ImGui::Checkbox("enabled", &enabled)) c->setEnabled(enabled);
            for (const FieldInfo* f : c->typeInfo().allFields()) fieldEditor(*c, *f);
        }
        ImGui::PopID();
    }
    (void)world;
    ImGui::End();
}

// Picks a widget by the shape of the field's JSON value, not by its C++ type, except that colours
// are known by type name. The value is fetched anew on each call and goes back through the field's
// own codec.
void DevOverlay::fieldEditor(Component& c, const FieldInfo& f) {
    void* self = static_cast<void*>(&c);
    Value v = f.write(self);
    const char* label = f.name.c_str();
    if (f.runTime) {  // shown, never edited
        ImGui::TextDisabled("%s: %s", label, v.toJson().c_str());
        return;
    }
    auto apply = [&](const Value& nv) {
        // Problems are logged under the object's path followed by "Type.field".
        EditContext ctx(c.gameObject()->path() + " " + c.typeInfo().name + "." + f.name);
        f.read(self, nv, ctx);
    };
    if (v.isBool()) {
        bool b = v.asBool();
        if (ImGui::Checkbox(label, &b)) apply(Value(b));
    } else if (v.isNumber() && v.isIntegral()) {
        int i = static_cast<int>(v.asNumber());
        if (ImGui::DragInt(label, &i)) apply(Value(i));
    } else if (v.isNumber()) {
        float x = static_cast<float>(v.asNumber());
        if (ImGui::DragFloat(label, &x, 0.01f)) apply(Value(x));
    } else if ((f.typeName == "colour" && allNumbers(v, 4)) || allNumbers(v, 2) || allNumbers(v, 3)) {
        // Always four floats, as ColorEdit4 needs; shorter values leave the rest at zero, and only
        // v.size() of them are written back.
        float xs[4] = {};
        for (size_t i = 0; i < v.size(); ++i) xs[i] = static_cast<float>(v[i].asNumber());
        bool changed = f.typeName == "colour" ? ImGui::ColorEdit4(label, xs)
                       : v.size() == 2        ? ImGui::DragFloat2(label, xs, 0.05f)
                                              : ImGui::DragFloat3(label, xs, 0.05f);
        if (changed) {
            Value::Array a;
            for (size_t i = 0; i < v.size(); ++i) a.emplace_back(xs[i]);
            apply(Value(std::move(a)));
        }
    } else {
        // Everything else edits as its document text, applied on Enter.
        std::string key = std::to_string(c.instanceId()) + "/" + f.name;
        // Strings are shown without quotes, other values as JSON.
        std::string text = v.isString() ? v.asString() : v.toJson();
        char buffer[1024];
        // While this field is being edited, the text kept from the last frame is shown; otherwise
        // the field's current value is.
        std::snprintf(buffer, sizeof buffer, "%s", editKey_ == key ? editBuffer_.c_str() : text.c_str());
        if (ImGui::InputText(label, buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) {
            Value nv;
            std::string err;
            // In a string field 12 stays the text "12". Elsewhere [1, 2] parses to an array, while
            // a word that is not JSON is passed on as a string for the codec to judge.
            if (v.isString()) nv = Value(std::string(buffer));
            else if (!parseJson(buffer, nv, err)) nv = Value(std::string(buffer));  // a bare name
            apply(nv);
            editKey_.clear();
        } else if (ImGui::IsItemActive()) {
            // One key and one buffer are enough, since ImGui has only one active item at a time.
            editKey_ = key;
            editBuffer_ = buffer;
        } else if (editKey_ == key) {
            // Focus was lost without Enter: the typed text is dropped and the field's own value
            // shows again from the next frame.
            editKey_.clear();
        }
    }
}

}  // namespace horde
