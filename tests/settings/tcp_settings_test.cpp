/*
 * These tests check how the TCP keys of the [Ravo-Derevu1] section are loaded into a TcpSettings.
 * The fixture writes a fresh ini file for each case and loads it into one shared TcpSettings. They
 * cover a missing section, key spellings and spacing as the setup window writes them, how port
 * text is turned into a number, and a value that does not fit its field. For a value that does not
 * fit, the test expects reading to stop at that key, so every key after it keeps the value it had
 * before the load.
 */
#include "settings/tcp_settings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "settings/settings_fixtures.h"
#include "support/temp_folder.h"

namespace {

using settings::LoadTcpSettings;
using settings::TcpSettings;
using settingstest::crlf;
using testsupport::writeFile;

class TcpSettingsTest : public ::testing::Test {
protected:
    testsupport::TempFolder dir;
    TcpSettings tcp;
    // Each call rewrites the file with only the given key lines under the section header, so one
    // loop case never sees the keys of the case before it.
    void putSection(const std::vector<std::string>& keys)
    {
        std::vector<std::string> lines{"[Ravo-Derevu1]"};
        lines.insert(lines.end(), keys.begin(), keys.end());
        writeFile(dir / "Ravo-Derevu1.ini", crlf(lines));
    }
    // The load writes into the same tcp member every time, so any field it does not reach keeps
    // the value left by an earlier load or set by the test.
    void load() { LoadTcpSettings(dir.path(), tcp); }
};

TEST_F(TcpSettingsTest, NoSectionGivesZerosAndNoAddress)
{
    writeFile(dir / "Ravo-Derevu1.ini", crlf({"[RAVO-LOGGER Version 3.16_1]", "COM=1"}));
    tcp.TcpPort = 7;  // a missing key reads as 0 and is stored
    load();
    EXPECT_EQ(tcp.TcpIpAddress, "");
    EXPECT_EQ(tcp.TcpPort, 0);
    EXPECT_EQ(tcp.TcpAutoConnect, 0);
    EXPECT_EQ(tcp.TcpRefreshRate, 0);
}

TEST_F(TcpSettingsTest, KeysAsTheSetupWindowWritesThem)
{
    // Names here differ in case from the ones other tests use (IPPort against IPport) and most
    // values have a space after "=". The test expects both to be read.
    putSection({"IPAdr=192.168.1.20", "IPPort= 502", "REGBase= 62300", "REGNumber= 123", "IPAutoC= 1",
                "IpenaTRS= 1", "Ippolar=1", "Ipsysstat= 1", "Ipparameter=-1", "Sendbase= 65410", "REGView= 1",
                "IPRefresh= 2"});
    load();
    EXPECT_EQ(tcp.TcpIpAddress, "192.168.1.20");
    EXPECT_EQ(tcp.TcpPort, 502);
    EXPECT_EQ(tcp.TcpRegBase, 62300);
    EXPECT_EQ(tcp.TcpRegCount, 123);
    EXPECT_EQ(tcp.TcpAutoConnect, 1);
    EXPECT_EQ(tcp.TcpLinearEnabled, 1);
    EXPECT_EQ(tcp.TcpPolarEnabled, 1);
    EXPECT_EQ(tcp.TcpSysStatEnabled, 1);
    EXPECT_EQ(tcp.TcpParameterEnabled, -1);
    EXPECT_EQ(tcp.TcpManualStart, 65410);
    EXPECT_EQ(tcp.TcpRegView, 1);
    EXPECT_EQ(tcp.TcpRefreshRate, 2);
}

TEST_F(TcpSettingsTest, PortValues)
{
    struct Case {
        std::string text;
        int port;
    };
    // Per these cases, a fraction rounds half to even: 502.5 gives 502 and 503.5 gives 504. Hex
    // text is accepted: &H1F6 is 1*256 + 15*16 + 6 = 502. Text that is no number gives 0.
    for (const Case& c : {Case{"502", 502}, Case{"50000", 50000}, Case{"65535", 65535}, Case{"502.5", 502},
                         Case{"503.5", 504}, Case{"&H1F6", 502}, Case{"x", 0}}) {
        SCOPED_TRACE(c.text);
        putSection({"IPport=" + c.text});
        load();
        EXPECT_EQ(tcp.TcpPort, c.port);
    }
}

TEST_F(TcpSettingsTest, NumberThatDoesNotFitEndsReadingAtItsKey)
{
    struct Case {
        std::vector<std::string> keys;
        std::int32_t regBase;   // REGBase, read early; 99 when never reached
        std::uint8_t refresh;   // IPRefresh, read last; 99 when never reached
    };
    // Every out-of-range value stops the load: 70000 and -1 for the port, 2^31 for REGBase, 256
    // for IPAutoC, 32768 for IPpolar. A fraction for IPRefresh is rounded before the range check,
    // so -0.6 becomes -1 and fails, while -0.4 becomes 0 and 255.4 becomes 255, and both fit.
    const Case cases[] = {
        {{"IPport=70000", "REGBase=1000", "IPRefresh=1"}, 99, 99},
        {{"IPport=-1", "REGBase=1000", "IPRefresh=1"}, 99, 99},
        {{"REGBase=2147483648", "IPRefresh=1"}, 99, 99},
        {{"REGBase=1000", "IPAutoC=256", "IPRefresh=1"}, 1000, 99},
        {{"REGBase=1000", "IPpolar=32768", "IPRefresh=1"}, 1000, 99},
        {{"REGBase=1000", "IPRefresh=-0.6"}, 1000, 99},
        {{"REGBase=1000", "IPRefresh=255.4"}, 1000, 255},
        {{"REGBase=-2147483648", "IPRefresh=-0.4"}, std::numeric_limits<std::int32_t>::min(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys.front() + " " + c.keys.back());
        std::vector<std::string> keys{"IPAdr=host"};
        keys.insert(keys.end(), c.keys.begin(), c.keys.end());
        putSection(keys);
        // The reset is needed because the fixture's tcp outlives the loop; the 99 markers then
        // show whether load reached a key.
        tcp = TcpSettings{};
        tcp.TcpRegBase = 99;
        tcp.TcpRefreshRate = 99;
        load();
        // IPAdr comes before the failing key in every case, so it is always loaded.
        EXPECT_EQ(tcp.TcpIpAddress, "host");
        EXPECT_EQ(tcp.TcpRegBase, c.regBase);
        EXPECT_EQ(tcp.TcpRefreshRate, c.refresh);
    }
}

// The keys after IPport are never reached, so they keep the fixture's fresh TcpSettings values,
// which the test expects to be 0.
TEST_F(TcpSettingsTest, PortOverflowLeavesEveryLaterValueAsItWas)
{
    putSection({"IPAdr=10.0.0.1", "IPport=70000", "REGBase=100", "REGNumber=10", "IPAutoC=1", "REGView=1"});
    load();
    EXPECT_EQ(tcp.TcpIpAddress, "10.0.0.1");
    EXPECT_EQ(tcp.TcpPort, 0);
    EXPECT_EQ(tcp.TcpRegBase, 0);
    EXPECT_EQ(tcp.TcpRegCount, 0);
    EXPECT_EQ(tcp.TcpAutoConnect, 0);
    EXPECT_EQ(tcp.TcpRegView, 0);
}

}  // namespace
