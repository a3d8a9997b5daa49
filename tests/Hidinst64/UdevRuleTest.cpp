// Which udev rules a driver package may install: udev runs them as root.

#include <gtest/gtest.h>

#include "Hidinst64/UdevRule.h"

namespace {

// RuleRefusal gives nothing for a rule it accepts and otherwise a reason. Each accepted rule here,
// apart from the comment line, compares ATTRS{idVendor} with exactly fe31 and then sets at most a
// mode, a plain group name or the uaccess tag.
TEST(UdevRuleTest, OnlyRulesForTheUpsThatGrantNarrowAccessAreAccepted) {
    struct Case {
        const char* rule;
        bool accepted;
    };
    // Compared with 0660, the modes 0640 and 600 stay inside it, while 0664 adds reading for
    // everyone (4), 0666 reading and writing (6), and 4660 the set-user-id bit. The operator
    // counts as well: MODE takes = or := but not +=, and TAG takes += but not =. The vendor has to
    // be matched, not excluded (!=), and without a wildcard. ATTR in place of ATTRS looks at the
    // device alone and not at its parents, and is refused too.
    const Case cases[] = {
        {R"(SUBSYSTEM=="usb", ATTRS{idVendor}=="fe31", ATTRS{idProduct}=="000[0-2]", MODE="0660", GROUP="nut")",
         true},
        {R"(ATTRS{idVendor}=="fe31", TAG+="uaccess")", true},
        {R"(ACTION=="add",SUBSYSTEM=="hidraw",ATTRS{idVendor}=="fe31",MODE:="0640",GROUP:="nut")",
         true},
        {R"(ATTRS{idVendor}=="fe31", ENV{DEVTYPE}!="usb_interface", MODE="600")", true},
        {"# QEL UPS: a note", true},

        // Whatever it does, a rule for other devices is not the package's to install.
        {R"(SUBSYSTEM=="usb", MODE="0660")", false},
        {R"(ATTR{idVendor}=="fe31", MODE="0660")", false},
        {R"(ATTRS{idVendor}!="fe31", MODE="0660")", false},
        {R"(ATTRS{idVendor}=="fe31*", MODE="0660")", false},
        {R"(ATTRS{idVendor}=="046d", GROUP="nut")", false},
        // Programs.
        {R"(ATTRS{idVendor}=="fe31", RUN+="/bin/sh -c 'id > /tmp/x'")", false},
        {R"(ATTRS{idVendor}=="fe31", RUN{program}+="/bin/true")", false},
        {R"(ATTRS{idVendor}=="fe31", PROGRAM=="/bin/sh -c id")", false},
        {R"(ATTRS{idVendor}=="fe31", IMPORT{program}="/bin/true")", false},
        {R"(ATTRS{idVendor}=="fe31", ENV{SYSTEMD_WANTS}+="evil.service")", false},
        {R"(ATTRS{idVendor}=="fe31", ENV{SYSTEMD_WANTS}="evil.service")", false},
        // Ownership and wider modes.
        {R"(ATTRS{idVendor}=="fe31", OWNER="alice")", false},
        {R"(ATTRS{idVendor}=="fe31", MODE="0666")", false},
        {R"(ATTRS{idVendor}=="fe31", MODE="4660")", false},
        {R"(ATTRS{idVendor}=="fe31", MODE="0664")", false},
        {R"(ATTRS{idVendor}=="fe31", MODE="066a")", false},
        {R"(ATTRS{idVendor}=="fe31", MODE+="0660")", false},
        {R"(ATTRS{idVendor}=="fe31", GROUP="$attr{x}")", false},
        {R"(ATTRS{idVendor}=="fe31", GROUP="nut%c")", false},
        {R"(ATTRS{idVendor}=="fe31", TAG+="systemd")", false},
        {R"(ATTRS{idVendor}=="fe31", TAG="uaccess")", false},
        // Other assignments and the flow of the rules file.
        {R"(ATTRS{idVendor}=="fe31", SYMLINK+="sda")", false},
        {R"(ATTRS{idVendor}=="fe31", OPTIONS+="watch")", false},
        {R"(ATTRS{idVendor}=="fe31", GOTO="end")", false},
        {R"(ATTRS{idVendor}=="fe31", NAME="null")", false},
        // Lines that would read differently to udev than to this check.
        {"ATTRS{idVendor}==\"fe31\", MODE=\"0660\", \\", false},
        {"# a note that swallows the next line \\", false},
        {"ATTRS{idVendor}==\"fe31\", MODE=\"0660\"\nRUN+=\"/bin/sh\"", false},
        {R"(ATTRS{idVendor}=="fe31", GROUP="nut\", RUN+=\"/bin/sh")", false},
        {R"(ATTRS{idVendor}=="fe31" MODE="0660")", false},
        {R"(ATTRS{idVendor}=="fe31", mode="0666")", false},
        {R"(ATTRS{idVendor}=="fe31", MODE=0666)", false},
        {R"(ATTRS{idVendor}=="fe31", MODE="0660)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto refusal = RuleRefusal(c.rule);
        // The test is turned round because an accepted rule has no refusal; value_or gives the
        // message a text in that case.
        EXPECT_EQ(!refusal.has_value(), c.accepted) << c.rule << ": " << refusal.value_or("");
    }
}

}  // namespace
