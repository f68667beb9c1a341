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
    /// Why the document at an asset path cannot be used by the scene at `sceneFile` ("" when
    /// it can): scenes naming a broken document are refused as they load.
    std::string controllerProblem(const std::string& assetPath, const std::string& sceneFile);
    std::string rigProblem(const std::string& assetPath, const std::string& sceneFile);

    void add(Animator& a);
    void remove(Animator& a);
    size_t animatorCount() const { return animators_.size() - holes_; }

private:
    template <class T>
    struct Loaded {
        std::shared_ptr<const T> document;
        std::string error;      // why there is none
        bool reported = false;  // logged already
    };
    template <class T, class Parse>
    Loaded<T>& load(std::map<std::string, Loaded<T>>& cache, const std::string& assetPath, const std::string& sceneFile,
                    const char* kind, Parse parse);
    template <class T>
    static std::shared_ptr<const T> logged(Loaded<T>& loaded);

    std::vector<Animator*> animators_;  // null: removed while evaluating
    size_t holes_ = 0;
    bool evaluating_ = false;
    std::map<std::string, Loaded<AnimatorController>> controllers_;
    std::map<std::string, Loaded<RigDocument>> rigs_;
};

/// Refuses the document being read at `field` when the animation document at `assetPath`
/// cannot be used (`problem` is controllerProblem or rigProblem).
void checkAnimationDocument(const std::string& assetPath,
                            std::string (AnimationSystem::*problem)(const std::string&, const std::string&),
                            const char* field, ReadContext& ctx);

}  // namespace horde
