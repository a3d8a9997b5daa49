/*
 * Takes the events of one poll first, then prints presence, events, snapshot and data items in a
 * fixed order. The lines within each section follow the library's own tables, so an entry added
 * there is printed without a change here.
 */
#include "tools/upssim/PollPrinter.h"

#include <cstdio>
#include <optional>
#include <string>

#include "devgate/NutMapping.h"
#include "devgate/NutValue.h"

namespace upssim {

namespace {

// The prefix, eight digits and the terminator take 11 of the 16 bytes; a value of 16 gives
// 0x00000010.
std::string Hex(std::uint32_t bits) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", bits);
    return text;
}

std::string Shown(const std::optional<double>& value) {
    return value ? devgate::FormatNumber(*value) : "absent";
}

}  // namespace

void PrintPoll(CEventGenerator& generator, std::ostream& out) {
    CEvents events;
    generator.GetUPSEvents(events);
    CUPSData* snapshot = nullptr;
    generator.GetSnapshotHandle(&snapshot);

    out << "present: " << (generator.IsDevicePresent() ? "yes" : "no") << '\n';
    out << "events: " << (events.Bits() ? Hex(events.Bits()) : "none") << '\n';
    for (const auto& event : devgate::EventNames()) {
        if (events.HasEventTriggered(event.bit))
            out << "  " << event.name << ' ' << Hex(event.bit) << '\n';
    }
    out << "snapshot:\n";
    for (const auto& member : devgate::SnapshotMembers()) {
        // With no snapshot every member is still listed, as absent, so the set of lines stays the
        // same.
        out << "  " << member.name << ": "
            << Shown(snapshot ? snapshot->*member.member : std::nullopt) << '\n';
    }
    out << "data items:\n";
    for (const auto& item : devgate::DataItems()) {
        if (item.form == devgate::ItemForm::Trigger) continue;  // written only
        double value = 0;
        // A failed read shows as absent rather than as the 0 that value starts with.
        const bool read = generator.GetDataItem(item.key, &value) == RESULT_OK;
        out << "  " << item.name << ": " << Shown(read ? std::optional(value) : std::nullopt)
            << '\n';
    }
}

}  // namespace upssim
