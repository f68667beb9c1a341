/*
 * Appends contact events to one list shared by all ContactLog components and counts them by exact
 * names.
 */
#include "physics/contact_log.h"

namespace horde::test {

HORDE_REGISTER(ContactLog, Component) {}

std::vector<ContactLog::Entry>& ContactLog::entries() {
    static std::vector<Entry> e;
    return e;
}

// An empty self or other matches any object; event has no such wildcard.
int ContactLog::count(const std::string& event, const std::string& self, const std::string& other) {
    int n = 0;
    for (const Entry& e : entries())
        n += e.event == event && (self.empty() || e.self == self) && (other.empty() || e.other == other);
    return n;
}

void ContactLog::add(const char* event, Collider& other, const Collision* c) {
    // Trigger events pass a null c, recording zero velocity, no body and 0 contacts.
    entries().push_back({event, gameObject()->name(), other.gameObject()->name(), Time::frameCount(),
                         c ? c->relativeVelocity : Vector3::zero(), c && c->rigidbody, c ? c->contacts.size() : 0});
}

}  // namespace horde::test
