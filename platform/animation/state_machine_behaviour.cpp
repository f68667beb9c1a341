/*
 * Holds the table of state behaviour types by name, filled at registration and searched when a
 * controller document names one.
 */
#include "platform/animation/state_machine_behaviour.h"

#include <map>

namespace horde {

namespace {
std::map<std::string, BehaviourType, std::less<>>& behaviourTypes() {
    // Constructed on first use, so it is ready even for registrations made during static
    // initialisation.
    static std::map<std::string, BehaviourType, std::less<>> types;
    return types;
}
}  // namespace

void BehaviourRegistry::add(const TypeInfo& type, BehaviourType entry) {
    behaviourTypes()[type.name] = std::move(entry);
}

const BehaviourType* BehaviourRegistry::find(std::string_view name) {
    auto& types = behaviourTypes();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

}  // namespace horde
