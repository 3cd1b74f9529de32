// How pellidor-cli ports shows the port list.
#include "cli/port_listing.h"

#include <gtest/gtest.h>

namespace pellidor::cli {
namespace {

// A line is the port's name, a tab and its description, with the tab kept when the description is
// empty, as for ttyS0. With two probe ports, only the first gets [probe].
TEST(DescribePorts, ListsEveryPortAndMarksTheOneTheProbeQueryWouldTake)
{
    struct Case {
        const char* name;
        QList<SerialPortEntry> ports;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"none", {}, "No serial ports found.\n"},
        {"no probe", {{"ttyS0", ""}, {"ttyUSB0", "FT232R USB UART"}}, "ttyS0\t\nttyUSB0\tFT232R USB UART\n"},
        {"the first probe port only",
         {{"ttyS0", ""}, {"ttyACM0", kProbePortDescription}, {"ttyACM1", kProbePortDescription}},
         "ttyS0\t\nttyACM0\tKELTOR Class Application/User UART\t[probe]\nttyACM1\tKELTOR Class Application/User UART\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As std::string, a mismatch is printed by gtest as readable text.
        EXPECT_EQ(describePorts(c.ports).toStdString(), c.shown.toStdString());
    }
}

// The two marks are independent: ttyACM0 keeps [probe] although another port is used. The choice
// is looked up by name among the listed ports, and one that is not there, such as /dev/pts/4, gets
// a line of its own at the end, so the port in use is shown either way.
TEST(DescribePorts, MarksThePortChosenForTheRunOrKeptInTheSettings)
{
    const QList<SerialPortEntry> ports{{"ttyACM0", kProbePortDescription}, {"ttyUSB0", "FT232R USB UART"}};
    struct Case {
        const char* name;
        PortChoice choice;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"a listed port from the settings", {"ttyUSB0", PortSource::Settings},
         "ttyACM0\tKELTOR Class Application/User UART\t[probe]\nttyUSB0\tFT232R USB UART\t[used, from Pellidor.ini]\n"},
        {"a port the system does not list, from PELLIDOR_PORT", {"/dev/pts/4", PortSource::Environment},
         "ttyACM0\tKELTOR Class Application/User UART\t[probe]\nttyUSB0\tFT232R USB UART\n"
         "/dev/pts/4\t(not listed by the system)\t[used, from PELLIDOR_PORT]\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describePorts(ports, c.choice).toStdString(), c.shown.toStdString());
    }
}

}  // namespace
}  // namespace pellidor::cli
