/*
 * Checks DeviceNameFromListText against a table of texts as adb's device list might print them,
 * each with the serial it should yield. The cases expect the serial from the last line written as
 * serial, one TAB, then exactly "device", with LF or CR LF endings. A blank in place of the TAB,
 * more text after the state, another letter case, an empty serial or a leading blank leaves the
 * line uncounted. Header, daemon and error lines name no device.
 */
#include "sync/transfer/DeviceListParser.h"

#include <gtest/gtest.h>

using drovetta::DeviceNameFromListText;

TEST(DeviceListParser, NameOfTheLastDeviceLine)
{
    struct Case {
        const char* what;
        const char* output;
        // The serial expected, or "" when no line counts as an authorized device.
        const char* name;
    };
    // In "two devices: the last", BBB222 wins over AAA111 as the later line, while "authorized
    // before an unauthorized one" yields AAA, since a later line that does not count never clears
    // an earlier match.
    const Case cases[] = {
        {"header only", "List of devices attached\n\n", ""},
        {"nothing at all", "", ""},
        {"one device", "List of devices attached\nR58M123ABC\tdevice\n\n", "R58M123ABC"},
        {"CR LF lines", "List of devices attached\r\nR58M123ABC\tdevice\r\n\r\n", "R58M123ABC"},
        {"two devices: the last", "List of devices attached\nAAA111\tdevice\nBBB222\tdevice\n\n", "BBB222"},
        {"unauthorized", "List of devices attached\nR58M123ABC\tunauthorized\n\n", ""},
        {"offline", "List of devices attached\nR58M123ABC\toffline\n\n", ""},
        {"authorized before an unauthorized one", "List of devices attached\nAAA\tdevice\nBBB\tunauthorized\n", "AAA"},
        {"line starting with device", "List of devices attached\ndevice\tdevice\n", ""},
        {"error serial", "List of devices attached\nError: protocol fault\tdevice\n", "Error: protocol fault"},
        {"the header itself never counts", "List of devices attached device\n", ""},
        {"case matters", "List of devices attached\nXYZ\tDEVICE\n", ""},
        {"no permissions on Linux",
         "List of devices attached\n0123456789ABCDEF\tno permissions (user in plugdev group; are your udev rules "
         "wrong?); see [http://developer.android.com/tools/device.html]\n\n",
         ""},
        {"a serial holding the word", "List of devices attached\nmydevice01\tdevice\n", "mydevice01"},
        {"a network serial", "List of devices attached\n127.0.0.1:5555\tdevice\n", "127.0.0.1:5555"},
        // Texts that are no device line, however much they speak of devices.
        {"no devices error", "adb: error: failed to get feature set: no devices/emulators found\n", ""},
        {"error after a device", "List of devices attached\nAAA\tdevice\nerror: no devices found\n", "AAA"},
        {"daemon notes", "* daemon not running; starting now at tcp:5037\n* daemon started successfully\n", ""},
        {"blank in place of the TAB", "List of devices attached\nR58M123ABC device\n", ""},
        {"more after the state", "List of devices attached\nR58M123ABC\tdevice usb:1-1\n", ""},
        {"state word plural", "List of devices attached\nR58M123ABC\tdevices\n", ""},
        {"no serial", "List of devices attached\n\tdevice\n", ""},
        {"two TABs", "List of devices attached\nR58\t\tdevice\n", ""},
        {"blank in front", "List of devices attached\n error: cannot connect\tdevice\n", ""},
    };
    for (const Case& c : cases) {
        // Streaming c.what names the failing case in the report, as the table runs in one test.
        EXPECT_EQ(DeviceNameFromListText(c.output), c.name) << c.what;
    }
}
