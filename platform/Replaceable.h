#pragma once
// The seam through which a test stands in for a part of the system (the clock, the launcher, the
// power and service answers, the help viewer, the message boxes) for its duration. A seam derives
// from Replaceable<Itself>; its Get() answers with what is installed, else the real part.

#include <atomic>

namespace platform {

template <typename Seam>
class Replaceable {
public:
    // nullptr puts the real part back.
    static void Install(Seam* replacement) { s_installed.store(replacement); }
    static Seam* Installed() { return s_installed.load(); }

protected:
    static Seam& InstalledOr(Seam& real) {
        Seam* installed = Installed();
        return installed ? *installed : real;
    }

private:
    // Atomic: a replacement installed by a test is seen by the threads the code under test runs.
    static inline std::atomic<Seam*> s_installed{nullptr};
};

}  // namespace platform
