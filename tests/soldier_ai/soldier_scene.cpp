/*
 * Builds a scene as JSON text and gives it to the fixture to load. The fixed objects come first,
 * then one entry for each soldier, then the test's own, so every piece after the player brings its
 * own leading comma. The idle graph is written before the load because soldiers name it by a path
 * beside the scene.
 */
#include "soldier_ai/soldier_scene.h"

#include <sstream>

namespace horde::test {

namespace {
std::string vec(Vector3 v) {
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}
}  // namespace

bool loadSoldierScene(SceneFixture& f, const std::vector<SoldierSpec>& soldiers, const SoldierSceneOptions& o) {
    f.writeFile("ai/idle.json", R"({"states": {"Idle": {}}})");
    std::ostringstream s;
    // Soldiers (layer 8) and the player (9) move: the bake leaves them out.
    s << R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "NavMeshSurface", "layers": [0]}]},
      {"name": "Wall", "tag": "Cover", "position": [0, 0.6, 0], "components": [{"type": "BoxCollider", "size": [4, 1.2, 0.5]}]},
      {"name": "GameController", "tag": "GameController", "components": [)"
      << (o.coverRegistry ? R"({"type": "CoverLookup"}, )" : "") << R"({"type": "AlertManagement"}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 2, -10], "components": [{"type": "Camera"}]},
      {"name": "Player", "tag": "Player", "layer": 9, "position": )"
      << vec(o.player)
      << R"(, "components": [{"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2})"
      << (o.playerHealth.empty() ? "" : ", " + o.playerHealth) << "]}";
    // `extraSets` lands inside the soldier's "set" list, after the entry that picks its graph,
    // while `extraObjects` goes after all the soldiers, at the level of whole objects.
    for (const SoldierSpec& z : soldiers)
        s << ",\n      {\"name\": \"" << z.name << R"(", "template": "templates/soldier.json", "position": )"
          << vec(z.position) << ", \"rotation\": [0, " << z.yaw
          << R"(, 0], "set": [{"component": "StateController", "field": "graph", "value": ")" << z.graph << "\"}"
          << z.extraSets << "]}";
    s << o.extraObjects << "\n]}";
    return f.loadSceneText(s.str());
}

}  // namespace horde::test
