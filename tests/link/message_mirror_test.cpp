/*
 * Checks MessageMirror's text buffer: append adds a telegram unchanged and returns Appended,
 * unless the text would then exceed 60000 characters, in which case the whole buffer is emptied
 * and Emptied is returned. The caret stays at the end of the text in every case, and clear resets
 * both text and caret.
 */
#include "link/message_mirror.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using evalink::MessageMirror;

TEST(MessageMirror, EmptiedOnlyWhenATelegramTakesItPastSixtyThousand)
{
    struct Case {
        std::size_t before;  // characters already held
        std::size_t added;
        bool emptied;
    };
    const Case cases[] = {
        {59990, 10, false},  // exactly 60000 stays
        {59990, 11, true},
        {0, 60001, true},
        {0, 60000, false},
    };
    for (const Case& c : cases) {
        MessageMirror m;
        if (c.before > 0) {
            ASSERT_EQ(m.append(std::string(c.before, 'a')), MessageMirror::Change::Appended);
        }
        const auto change = m.append(std::string(c.added, 'b'));
        EXPECT_EQ(change == MessageMirror::Change::Emptied, c.emptied) << c.before << "+" << c.added;
        // Emptying drops the new telegram as well: 59990 + 11 leaves 0 characters, not 11.
        EXPECT_EQ(m.text().size(), c.emptied ? 0 : c.before + c.added);
        EXPECT_EQ(m.caret(), m.text().size());
    }
}

TEST(MessageMirror, KeepsTelegramsAsReceived)
{
    MessageMirror m;
    m.append(":8001\r\n");
    m.append(":8002\r\n");
    EXPECT_EQ(m.text(), ":8001\r\n:8002\r\n");
    m.clear();
    EXPECT_EQ(m.text(), "");
    EXPECT_EQ(m.caret(), 0u);
}

}  // namespace
