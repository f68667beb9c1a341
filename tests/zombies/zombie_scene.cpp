/*
 * Joins strings into the JSON text of a test scene; names and template paths go in unescaped, so
 * they must hold no quotes or backslashes.
 */
#include "zombies/zombie_scene.h"

#include <sstream>

namespace horde::test {

namespace {
// The stream's default precision keeps six significant digits: 1.234567 is written as 1.23457.
std::string vec(Vector3 v) {
    std::ostringstream s;
    s << "[" << v.x << ", " << v.y << ", " << v.z << "]";
    return s.str();
}
}  // namespace

// The entry has no leading comma; put one before it when passing it as `extraObjects`.
std::string wallEntry(const std::string& name, Vector3 center, Vector3 size) {
    return R"({"name": ")" + name + R"(", "position": )" + vec(center) +
           R"(, "components": [{"type": "BoxCollider", "size": )" + vec(size) + "}]}";
}

std::string zombieScene(Vector3 player, const std::vector<ZombieSpec>& zombies, const std::string& extraObjects) {
    // The ground box is 1 high and centred at y = -0.5, which puts its top at y = 0.
    std::ostringstream s;
    // Zombies (layer 8) and the player (9) move: the bake leaves them out.
    s << R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [
        {"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "NavMeshSurface", "layers": [0]}]},
      {"name": "Player", "tag": "Player", "layer": 9, "position": )"
      << vec(player) << R"(, "components": [
        {"type": "CapsuleCollider", "center": [0, 1, 0], "radius": 0.4, "height": 2},
        {"type": "MakeNoise", "NoiseKey": "N"}, {"type": "QorHealth"}]})";
    for (const ZombieSpec& z : zombies) {
        // Ground and Player always come first, so every zombie can open with a comma.
        s << ",\n      {\"name\": \"" << z.name << "\", \"template\": \"" << z.templ
          << "\", \"position\": " << vec(z.position) << ", \"rotation\": [0, " << z.yaw << ", 0], \"set\": [";
        // The value is pasted raw: "10" becomes a number, while a string must bring its own
        // quotes.
        for (size_t i = 0; i < z.fields.size(); ++i)
            s << (i ? ", " : "") << R"({"component": "Zombie_CS", "field": ")" << z.fields[i].first << R"(", "value": )"
              << z.fields[i].second << "}";
        s << "]}";
    }
    s << extraObjects << "\n]}";
    return s.str();
}

}  // namespace horde::test
