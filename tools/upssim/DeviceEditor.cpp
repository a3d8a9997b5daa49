/*
 * Turns each user request into one change of the device file. The two checks only look names and
 * values up among the variables the simulation knows and touch no file, so callers run them before
 * the setters, which check nothing themselves. Each change is a small function handed to Edit,
 * which runs it through the store and returns a text that is empty on success.
 */
#include "tools/upssim/DeviceEditor.h"

#include "devgate/DeviceFileStore.h"
#include "devgate/SimDevice.h"

namespace upssim {

namespace {

std::string Edit(const std::string& path, const std::function<void(devgate::DeviceFile&)>& change) {
    devgate::DeviceFile result;
    devgate::FileSignature signature;
    std::string error;
    const auto status = devgate::DeviceFileStore(path).Update(&devgate::BuiltInUps(), change,
                                                              &result, &signature, &error);
    return status == devgate::FileStatus::Ok ? std::string() : error;
}

std::string Unknown(const std::string& name) {
    return "unknown variable \"" + name + "\" (upssim --help lists the known ones)";
}

}  // namespace

std::string CheckAssignments(const std::vector<Assignment>& assignments) {
    // The first bad pair ends the check, so a request with several mistakes reports just one of
    // them.
    for (const auto& [name, value] : assignments) {
        const devgate::VariableDef* def = devgate::FindSimKnownVariable(name);
        if (!def) return Unknown(name);
        std::string why;
        if (!devgate::Accepts(*def, value, &why)) return why;
    }
    return {};
}

std::string CheckNames(const std::vector<std::string>& names) {
    for (const auto& name : names) {
        if (!devgate::FindSimKnownVariable(name)) return Unknown(name);
    }
    return {};
}

std::string SetVariables(const std::string& path, const std::vector<Assignment>& assignments) {
    // The whole loop runs inside one update, so several variables land in a single change of the
    // file.
    return Edit(path, [&](devgate::DeviceFile& file) {
        for (const auto& [name, value] : assignments) file.Set(name, value);
    });
}

std::string UnsetVariables(const std::string& path, const std::vector<std::string>& names) {
    return Edit(path, [&](devgate::DeviceFile& file) {
        for (const auto& name : names) file.Unset(name);
    });
}

std::string Unplug(const std::string& path) {
    return Edit(
        path, [](devgate::DeviceFile& file) { file.Set(devgate::kSimLinkVariable, "unplugged"); });
}

std::string Plug(const std::string& path) {
    // Plugged in is the absence of the link variable, not a value of its own, so this removes what
    // Unplug set.
    return Edit(path, [](devgate::DeviceFile& file) { file.Unset(devgate::kSimLinkVariable); });
}

std::string CreateIfMissing(const std::string& path) {
    return Edit(path, [](devgate::DeviceFile&) {});
}

}  // namespace upssim
