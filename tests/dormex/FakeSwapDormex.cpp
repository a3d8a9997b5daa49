// The hibernation switch as built, but with swap calls that only change the fake system root
// named by VELUNDER_SYSROOT: for whole-program tests that must not touch the machine's swap.

#include "dormex/CleanStart.h"
#include "dormex/DormexCommand.h"
#include "platform/SysRoot.h"
#include "tests/platform/FakeSwapCalls.h"

int main(int argc, char** argv) {
    const std::string root = platform::SysRoot();
    if (root.empty()) return 99;  // never on the machine itself
    if (!dormex::CleanStart()) return dormex::kExitPrivilegeFailed;
    testenv::FakeSwapCalls calls(root);
    platform::SystemPowerInfo power(root, calls, [] { return std::nullopt; });
    return dormex::Run({argv, argv + argc}, power, dormex::PrintLine);
}
