// Values that would break a settings line: both writers keep one line per key.

#include "settings/ini_file.h"
#include "settings/load_settings.h"
#include "settings/rd_wr_config.h"

#include <gtest/gtest.h>

#include <string>

#include "settings/settings_fixtures.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;
using settingstest::crlf;
using testsupport::readFile;
using testsupport::writeFile;

// Each case pairs what an operator types with the value the file must hold after the write, where
// every CR, LF and NUL is removed so nothing of the value can start a line of its own.
struct Case {
    std::string typed;
    std::string stored;
};

// The NUL case needs the s suffix: without it the literal would end at the NUL and the case would
// only test "Ship".
const Case kCases[] = {
    {"Ship\r\nPASSWORD=x", "ShipPASSWORD=x"},
    {"Ship\nPASSWORD=x", "ShipPASSWORD=x"},
    {"Ship\rPASSWORD=x", "ShipPASSWORD=x"},
    {"Ship\0PASSWORD=x"s, "ShipPASSWORD=x"},
    {"\r\n", ""},
    {"Main Engine 2", "Main Engine 2"},
};

TEST(SingleLine, WriteCfgKeepsOneLinePerKey)
{
    for (const Case& c : kCases) {
        testsupport::TempFolder dir;
        const std::string header = settings::kConfigHeader;
        // The key being written sits between the header and PASSWORD, so a broken line would show
        // up as an extra key in the middle of the file.
        writeFile(dir / settings::kConfigFileName, crlf({header, "INSTALLATION=Old", "PASSWORD=p"}));
        settings::RdWrConfig cfg(dir.path());
        ASSERT_EQ(cfg.WriteCfg(settings::kConfigFileName, "INSTALLATION", c.typed), settings::CfgWrite::Written);
        EXPECT_EQ(readFile(dir / settings::kConfigFileName),
                  crlf({header, "INSTALLATION=" + c.stored, "PASSWORD=p"}));
        // Reading PASSWORD back as "p" shows that the injected "PASSWORD=x" did not become a key
        // of its own. In the "\r\n" case the stored value is empty, but the key line
        // "INSTALLATION=" is still written.
        EXPECT_EQ(cfg.ReadCfg(settings::kConfigFileName, "PASSWORD"), "p");
    }
}

TEST(SingleLine, WriteIniKeepsOneLinePerKey)
{
    for (const Case& c : kCases) {
        testsupport::TempFolder dir;
        writeFile(dir / "Ravo-Derevu1.ini", "[Ravo-Derevu1]\r\nIPAdr=1.2.3.4\r\nIPport=502\r\n");
        ASSERT_TRUE(settings::WriteIni(dir.path(), "IPAdr", c.typed));
        // The whole file is compared byte for byte, so the section line, the other key and the
        // CRLF endings must come through unchanged.
        EXPECT_EQ(readFile(dir / "Ravo-Derevu1.ini"), "[Ravo-Derevu1]\r\nIPAdr=" + c.stored + "\r\nIPport=502\r\n");
    }
}

}  // namespace
