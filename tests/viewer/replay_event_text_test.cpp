#include "viewer/replay_event_text.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using viewer::ReplayEventText;

namespace {

TEST(ReplayEventText, KeepsTheNewestWholeLinesAndSaysHowManyWentBefore)
{
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        std::string text;
    };
    // A limit of 12 bytes: "aa" and "bbbb" with their CR LF fill 10 of them.
    const Case cases[] = {
        {"nothing", {}, ""},
        {"within the limit", {"aa", "bbbb"}, "aa\r\nbbbb\r\n"},
        {"exactly at the limit", {"aa", "bbbb", ""}, "aa\r\nbbbb\r\n\r\n"},
        {"the oldest goes", {"aa", "bbbb", "cc"}, "1 earlier line is not shown !\r\nbbbb\r\ncc\r\n"},
        {"as many as needed go", {"aa", "bb", "c", "dddddddd"}, "3 earlier lines are not shown !\r\ndddddddd\r\n"},
        // A long line is dropped only with everything before it, never while
        // a later short one stays.
        {"a long line, then short ones", {"a", "0123456789", "b", "c"},
         "2 earlier lines are not shown !\r\nb\r\nc\r\n"},
        {"a line beyond the limit stands alone", {"a", "b", "0123456789abcdef"},
         "2 earlier lines are not shown !\r\n0123456789abcdef\r\n"},
        {"and goes with the next line", {"0123456789abcdef", "z"}, "1 earlier line is not shown !\r\nz\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReplayEventText text(12);
        for (const std::string& line : c.lines)
            text.append(line);
        EXPECT_EQ(text.text(), c.text);
    }
}

// Many lines of every length through a small box: at every step it holds
// exactly the newest lines that fit, in file order, as a plain list of lines
// would; the space of dropped lines is given back as it goes.
TEST(ReplayEventText, AnyNumberOfLinesAgreesWithAPlainList)
{
    constexpr std::size_t kLimit = 100;
    ReplayEventText text(kLimit);
    std::deque<std::string> kept;
    std::size_t keptBytes = 0;
    std::uint64_t dropped = 0;
    for (int i = 0; i < 5000; ++i) {
        const std::string line = std::to_string(i) + std::string(static_cast<std::size_t>(i * 7919 % 60), '.');
        text.append(line);
        kept.push_back(line);
        keptBytes += line.size() + 2;
        while (keptBytes > kLimit && kept.size() > 1) {
            keptBytes -= kept.front().size() + 2;
            kept.pop_front();
            ++dropped;
        }
        std::string expected = dropped ? std::to_string(dropped) + " earlier lines are not shown !\r\n" : "";
        for (const std::string& k : kept)
            expected += k + "\r\n";
        ASSERT_EQ(text.text(), expected) << "after line " << i;
        ASSERT_EQ(text.droppedLines(), dropped);
    }

    text.clear();
    EXPECT_EQ(text.text(), "");
    EXPECT_EQ(text.droppedLines(), 0u);
    text.append("again");
    EXPECT_EQ(text.text(), "again\r\n");
}

}  // namespace
