// A test component that records every contact event its object receives.
#pragma once

#include <string>
#include <vector>

#include "platform/physics.h"

namespace horde::test {

class ContactLog : public Component {
    HORDE_COMPONENT(ContactLog)
public:
    struct Entry {
        std::string event;  // "TriggerEnter", "CollisionStay", ...
        std::string self, other;
        int64_t frame;
        Vector3 relativeVelocity;
        bool otherHasBody;
        size_t contacts;
    };
    /// Every event of the running test, in delivery order (cleared by each new scene's fixture).
    static std::vector<Entry>& entries();
    static int count(const std::string& event, const std::string& self = "", const std::string& other = "");

    void OnTriggerEnter(Collider& o) override { add("TriggerEnter", o, nullptr); }
    void OnTriggerStay(Collider& o) override { add("TriggerStay", o, nullptr); }
    void OnTriggerExit(Collider& o) override { add("TriggerExit", o, nullptr); }
    void OnCollisionEnter(const Collision& c) override { add("CollisionEnter", *c.collider, &c); }
    void OnCollisionStay(const Collision& c) override { add("CollisionStay", *c.collider, &c); }
    void OnCollisionExit(const Collision& c) override { add("CollisionExit", *c.collider, &c); }

private:
    void add(const char* event, Collider& other, const Collision* c);
};

}  // namespace horde::test
