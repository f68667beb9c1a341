// The animation system: evaluates every enabled animator once a frame after Update, and keeps
// the controller and rig documents, read once per world and shared by every user.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animator.h"
#include "platform/engine.h"

namespace horde {

struct RigDocument;

class AnimationSystem final : public System {
public:
    /// After the navigation agents (which move the objects that animators pose).
    int order() const override { return 100; }
    void postUpdate() override;

    /// The controller at an asset path (next to the scene first, then under assets/); null,
    /// with the error logged once, when it cannot be read.
    std::shared_ptr<const AnimatorController> controller(const std::string& assetPath);
    std::shared_ptr<const RigDocument> rig(const std::string& assetPath);

    void add(Animator& a);
    void remove(Animator& a);
    size_t animatorCount() const { return animators_.size() - holes_; }

private:
    template <class T, class Parse>
    std::shared_ptr<const T> load(std::map<std::string, std::shared_ptr<const T>>& cache, const std::string& assetPath,
                                  const char* kind, Parse parse);

    std::vector<Animator*> animators_;  // null: removed while evaluating
    size_t holes_ = 0;
    bool evaluating_ = false;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers_;
    std::map<std::string, std::shared_ptr<const RigDocument>> rigs_;
};

/// Resolves a document's asset path: beside the current scene's file first, then under the
/// asset root. Absolute paths and ".." are refused so that a scene reads only game assets.
bool resolveAnimationAsset(const std::string& assetPath, std::string& fullPath, std::string& error);

}  // namespace horde
