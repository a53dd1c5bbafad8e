// System summary: the entry format, and the entries of a fake machine whose os-release and
// sysfs files live under a temporary root.

#include "services/SystemSummary.h"

#include "services/EventLog.h"

#include "TestHome.h"

#include <gtest/gtest.h>

namespace {
// Each name is wrapped in bold red font tags and each value in double quotes. Entries are joined
// with ", ", and an empty list gives an empty string.
TEST(SystemSummary, FormatsNamedEntriesJoinedWithCommas) {
    EXPECT_EQ(CSystemSummary::Format({{"SoftwareVersion", "7.12"}, {"PCSystemType", "Desktop"}}),
              "<b><font color='red'>SoftwareVersion</font></b>=\"7.12\", "
              "<b><font color='red'>PCSystemType</font></b>=\"Desktop\"");
    EXPECT_EQ(CSystemSummary::Format({}), "");
}

// The fake root has os-release, a chassis type of 10 and a power supply of type Battery.
// PRETTY_NAME's escaped quotes come back as plain quotes. The kernel release depends on the
// machine, so OSVersion is only checked as a prefix, using `rfind(..., 0) == 0`.
TEST(SystemSummary, EntriesOfAFakeLaptop) {
    CTempDir root;
    WriteWholeFile(root.Path() + "/etc/os-release",
                   "NAME=\"Debian GNU/Linux\"\n"
                   "PRETTY_NAME=\"Debian GNU/Linux 12 \\\"bookworm\\\"\"\n"
                   "ID=debian\n");
    WriteWholeFile(root.Path() + "/sys/class/dmi/id/chassis_type", "10\n");
    WriteWholeFile(root.Path() + "/sys/class/power_supply/BAT0/type", "Battery\n");

    const auto entries = CSystemSummary::Entries(root.Path());
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0], (CSystemSummary::Entry{"SoftwareVersion", "7.12"}));
    EXPECT_EQ(entries[1].first, "OSVersion");
    EXPECT_EQ(entries[1].second.rfind("Debian GNU/Linux 12 \"bookworm\" / Linux ", 0), 0u)
        << entries[1].second;
    EXPECT_EQ(entries[2], (CSystemSummary::Entry{"PCSystemType", "Mobile"}));
    EXPECT_EQ(entries[3], (CSystemSummary::Entry{"PlatformRole", "Mobile"}));
}

// With no files under the root, OSVersion starts with the kernel part alone, and both the system
// type and the role are "Unspecified".
TEST(SystemSummary, MissingFilesGiveUnspecifiedAndTheKernel) {
    CTempDir root;
    const auto entries = CSystemSummary::Entries(root.Path());
    EXPECT_EQ(entries[1].second.rfind("Linux ", 0), 0u) << entries[1].second;
    EXPECT_EQ(entries[2].second, "Unspecified");
    EXPECT_EQ(entries[3].second, "Unspecified");
}

// The system type depends only on the chassis number; the role also depends on the battery. For
// example, chassis 2 with a battery gives type "Unspecified" but role "Mobile", and chassis 30
// with a battery gives "Mobile" but "Slate".
TEST(SystemSummary, ChassisTypesMapOntoSystemTypesAndRoles) {
    struct Case {
        int chassis;
        bool battery;
        const char* type;
        const char* role;
    };
    const Case cases[] = {
        {3, false, "Desktop", "Desktop"},
        {7, false, "Desktop", "Desktop"},
        {9, true, "Mobile", "Mobile"},
        {30, true, "Mobile", "Slate"},
        {17, false, "Enterprise Server", "Enterprise Server"},
        {23, false, "Enterprise Server", "Enterprise Server"},
        {34, false, "Appliance PC", "Appliance PC"},
        {1, false, "Unspecified", "Unspecified"},
        {2, true, "Unspecified", "Mobile"},
        {99, false, "Unspecified", "Unspecified"},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(
            CSystemSummary::PcSystemTypeName(CSystemSummary::PcSystemTypeFromChassis(c.chassis)),
            c.type)
            << c.chassis;
        EXPECT_EQ(CSystemSummary::PlatformRole(c.chassis, c.battery), c.role) << c.chassis;
    }
    // Raw type values are named directly: 8 gives "Maximum", and 9 falls back to "Unspecified".
    EXPECT_STREQ(CSystemSummary::PcSystemTypeName(8), "Maximum");
    EXPECT_STREQ(CSystemSummary::PcSystemTypeName(9), "Unspecified");
}

// The start message is "Program start -" followed by the summary text, which begins with
// SoftwareVersion and then OSVersion.
TEST(SystemSummary, ProgramStartMessageCarriesTheSummary) {
    EXPECT_EQ(CEventLog::ProgramStartMessage(), "Program start -" + CSystemSummary::Text());
    EXPECT_EQ(
        CSystemSummary::Text().rfind("<b><font color='red'>SoftwareVersion</font></b>=\"7.12\", "
                                     "<b><font color='red'>OSVersion</font></b>=\"",
                                     0),
        0u);
}
} // namespace
