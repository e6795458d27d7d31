// Something that shows loading progress (the loading screen). Resources report to it without
// knowing what draws it.
#pragma once

namespace quendra {

class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    // Target progress in [0, 1].
    virtual void SetValue(float value) = 0;
};

// Where the resource manager's own load progress goes (the shell points it at the loading screen).
class ResourceProgress {
public:
    using Reporter = void (*)(float);
    static void SetReporter(Reporter reporter);
    static void Report(float value);
};

}  // namespace quendra
