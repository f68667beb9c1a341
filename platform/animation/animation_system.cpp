/*
 * Loads animator controllers and rig documents through caches, and evaluates the registered
 * animators once per postUpdate. Each animator stores its own index in the list, which add, remove
 * and the pass keep in step. Removal during a pass only empties the slot, and the list is closed
 * up afterwards.
 */
#include "platform/animation/animation_system.h"

#include <algorithm>

#include "platform/engine/prefetch.h"

#include <cctype>

#include "platform/animation/rig_document.h"
#include "platform/engine/asset_path.h"
#include "platform/engine/json_file.h"

namespace horde {

HORDE_SYSTEM(AnimationSystem);

// Failures are cached like successes: a missing or malformed document is read once, and its error
// text is kept for later callers. The map's entries do not move, so the returned reference
// outlasts later loads.
template <class T, class Parse>
typename AnimationSystem::Loaded<T>& AnimationSystem::load(std::map<std::string, Loaded<T>>& cache,
                                                           const std::string& assetPath, const std::string& sceneFile,
                                                           const char* kind, Parse parse) {
    // Keyed by the scene's folder too, since a path resolves beside the scene first.
    std::string key = sceneFile + "\n" + assetPath;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string full, text, error;
    Loaded<T> loaded;
    if (resolveAssetPath(assetPath, sceneFile, World::current().assetRoot(), full, error) &&
        readTextFile(full, text, error))
        loaded.document = parse(text, full, error);
    if (!loaded.document) loaded.error = std::string("cannot read the ") + kind + ": " + error;
    return cache.emplace(key, std::move(loaded)).first->second;
}

// Reports a failed document once per cache entry, however many animators ask for it; each still
// gets null.
template <class T>
std::shared_ptr<const T> AnimationSystem::logged(Loaded<T>& loaded) {
    if (!loaded.document && !loaded.reported) {
        loaded.reported = true;
        std::string text = loaded.error;
        // The error always begins with "cannot read the", so there is a first character; the cast
        // keeps toupper within its valid range.
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        Log::Error(text);
    }
    return loaded.document;
}

// `problem` selects which kind of document to check. The pushed field name places the error under
// that field and must be popped again.
void checkAnimationDocument(const std::string& assetPath,
                            std::string (AnimationSystem::*problem)(const std::string&, const std::string&),
                            const char* field, ReadContext& ctx) {
    AnimationSystem* system = World::current().system<AnimationSystem>();
    if (!system) return;
    std::string why = (system->*problem)(assetPath, ctx.sceneFile());
    if (why.empty()) return;
    ctx.push(field);
    ctx.error(why);
    ctx.pop();
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& assetPath) {
    return logged(load(controllers_, assetPath, World::current().activeScene().path(), "animator controller",
                       ParseAnimatorController));
}

std::shared_ptr<const RigDocument> AnimationSystem::rig(const std::string& assetPath) {
    return logged(load(rigs_, assetPath, World::current().activeScene().path(), "rig document", ParseRigDocument));
}

// Leaves the entry's reported flag alone, so a later controller() call that meets the same failure
// still logs it.
std::string AnimationSystem::controllerProblem(const std::string& assetPath, const std::string& sceneFile) {
    return load(controllers_, assetPath, sceneFile, "animator controller", ParseAnimatorController).error;
}

std::string AnimationSystem::rigProblem(const std::string& assetPath, const std::string& sceneFile) {
    return load(rigs_, assetPath, sceneFile, "rig document", ParseRigDocument).error;
}

void AnimationSystem::add(Animator& a) {
    if (a.systemIndex_ >= 0) return;
    a.systemIndex_ = static_cast<int32_t>(animators_.size());
    animators_.push_back(&a);
}

void AnimationSystem::remove(Animator& a) {
    if (a.systemIndex_ < 0) return;
    size_t i = static_cast<size_t>(a.systemIndex_);
    a.systemIndex_ = -1;
    if (i >= animators_.size() || animators_[i] != &a) return;
    // Moving the last animator into this slot during the pass could put it behind the loop, which
    // would skip it for the frame.
    if (evaluating_) {
        animators_[i] = nullptr;  // compacted after the pass
        ++holes_;
        return;
    }
    animators_[i] = animators_.back();
    animators_[i]->systemIndex_ = static_cast<int32_t>(i);
    animators_.pop_back();
}

void AnimationSystem::postUpdate() {
    const float dt = Time::deltaTime(), realDt = Time::unscaledDeltaTime();
    // The loop indexes the list up to a count taken beforehand, because evaluate may append to it
    // and make it reallocate.
    evaluating_ = true;
    // Animators enabled during the pass (by events or behaviours) start next frame.
    size_t n = animators_.size();
    constexpr size_t kAhead = 4;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) prefetchSpan(animators_[i + kAhead], Animator::kFrameSpan);
        if (Animator* a = animators_[i]) a->evaluate(a->unscaledTime ? realDt : dt);
    }
    evaluating_ = false;
    if (holes_ == 0) return;
    // Closes the gaps in order and renumbers: from A, empty, C, the animator C moves from index 2
    // to 1. Animators added during the pass are included.
    size_t live = 0;
    for (Animator* a : animators_)
        if (a) {
            a->systemIndex_ = static_cast<int32_t>(live);
            animators_[live++] = a;
        }
    animators_.resize(live);
    holes_ = 0;
}

}  // namespace horde
