#pragma once
// What the tests of the pages that edit the UPS's own settings share: a simulated UPS that offers
// every setting, the user's clicks and list choices, the UPS's variables as its file holds them,
// and the usage records a step left.

#include <QFile>
#include <QTest>
#include <fstream>
#include <sstream>

#include "SettingsPageStory.h"
#include "ui/controls/CQelCombo.h"
#include "ui/controls/CXPButton.h"
#include "ui/pages/CConfigure.h"

namespace uitest {

// The healthy UPS with its sensitivity, transfer points (and ranges) and outlet settings.
inline const std::string kSettingsUps = std::string(kHealthyUps) +
                                        "input.sensitivity: M\n"
                                        "input.transfer.low: 97\n"
                                        "input.transfer.low.min: 88\n"
                                        "input.transfer.low.max: 100\n"
                                        "input.transfer.high: 127\n"
                                        "input.transfer.high.min: 121\n"
                                        "input.transfer.high.max: 132\n"
                                        "outlet.1.setting: 5\n"
                                        "outlet.2.setting: 5\n"
                                        "outlet.3.setting: 5\n";

// Which of Defaults, Apply and Cancel are enabled.
struct SettingsButtons {
    bool operator==(const SettingsButtons&) const = default;
    bool defaults, apply, cancel;
};
inline void PrintTo(const SettingsButtons& b, std::ostream* out) {
    *out << "{defaults " << b.defaults << ", apply " << b.apply << ", cancel " << b.cancel << "}";
}

class UpsSettingsTest : public SettingsPageStory {
protected:
    void SetUp() override {
        SettingsPageStory::SetUp();
        WriteUps(kSettingsUps);
    }

    static SettingsButtons Enabled(const CConfigure& page) {
        return {page.DefaultsButton()->isEnabled(), page.ApplyButton()->isEnabled(),
                page.CancelButton()->isEnabled()};
    }

    // The UPS's variable as its file holds it now ("" when it is not there).
    std::string Variable(const std::string& name) const {
        std::ifstream in(m_system.DeviceFile());
        std::string value;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(name + ":", 0) == 0) {
                value = line.substr(name.size() + 1);
                value.erase(0, value.find_first_not_of(' '));
            }
        }
        return value;
    }
    // Changes one variable of the UPS from outside, as upssim set does.
    void SetVariable(const std::string& name, const std::string& value) {
        WriteUps(Without(DeviceText(), name) + name + ": " + value + "\n");
    }
    // A device file's text without the variable.
    static std::string Without(const std::string& device, const std::string& name) {
        std::istringstream in(device);
        std::string text;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind(name + ":", 0) != 0) text += line + "\n";
        }
        return text;
    }
    // Communication lost at one poll and made again at the next, the UPS then as its file says.
    void LoseAndFindUps() {
        const std::string device = DeviceText();
        WriteUps(device + "sim.link: unplugged\n");
        Tick();
        WriteUps(device);
        Tick();
    }

    // The usage file's length now; UsageSince gives what was recorded after it.
    qint64 UsageMark() const { return UsageFileBytes(m_system.UsageFile()).size(); }
    QByteArray UsageSince(qint64 mark) const {
        return UsageFileBytes(m_system.UsageFile()).mid(mark);
    }
    // Records of two data bytes, as kind, first and second byte.
    static QByteArray Records(std::initializer_list<std::array<std::uint8_t, 3>> records) {
        QByteArray bytes;
        for (const auto& r : records) {
            for (std::uint8_t b : r) bytes.append(static_cast<char>(b));
        }
        return bytes;
    }

private:
    std::string DeviceText() const {
        std::ifstream in(m_system.DeviceFile());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace uitest
