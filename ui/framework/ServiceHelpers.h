#pragma once
// What the protection side of the system asks of the machine: whether the UPS service runs and
// whether the system may hibernate. Nothing is kept between calls.

inline constexpr const char* kUpsServiceName = "QEL UPS Service";

// True when the named service is running (platform::ServiceManager).
bool IsUpsServiceRunning(const char* serviceName);
// True when the system allows hibernation now (platform::PowerInfo).
bool IsHibernationAllowed();
