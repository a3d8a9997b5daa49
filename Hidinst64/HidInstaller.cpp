/*
 * Carries out the utility's two jobs on the HID devices that the device tree reports.
 * InstallDriver loads the package, has its rules judged before anything is written, writes the
 * rules file and then binds; Uninstall removes the matching devices id by id. Both pick devices
 * through MatchesHardwareId, and neither keeps state between calls. A result of 1 means success
 * from InstallDriver but failure from Uninstall.
 */
#include "Hidinst64/HidInstaller.h"

#include <algorithm>
#include <filesystem>

#include "Hidinst64/DriverPackage.h"
#include "Hidinst64/UdevRule.h"

bool MatchesHardwareId(const std::vector<std::string>& texts, const std::string& hardwareId) {
    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
        // A substring test, so HID\Vid_fe31&Pid_0001 also matches a longer text that goes on with
        // &Rev_0100; an empty id would match any text.
        return text.find(hardwareId) != std::string::npos;
    });
}

bool SelectsUninstall(const std::vector<std::string>& arguments) {
    return std::any_of(arguments.begin(), arguments.end(), [](const std::string& argument) {
        return argument.find(kUninstallWord) != std::string::npos;
    });
}

HidInstaller::HidInstaller(const platform::DeviceTree& tree, std::string packageFolder,
                           std::ostream& complaints)
    : m_tree(tree), m_packageFolder(std::move(packageFolder)), m_complaints(complaints) {}

int HidInstaller::InstallDriver() const {
    const auto package = DriverPackage::Load(
        (std::filesystem::path(m_packageFolder) / DriverPackage::kFileName).string());
    if (!package || !RulesAccepted(package->rules)) return 0;
    // Without the rules the UPS software may lack access, but the binding is still worth making.
    m_tree.InstallUdevRules(DriverPackage::kRulesFileName, package->RulesText());
    // A failed binding and an absent device look the same here, so either moves on to the next id.
    for (const char* id : kUpsHardwareIds) {
        if (UpdateDriver(id, package->driver)) return 1;
    }
    return 0;
}

bool HidInstaller::RulesAccepted(const std::vector<std::string>& rules) const {
    for (const std::string& rule : rules) {
        if (const auto refusal = RuleRefusal(rule)) {
            m_complaints << "Hidinst64: " << DriverPackage::kFileName << ": rule refused ("
                         << *refusal << "), nothing installed: " << rule << "\n";
            return false;
        }
    }
    return true;
}

bool HidInstaller::UpdateDriver(const std::string& hardwareId, const std::string& driver) const {
    const auto devices = m_tree.PresentHidDevices();
    if (!devices) return false;
    bool any = false;
    for (const std::string& device : *devices) {
        const auto texts = m_tree.HardwareIds(device);
        // An unreadable device is skipped here, whereas FindAndRemoveDevices stops at one.
        if (!texts || !MatchesHardwareId(*texts, hardwareId)) continue;
        // Stops at the first failure; nothing here undoes the bindings already made.
        if (!m_tree.BindDriver(device, driver)) return false;
        any = true;
    }
    return any;
}

int HidInstaller::FindAndRemoveDevices(const std::string& hardwareId) const {
    const auto devices = m_tree.PresentHidDevices();
    if (!devices) return 0;
    int result = 0;
    for (const std::string& device : *devices) {
        const auto texts = m_tree.HardwareIds(device);
        // A device whose description cannot be read ends the walk with what was found so far.
        if (!texts) return result;
        // The order matters: RemoveDevice runs for matching devices only, and a failure is noted
        // while the walk goes on.
        if (MatchesHardwareId(*texts, hardwareId) && !m_tree.RemoveDevice(device)) result = 1;
    }
    return result;
}

int HidInstaller::Uninstall() const {
    int result = 0;
    for (const char* id : kUpsHardwareIds) {
        // One id's failure does not keep the later ids from being tried.
        if (FindAndRemoveDevices(id) == 1) result = 1;
    }
    // Only a nudge for udev: the removal has already happened or failed.
    m_tree.TriggerHidDevices();
    return result;
}
