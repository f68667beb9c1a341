#include "platform/engine/scatter.h"

#include <algorithm>

namespace horde {

namespace {

/// A template holding the Scatter itself would copy the copier, and every copy would copy again
/// without end: the problem, or "".
std::string selfCopyProblem(const Scatter& scatter) {
    const GameObject* templ = scatter.Template.get();
    for (const Transform* t = &scatter.transform(); t && templ; t = t->parent())
        if (&t->gameObject() == templ)
            return "Template " + templ->name() + " holds this Scatter itself, so each copy would copy again";
    return "";
}

void checkCopier(const Scatter& scatter, ReadContext& ctx) {
    auto report = [&](const char* field, std::string problem) {
        ctx.push(field);
        ctx.error(std::move(problem));
        ctx.pop();
    };
    if (std::string problem = selfCopyProblem(scatter); !problem.empty()) report("Template", problem);
    else if (scatter.Count < 0 || scatter.Count > kMaxScatterCopies)
        report("Count", "Count must be 0.." + std::to_string(kMaxScatterCopies) + " (it is " +
                            std::to_string(scatter.Count) + ")");
}

}  // namespace

HORDE_REGISTER(Scatter, Component) {
    t.field("Template", &Scatter::Template);
    t.field("Count", &Scatter::Count);
    t.field("Extents", &Scatter::Extents);
    t.field("RandomYaw", &Scatter::RandomYaw);
    t.method("Spawn", &Scatter::Spawn);
    t.check(checkCopier);
    t.note(
        "On Start places Count copies of Template under its object, at random within ±Extents, turned at random about "
        "the vertical when RandomYaw is set.");
    t.note("Refused: a Template that is the Scatter's own object or one of its parents; Count beyond 10000.");
}

void Scatter::Start() {
    // Set while the game runs, Count is not checked by the loader; and a big template makes
    // many objects a copy.
    size_t perCopy = Template ? Template->objectCount() : 1;
    int most = static_cast<int>(std::min<size_t>(kMaxScatterCopies, kMaxScatterObjects / perCopy));
    int count = Count;
    if (count > most) {
        Log::Error("Scatter on " + gameObject()->path() + ": Count " + std::to_string(Count) + " capped at " +
                   std::to_string(most) + " (at most " + std::to_string(kMaxScatterObjects) + " objects in all)");
        count = most;
    }
    for (int i = 0; i < count; ++i) Spawn();
}

void Scatter::Spawn() {
    if (!Template) {
        Log::Warning("Scatter on " + gameObject()->path() + " has no template");
        return;
    }
    // Fields set while the game runs (an input script's `set`) are not checked by the loader.
    if (std::string problem = selfCopyProblem(*this); !problem.empty()) {
        Log::Error("Scatter on " + gameObject()->path() + ": " + problem + "; nothing copied");
        return;
    }
    Vector3 offset{Random::Range(-Extents.x, Extents.x), Random::Range(-Extents.y, Extents.y),
                   Random::Range(-Extents.z, Extents.z)};
    Quaternion turn = RandomYaw ? Quaternion::Euler(0, Random::Range(0.0f, 360.0f), 0) : Quaternion::identity();
    Instantiate(*Template, transform().position() + offset, turn, &transform());
}

}  // namespace horde
