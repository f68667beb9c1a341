// Builds scenes and templates from their JSON documents (docs/scene-format.md). A document is
// validated while it is built into objects that have not woken yet; any error discards the
// whole build, so a bad document never loads half a scene.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace horde {

class World;
class Scene;
class GameObject;

/// Objects one scene load may create, its templates' and their copies included.
inline constexpr size_t kMaxObjectsPerLoad = 100000;

class SceneLoader {
public:
    /// A scene built from the document at `file`, not yet woken; nullptr with `error` set to
    /// "file: /json/pointer: problem".
    static std::unique_ptr<Scene> loadScene(World& world, const std::string& file, std::string& error);
    /// The same from document text, as if read from `file` (which names it in errors and
    /// places its templates).
    static std::unique_ptr<Scene> loadSceneText(World& world, const std::string& file, const std::string& text,
                                                std::string& error);
    /// A template (objects marked as template, never updated) from the document at `file`.
    static std::unique_ptr<GameObject> loadTemplate(World& world, const std::string& file, std::string& error);
};

}  // namespace horde
