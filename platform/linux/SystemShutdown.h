#pragma once
// Whether the machine is on its way down: systemd says so (its SystemState is "stopping") from
// the moment a power-off or reboot is queued. False where systemd cannot be asked.

namespace platform {

bool IsSystemGoingDown();

}  // namespace platform
