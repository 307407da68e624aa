#include "settings/password_matcher.h"

#include "settings/password.h"

#include <QLoggingCategory>
#include <QMetaObject>

#include <mutex>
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
        reportRefusal(stored);
        emit answered(false);
        return;
    case CheckCost::Ours:
        waiting_.reset();
        emit answered(check_(typed, stored));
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
    running_ = true;
    std::thread([mailbox = mailbox_, check = check_, request = std::move(request)] {
        const bool matches = check(request.typed, request.stored);
        const std::lock_guard lock(mailbox->mutex);
        if (PasswordMatcher* owner = mailbox->owner)
            QMetaObject::invokeMethod(
                owner, [owner, id = request.id, matches] { owner->workerDone(id, matches); }, Qt::QueuedConnection);
    }).detach();
}

void PasswordMatcher::workerDone(std::uint64_t id, bool matches)
{
    running_ = false;
    if (waiting_)
        startWaiting();
    if (id == latest_)
        emit answered(matches);
}

void PasswordMatcher::reportRefusal(const std::string& stored)
{
    if (refusalReported_ == stored)
        return;
    refusalReported_ = stored;
    qCWarning(lcPassword).noquote() << "stored password hash needs more than 256 MiB: not checked, no password matches";
}

}  // namespace settings
