// The check of typed texts against the stored password for a window: at once
// for our own cost, on a worker thread for a costlier stored hash (one check
// at a time, the latest text answered), never for a hash beyond the memory
// bound.

#include "settings/password_matcher.h"

#include "settings/password.h"
#include "support/address_space_limit.h"
#include "support/costly_hash.h"
#include "support/modal_watcher_gui.h"
#include "support/test_copy.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using settings::PasswordMatcher;
using Texts = std::vector<std::string>;

// A check the test holds: each call waits until the test lets one through,
// and matches "tpx" only.
class HeldCheck {
public:
    PasswordMatcher::Check check()
    {
        return [this](std::string_view typed, std::string_view) {
            std::unique_lock lock(m_);
            calls_.emplace_back(typed);
            threads_.push_back(std::this_thread::get_id());
            maxRunning_ = std::max(maxRunning_, ++running_);
            cv_.notify_all();
            cv_.wait(lock, [this] { return passes_ > 0; });
            --passes_;
            --running_;
            ++returned_;
            cv_.notify_all();
            return typed == "tpx" ? settings::PasswordMatch::Matches : settings::PasswordMatch::Differs;
        };
    }
    void letOneThrough()
    {
        const std::lock_guard lock(m_);
        ++passes_;
        cv_.notify_all();
    }
    // Waits (up to 10 s) until n calls have begun.
    bool begun(std::size_t n)
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return calls_.size() >= n; });
    }
    bool returnedAll(int n)
    {
        std::unique_lock lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(10), [&] { return returned_ >= n; });
    }
    Texts calls() const
    {
        const std::lock_guard lock(m_);
        return calls_;
    }
    std::vector<std::thread::id> threads() const
    {
        const std::lock_guard lock(m_);
        return threads_;
    }
    int maxRunning() const
    {
        const std::lock_guard lock(m_);
        return maxRunning_;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    Texts calls_;
    std::vector<std::thread::id> threads_;
    int running_ = 0;
    int maxRunning_ = 0;
    int passes_ = 0;
    int returned_ = 0;
};

std::vector<bool> answersOf(const QSignalSpy& spy)
{
    std::vector<bool> answers;
    for (const auto& args : spy)
        answers.push_back(args.at(0).toBool());
    return answers;
}

// The parameters of a real hash replaced; never computed here.
std::string withParameters(const std::string& stored, const std::string& parameters)
{
    const auto from = stored.find("$m=");
    return stored.substr(0, from + 1) + parameters + stored.substr(stored.find('$', from + 1));
}

TEST(PasswordMatcher, OurCostIsAnsweredAtOnceOnTheCallersThread)
{
    const std::string ours = settings::hashPassword("tpx").value();
    for (const std::string& stored : {ours, std::string("tpx")}) {
        SCOPED_TRACE(stored);
        std::vector<std::thread::id> threads;
        PasswordMatcher matcher([&](std::string_view typed, std::string_view s) {
            threads.push_back(std::this_thread::get_id());
            return settings::matchPassword(typed, s);
        });
        QSignalSpy spy(&matcher, &PasswordMatcher::answered);
        matcher.ask("tpx", stored);
        matcher.ask("tpX", stored);
        EXPECT_EQ(answersOf(spy), (std::vector<bool>{true, false}));
        EXPECT_EQ(threads, (std::vector<std::thread::id>(2, std::this_thread::get_id())));
        EXPECT_FALSE(matcher.busy());
    }
}

// A matcher whose costly checks the test holds and lets through.
class HeldMatcher : public ::testing::Test {
protected:
    HeldCheck held;
    const std::string costly = withParameters(settings::hashPassword("x").value(), "m=65536,t=3,p=1");
    std::unique_ptr<PasswordMatcher> matcher = std::make_unique<PasswordMatcher>(held.check());
    QSignalSpy spy{matcher.get(), &PasswordMatcher::answered};
};

// Typed while a costly check runs: the texts in between are never checked,
// the answer for a text no longer in the box never arrives, and at no time do
// two checks run at once.
TEST_F(HeldMatcher, CostlierHashIsCheckedOnAWorkerOneAtATimeTheLatestTextAnswered)
{
    matcher->ask("t", costly);
    ASSERT_TRUE(held.begun(1));
    matcher->ask("tp", costly);
    matcher->ask("tpx", costly);
    EXPECT_TRUE(spy.isEmpty());
    EXPECT_TRUE(matcher->busy());

    held.letOneThrough();  // "t" ends; its answer is for a text gone from the box
    // The next check starts when that answer has come back to this thread.
    ASSERT_TRUE(testsupport::waitUntil([&] { return held.calls().size() >= 2; }));
    EXPECT_EQ(held.calls(), (Texts{"t", "tpx"}));
    held.letOneThrough();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !spy.isEmpty(); }));
    EXPECT_EQ(answersOf(spy), std::vector<bool>{true});
    EXPECT_FALSE(matcher->busy());
    EXPECT_EQ(held.maxRunning(), 1);
    for (const auto id : held.threads())
        EXPECT_NE(id, std::this_thread::get_id());

    // A text typed after the right one: the right one's answer is dropped.
    matcher->ask("tpx", costly);
    ASSERT_TRUE(held.begun(3));
    matcher->ask("tpxx", costly);
    held.letOneThrough();
    held.letOneThrough();
    EXPECT_TRUE(testsupport::waitUntil([&] { return spy.size() == 2; }));
    EXPECT_EQ(answersOf(spy), (std::vector<bool>{true, false}));
    EXPECT_EQ(held.calls(), (Texts{"t", "tpx", "tpx", "tpxx"}));
}

TEST_F(HeldMatcher, ForgottenAndOrphanedChecksAnswerNothing)
{
    matcher->ask("tpx", costly);
    ASSERT_TRUE(held.begun(1));
    matcher->forget();  // the window opens anew
    held.letOneThrough();
    EXPECT_TRUE(testsupport::waitUntil([&] { return !matcher->busy(); }));
    EXPECT_TRUE(spy.isEmpty());

    matcher->ask("tpx", costly);
    ASSERT_TRUE(held.begun(2));
    matcher.reset();  // the window goes while its check runs: nobody waits for it
    held.letOneThrough();
    EXPECT_TRUE(held.returnedAll(2));
    EXPECT_TRUE(spy.isEmpty());
}

// Real hashes: the costly one is answered later, and right.
TEST(PasswordMatcher, CostlyRealHashIsAnsweredThroughTheEventLoop)
{
    const std::string costly = testsupport::costlyHash("tpx");
    ASSERT_EQ(settings::checkCost(costly), settings::CheckCost::Higher);
    PasswordMatcher matcher(&settings::matchPassword);
    QSignalSpy spy(&matcher, &PasswordMatcher::answered);
    for (const auto& [typed, matches] : {std::pair{"tpx", true}, std::pair{"TPX", false}}) {
        SCOPED_TRACE(typed);
        spy.clear();
        matcher.ask(typed, costly);
        EXPECT_TRUE(spy.isEmpty());
        EXPECT_TRUE(testsupport::waitUntil([&] { return !spy.isEmpty(); }, 20000));
        EXPECT_EQ(answersOf(spy), std::vector<bool>{matches});
    }
}

std::vector<std::string>* capturedLines = nullptr;

void capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (capturedLines)
        capturedLines->push_back(std::string(context.category ? context.category : "") + ": " + text.toStdString());
}

// A hash beyond 256 MiB is never computed: every text is answered false at
// once, and the refusal goes to standard error once for each stored value.
TEST(PasswordMatcher, HashBeyondTheMemoryBoundIsRefusedAndReportedOnce)
{
    std::vector<std::string> lines;
    capturedLines = &lines;
    const QtMessageHandler previous = qInstallMessageHandler(capture);
    int checks = 0;
    PasswordMatcher matcher([&](std::string_view, std::string_view) {
        ++checks;
        return settings::PasswordMatch::Matches;
    });
    QSignalSpy spy(&matcher, &PasswordMatcher::answered);
    const std::string real = settings::hashPassword("tpx").value();
    const std::string huge = withParameters(real, "m=1048576,t=10,p=1");
    for (const char* typed : {"t", "tp", "tpx"})
        matcher.ask(typed, huge);
    const Texts once = {"ravo.password: stored password hash needs more than 256 MiB: not checked, no password matches"};
    EXPECT_EQ(lines, once);
    matcher.ask("tpx", withParameters(real, "m=262145,t=1,p=1"));
    qInstallMessageHandler(previous);
    capturedLines = nullptr;
    EXPECT_EQ(answersOf(spy), std::vector<bool>(4, false));
    EXPECT_EQ(checks, 0);
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_FALSE(matcher.busy());
}

// No thread to be had for a costlier hash (the address space used up): the
// text is answered false at once and the lack of memory said once, as for a
// check that cannot get its memory; the next text, with memory again, gets
// its worker. The matcher runs in a fresh copy of this program, which lowers
// its own limit.
TEST(PasswordMatcher, AWorkerThatCannotStartAnswersFalseAndTellsWhy)
{
    const std::string line = "ravo.password: stored password hash check could not get its memory: not checked, no "
                             "password matches";
    const std::string costly = withParameters(settings::hashPassword("x").value(), "m=65536,t=3,p=1");
    if (testsupport::inTestCopy()) {
        std::atomic<int> checks = 0;
        PasswordMatcher matcher([&](std::string_view typed, std::string_view) {
            ++checks;
            return typed == "tpx" ? settings::PasswordMatch::Matches : settings::PasswordMatch::Differs;
        });
        QSignalSpy spy(&matcher, &PasswordMatcher::answered);
        {
            // Below one thread's stack.
            testsupport::AddressSpaceLimit limit(std::size_t{1} << 20);
            ASSERT_TRUE(limit.ok());
            for (const char* typed : {"tpx", "tp"})
                matcher.ask(typed, costly);
        }
        EXPECT_EQ(answersOf(spy), (std::vector<bool>{false, false}));
        EXPECT_FALSE(matcher.busy());
        matcher.ask("tpx", costly);
        EXPECT_TRUE(testsupport::waitUntil([&] { return spy.size() == 3; }));
        EXPECT_EQ(answersOf(spy), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(checks, 1);
        return;
    }
    const std::optional<testsupport::TestCopyRun> copy = testsupport::runTestCopy("");
    ASSERT_TRUE(copy) << "the copy could not be started";
    EXPECT_TRUE(copy->exited) << copy->standardError;
    EXPECT_EQ(copy->exitCode, 0) << copy->standardError;
    EXPECT_EQ(testsupport::timesSaid(copy->standardError, line), 1u) << copy->standardError;
}

}  // namespace
