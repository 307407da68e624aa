#include "settings/password_matcher.h"

#include "settings/password.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace settings {

namespace {

Q_LOGGING_CATEGORY(lcPassword, "ravo.password")

}  // namespace

// Where a worker hands its answer back. The worker is detached, so that no
// window waits for a costly check when it closes (nor the program at its
// end); once the matcher is gone the answer goes nowhere.
struct PasswordMatcher::Mailbox {
    std::mutex mutex;
    PasswordMatcher* owner = nullptr;
};

PasswordMatcher::PasswordMatcher(Check check, QObject* parent)
    : QObject(parent), check_(std::move(check)), mailbox_(std::make_shared<Mailbox>())
{
    mailbox_->owner = this;
}

PasswordMatcher::~PasswordMatcher()
{
    // An answer posted before this point is dropped with the object's events.
    const std::lock_guard lock(mailbox_->mutex);
    mailbox_->owner = nullptr;
}

void PasswordMatcher::ask(const std::string& typed, const std::string& stored)
{
    const std::uint64_t id = ++latest_;
    switch (checkCost(stored)) {
    case CheckCost::Refused:
        waiting_.reset();
        reportOnce(refusalReported_, stored,
                   "stored password hash needs more than 256 MiB: not checked, no password matches");
        emit answered(false);
        return;
    case CheckCost::Ours:
        waiting_.reset();
        emit answered(answerOf(check_(typed, stored), stored));
        return;
    case CheckCost::Higher:
        waiting_ = Request{id, typed, stored};
        if (!running_)
            startWaiting();
        return;
    }
}

void PasswordMatcher::forget()
{
    ++latest_;
    waiting_.reset();
}

void PasswordMatcher::startWaiting()
{
    Request request = std::move(*waiting_);
    waiting_.reset();
    const std::uint64_t id = request.id;
    const std::string stored = request.stored;
    try {
        std::thread([mailbox = mailbox_, check = check_, request = std::move(request)] {
            const PasswordMatch match = check(request.typed, request.stored);
            const std::lock_guard lock(mailbox->mutex);
            if (PasswordMatcher* owner = mailbox->owner)
                QMetaObject::invokeMethod(
                    owner,
                    [owner, id = request.id, match, stored = request.stored] { owner->workerDone(id, match, stored); },
                    Qt::QueuedConnection);
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had (its stack is memory too): the check cannot
        // run, as when it cannot get its own memory.
        const bool matches = answerOf(PasswordMatch::NoMemory, stored);
        if (id == latest_)
            emit answered(matches);
        return;
    }
    running_ = true;
}

void PasswordMatcher::workerDone(std::uint64_t id, PasswordMatch match, const std::string& stored)
{
    running_ = false;
    // A lack of memory is told even when the answer is no longer wanted.
    const bool matches = answerOf(match, stored);
    if (waiting_)
        startWaiting();
    if (id == latest_)
        emit answered(matches);
}

bool PasswordMatcher::answerOf(PasswordMatch match, const std::string& stored)
{
    if (match == PasswordMatch::NoMemory)
        reportOnce(noMemoryReported_, stored,
                   "stored password hash check could not get its memory: not checked, no password matches");
    return match == PasswordMatch::Matches;
}

void PasswordMatcher::reportOnce(std::string& reportedFor, const std::string& stored, const char* text)
{
    if (reportedFor == stored)
        return;
    reportedFor = stored;
    qCWarning(lcPassword).noquote() << text;
}

}  // namespace settings
