/*
 * Keeps one process-wide table of step types, filled by registration and searched by name when a
 * graph's steps are made.
 */
#include "platform/soldier_ai/ai_step.h"

#include <map>

namespace horde {

thread_local std::function<void(StepLinkBase&)>* StepLinkBase::collector = nullptr;

namespace {
// Built on first use, so a registration running during another file's static initialization finds
// it ready.
std::map<std::string, AIStepType, std::less<>>& steps() {
    static std::map<std::string, AIStepType, std::less<>> m;
    return m;
}
}  // namespace

void AIStepRegistry::add(const TypeInfo& type, AIStepType entry) { steps()[type.name] = std::move(entry); }

const AIStepType* AIStepRegistry::find(std::string_view name) {
    auto it = steps().find(name);
    return it == steps().end() ? nullptr : &it->second;
}

std::vector<std::string> AIStepRegistry::names(bool decisions) {
    std::vector<std::string> out;
    for (auto& [name, e] : steps())
        if (e.isDecision == decisions) out.push_back(name);
    return out;
}

}  // namespace horde
