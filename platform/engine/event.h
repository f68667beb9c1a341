// Events that scenes bind to operations of components (a button's click, a death event).
#pragma once

#include <any>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/object.h"

namespace horde {

/// One scene binding: call `method` on the `component` (a type name) of `target`.
struct EventBinding {
    Ref<GameObject> target;
    std::string component;
    std::string method;
};

class Event {
public:
    std::vector<EventBinding> bindings;

    /// Adds a listener from code; listeners run after the scene's bindings.
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Calls every binding whose target still exists, then every listener.
    void Invoke() const { Invoke(std::any()); }
    /// The same, handing `arg` to the bound operations that take an argument (a dying zombie
    /// hands over its object); operations without one ignore it.
    void Invoke(const std::any& arg) const;
    size_t listenerCount() const { return bindings.size() + listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

}  // namespace horde
