#pragma once
// The simulated UPS: follows its device file (re-read when the file changes, checked with one
// stat per call, or per poll while a CPollLook lasts), or is the built-in healthy UPS when the
// default file does not exist. Writes change the file, so that every process watching it sees them;
// a self-test runs for a while and then leaves its result in ups.test.result. The running test is
// kept in the file too, and any backend on the file ends it when it is due, whichever process
// started it.

#include <functional>
#include <optional>
#include <string>

#include "devgate/Backend.h"
#include "devgate/DeviceFileStore.h"
#include "devgate/SimDevice.h"

namespace devgate {

class SimBackend : public Backend {
public:
    explicit SimBackend(SimConfig config);

    const DeviceState& Refresh() override;
    ErrCode SetVariable(const std::string& name, const std::string& value) override;
    ErrCode RunCommand(const std::string& command) override;

private:
    void FollowFile();
    void FinishDueSelfTest();
    bool IsDue(const std::string& selfTestStart) const;
    // Applies change to the file as it is now. change returns RESULT_OK, or the reason it
    // refuses, having left the file as it was.
    ErrCode Change(const std::function<ErrCode(DeviceFile&)>& change);
    void Adopt(const DeviceFile& file);
    void Remember(const FileSignature& signature, std::int64_t readSecond);
    void Adopt(LinkState link, Variables variables);

    SimConfig m_config;
    DeviceFileStore m_store;
    // The built-in UPS, with the writes made to it while no file exists.
    DeviceFile m_builtIn;
    bool m_usingBuiltIn = false;
    // Of the file as last read; none while the file is missing or unreadable. A file changed in
    // the same second as it was read may change again without changing its signature (same
    // size, a time stamp of coarse grain), so until a read comes later the file is read again.
    std::optional<FileSignature> m_signature;
    bool m_signatureSettled = false;
    std::optional<FileStatus> m_lastProbe;
    std::uint64_t m_lookSeen = 0;  // the poll look the file was last checked in (0: none)
    DeviceState m_state;
};

}  // namespace devgate
