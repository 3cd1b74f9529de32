// Outside input in messages: a port name is shown as it is when printable, and can forge no line.
#include "common/quoted_text.h"

#include <gtest/gtest.h>

namespace pellidor {
namespace {

TEST(ShownName, KeepsPrintableNamesAndEscapesEverythingElse)
{
    struct Case {
        QString name;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"COM12", "COM12"},
        {R"(\\.\COM10)", R"(\\.\COM10)"},
        {"/dev/serial/by-id/usb-KELTOR_Tallyboard_Ünï-if02", "/dev/serial/by-id/usb-KELTOR_Tallyboard_Ünï-if02"},
        {"/dev/pts/9\nApp2 is running. Operation success!", R"(/dev/pts/9\x0aApp2 is running. Operation success!)"},
        {"a\rb\x1b[31mc\x7f", R"(a\x0db\x1b[31mc\x7f)"},
        {QString("x") + QChar(0x202E) + "txt.exe", R"(x\u202etxt.exe)"},
        {QString(300, 'p'), QString(kNameLength, 'p') + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(shownName(c.name), c.shown);
        EXPECT_FALSE(shownName(c.name).contains('\n'));
    }
}

}  // namespace
}  // namespace pellidor
