#pragma once
// The system summary written with the program-start event: named entries ("SoftwareVersion",
// "OSVersion", "PCSystemType", "PlatformRole") read from /etc/os-release, uname(2) and
// /sys/class/dmi/id, each shown as <b><font color='red'>NAME</font></b>="VALUE" and joined with
// ", ". Safe from any thread.

#include <string>
#include <utility>
#include <vector>

class CSystemSummary {
public:
    using Entry = std::pair<std::string, std::string>;

    /// The entries of this machine. `root` prefixes every file read ("" for the real system;
    /// a test passes a folder holding etc/os-release and sys/...).
    static std::vector<Entry> Entries(const std::string& root = "");
    /// The formatted summary of this machine.
    static std::string Text(const std::string& root = "");
    /// Formats entries: "<b><font color='red'>" + name + "</font></b>=\"" + value + "\"",
    /// joined with ", ".
    static std::string Format(const std::vector<Entry>& entries);

    /// PRETTY_NAME of os-release and the kernel, e.g.
    /// "Debian GNU/Linux 12 (bookworm) / Linux 6.1.0-18-amd64 x86_64".
    static std::string OsVersion(const std::string& root = "");
    /// The system type 0..8 ("Unspecified" .. "Maximum") for an SMBIOS chassis type
    /// (/sys/class/dmi/id/chassis_type); unknown chassis types give 0.
    static int PcSystemTypeFromChassis(int chassisType);
    /// The name of a system type 0..8; "Unspecified" outside that range.
    static const char* PcSystemTypeName(int systemType);
    /// The platform role: the system type's name, "Slate" for tablets and detachables, and
    /// "Mobile" for an unspecified chassis that runs on a battery.
    static std::string PlatformRole(int chassisType, bool hasBattery);
};
