/*
 * Traces initialisation when the world is tracing and keeps one process-wide flag that nothing
 * here clears.
 */
#include "platform/analytics.h"

#include "platform/engine/world.h"

namespace horde {

static bool g_initialized = false;

void Analytics::Initialize() {
    World& w = World::current();
    if (w.tracing()) w.trace("analytics", {{"call", "Initialize"}});
    g_initialized = true;
}

bool Analytics::isInitialized() { return g_initialized; }

}  // namespace horde
