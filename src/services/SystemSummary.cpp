/*
 * Builds a key/value summary of the machine from files under a root folder and from uname(2): the
 * os-release name with the kernel, a system type derived from the DMI chassis type, and a platform
 * role that also looks for a battery. Entries gathers the four pairs, Format renders them as one
 * marked-up line, and Text chains the two. The helpers hold no state. Every file read goes through
 * ReadSmallFile, so a missing or unreadable file just yields an empty or default value.
 */
#include "services/SystemSummary.h"

#include "services/Version.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/utsname.h>

namespace {
// Empty on any open failure, and at most the first 64 KiB, so callers cannot tell a missing file
// from an empty one.
QByteArray ReadSmallFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

/// The value of one os-release assignment: quotes removed, shell escapes undone.
std::string UnquoteOsReleaseValue(const QByteArray& raw) {
    // Trimmed first so surrounding blanks don't hide the quotes. Only a matching pair is removed:
    // a double-quoted A \"b\" becomes A "b", a single-quoted value loses its quotes with
    // backslashes untouched, and a value opening with a quote it never closes stays as it is.
    QByteArray v = raw.trimmed();
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        const bool doubleQuoted = v.front() == '"';
        v = v.mid(1, v.size() - 2);
        if (doubleQuoted) {
            QByteArray out;
            for (qsizetype i = 0; i < v.size(); ++i) {
                // A backslash drops itself and keeps the next byte literally; a lone trailing
                // backslash is kept, because i + 1 < size fails for it.
                if (v[i] == '\\' && i + 1 < v.size())
                    ++i;
                out += v[i];
            }
            v = out;
        }
    }
    return v.toStdString();
}

std::string PrettyName(const std::string& root) {
    // The /etc file wins over the /usr/lib one: the first file holding a PRETTY_NAME line decides,
    // and a file without one falls through to the next.
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        const QByteArray text = ReadSmallFile(root + path);
        // mid(12) skips the 12 characters of PRETTY_NAME= itself.
        for (const QByteArray& line : text.split('\n'))
            if (line.startsWith("PRETTY_NAME="))
                return UnquoteOsReleaseValue(line.mid(12));
    }
    return {};
}

int ChassisType(const std::string& root) {
    bool ok = false;
    // 0 when the file is missing or not a number, which PcSystemTypeFromChassis then maps to
    // Unspecified.
    const int type = ReadSmallFile(root + "/sys/class/dmi/id/chassis_type").trimmed().toInt(&ok);
    return ok ? type : 0;
}

bool HasBattery(const std::string& root) {
    const QDir supplies(QString::fromStdString(root + "/sys/class/power_supply"));
    // Any supply whose type file reads Battery counts. A missing folder gives an empty list and so
    // false.
    const QStringList names = supplies.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QByteArray type =
            ReadSmallFile(supplies.filePath(name + QStringLiteral("/type")).toStdString());
        if (type.trimmed() == "Battery")
            return true;
    }
    return false;
}
} // namespace

std::string CSystemSummary::OsVersion(const std::string& root) {
    std::string name = PrettyName(root);
    // uname describes the running kernel, not root, so a test with its own root still gets the
    // real kernel text. When only one of the two parts is known, that part stands alone.
    struct utsname uts {};
    if (::uname(&uts) == 0) {
        const std::string kernel = std::string(uts.sysname) + " " + uts.release + " " + uts.machine;
        name = name.empty() ? kernel : name + " / " + kernel;
    }
    return name.empty() ? std::string("Unknown Linux Version") : name;
}

// Only codes 0, 1, 2, 4 and 6 come out of this mapping, so Workstation, SOHO Server, Performance
// Server and Maximum are never derived from a chassis.
int CSystemSummary::PcSystemTypeFromChassis(int chassis) {
    enum { Unspecified = 0, Desktop = 1, Mobile = 2, EnterpriseServer = 4, AppliancePc = 6 };
    switch (chassis) {
    case 3:  // Desktop
    case 4:  // Low Profile Desktop
    case 5:  // Pizza Box
    case 6:  // Mini Tower
    case 7:  // Tower
    case 13: // All in One
    case 15: // Space-saving
    case 16: // Lunch Box
    case 35: // Mini PC
    case 36: // Stick PC
        return Desktop;
    case 8:  // Portable
    case 9:  // Laptop
    case 10: // Notebook
    case 11: // Hand Held
    case 12: // Docking Station
    case 14: // Sub Notebook
    case 30: // Tablet
    case 31: // Convertible
    case 32: // Detachable
        return Mobile;
    case 17: // Main Server Chassis
    case 22: // RAID Chassis
    case 23: // Rack Mount Chassis
    case 25: // Multi-system chassis
    case 28: // Blade
    case 29: // Blade Enclosure
        return EnterpriseServer;
    case 24: // Sealed-case PC
    case 26: // Compact PCI
    case 27: // AdvancedTCA
    case 33: // IoT Gateway
    case 34: // Embedded PC
        return AppliancePc;
    default: // Other, Unknown, expansion and peripheral chassis
        return Unspecified;
    }
}

const char* CSystemSummary::PcSystemTypeName(int systemType) {
    static const char* const names[] = {"Unspecified",
                                        "Desktop",
                                        "Mobile",
                                        "Workstation",
                                        "Enterprise Server",
                                        "SOHO Server",
                                        "Appliance PC",
                                        "Performance Server",
                                        "Maximum"};
    // The range check keeps out-of-range codes from indexing past the nine names, so 9 or -1
    // yields Unspecified.
    return systemType >= 0 && systemType <= 8 ? names[systemType] : names[0];
}

std::string CSystemSummary::PlatformRole(int chassisType, bool hasBattery) {
    // Checked before the mapping, since both of these chassis map to Mobile there.
    if (chassisType == 30 || chassisType == 32) // Tablet, Detachable
        return "Slate";
    const int type = PcSystemTypeFromChassis(chassisType);
    // A battery only changes the Unspecified case: chassis 2 with a battery gives Mobile, while
    // chassis 7 with a battery stays Desktop.
    if (type == 0 && hasBattery)
        return PcSystemTypeName(2);
    return PcSystemTypeName(type);
}

std::vector<CSystemSummary::Entry> CSystemSummary::Entries(const std::string& root) {
    // Read once and used for both PCSystemType and PlatformRole, so the two entries always agree.
    const int chassis = ChassisType(root);
    return {
        {"SoftwareVersion", VersionText()},
        {"OSVersion", OsVersion(root)},
        {"PCSystemType", PcSystemTypeName(PcSystemTypeFromChassis(chassis))},
        {"PlatformRole", PlatformRole(chassis, HasBattery(root))},
    };
}

std::string CSystemSummary::Format(const std::vector<Entry>& entries) {
    std::string text;
    for (const Entry& entry : entries) {
        // The separator goes before every entry but the first, so there is no trailing comma, and
        // an empty list gives an empty string.
        if (!text.empty())
            text += ", ";
        text += "<b><font color='red'>" + entry.first + "</font></b>=\"" + entry.second + "\"";
    }
    return text;
}

std::string CSystemSummary::Text(const std::string& root) {
    return Format(Entries(root));
}
