#pragma once
// Installs a test's stand-in at one of the program's seams (platform::Replaceable) for the life
// of the object, and puts back whatever was installed before.

namespace testenv {

template <typename Seam>
class ScopedReplacement {
public:
    template <typename Replacement>
    explicit ScopedReplacement(Replacement& replacement) : m_previous(Seam::Installed()) {
        Seam::Install(&replacement);
    }
    ~ScopedReplacement() { Seam::Install(m_previous); }
    ScopedReplacement(const ScopedReplacement&) = delete;
    ScopedReplacement& operator=(const ScopedReplacement&) = delete;

private:
    decltype(Seam::Installed()) m_previous;
};

}  // namespace testenv
