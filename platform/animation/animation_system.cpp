#include "platform/animation/animation_system.h"

#include <filesystem>

#include "platform/animation/rig_document.h"
#include "platform/engine/asset_path.h"
#include "platform/engine/json_file.h"

namespace horde {

namespace fs = std::filesystem;

HORDE_SYSTEM(AnimationSystem);

bool resolveAnimationAsset(const std::string& assetPath, std::string& fullPath, std::string& error) {
    World& w = World::current();
    return resolveAssetPath(assetPath, w.activeScene().path(), w.assetRoot(), fullPath, error);
}

template <class T, class Parse>
std::shared_ptr<const T> AnimationSystem::load(std::map<std::string, std::shared_ptr<const T>>& cache,
                                               const std::string& assetPath, const char* kind, Parse parse) {
    // Keyed by the scene's folder too, since a path resolves beside the scene first.
    std::string key = World::current().activeScene().path() + "\n" + assetPath;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    std::string full, text, error;
    std::shared_ptr<const T> doc;
    if (resolveAnimationAsset(assetPath, full, error) && readTextFile(full, text, error)) doc = parse(text, full, error);
    if (!doc) Log::Error(std::string("Cannot read the ") + kind + ": " + error);
    cache.emplace(key, doc);
    return doc;
}

std::shared_ptr<const AnimatorController> AnimationSystem::controller(const std::string& assetPath) {
    return load(controllers_, assetPath, "animator controller", ParseAnimatorController);
}

std::shared_ptr<const RigDocument> AnimationSystem::rig(const std::string& assetPath) {
    return load(rigs_, assetPath, "rig document", ParseRigDocument);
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
    float dt = Time::deltaTime();
    evaluating_ = true;
    // Animators enabled during the pass (by events or behaviours) start next frame.
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->evaluate(dt);
    evaluating_ = false;
    if (holes_ == 0) return;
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
