// The analytics service: our own stand-in that records nothing and sends nothing; its calls are
// traced as `analytics` records.
#pragma once

namespace horde {

class Analytics {
public:
    /// Traced with call "Initialize"; returns at once.
    static void Initialize();
    static bool isInitialized();
};

}  // namespace horde
