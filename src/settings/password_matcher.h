#pragma once
// Checks typed texts against the stored stop password for a window, without
// ever holding the window's thread, which also reads the serial line, for
// longer than one of our own hashes. A stored hash costlier than ours (its
// parameters come from a file anyone may edit) is checked on a worker thread,
// one check at a time; texts typed meanwhile wait, and only the latest one is
// checked and answered. The answer comes back as a queued signal.

#include "settings/password.h"

#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace settings {

class PasswordMatcher : public QObject {
    Q_OBJECT
public:
    // typed text, stored form -> does it match (matchPassword; tests count or hold it)
    using Check = std::function<PasswordMatch(std::string_view typed, std::string_view stored)>;

    explicit PasswordMatcher(Check check, QObject* parent = nullptr);
    ~PasswordMatcher() override;

    // Asks whether typed matches stored; answered() tells. A check no costlier
    // than our own hash is answered before this returns; a refused one (see
    // checkCost) is answered false at once and written once to standard
    // error; a costlier one is answered later, unless another text is asked
    // about first. A check that could not get its memory, or no thread to
    // run on, is answered false and, like a refused one, written once to
    // standard error.
    void ask(const std::string& typed, const std::string& stored);
    // Answers still to come are dropped (the window closed, or opens anew).
    void forget();
    // A worker check is running or waiting.
    bool busy() const { return running_ || waiting_.has_value(); }

signals:
    // The answer for the text of the latest ask().
    void answered(bool matches);

private:
    struct Request {
        std::uint64_t id = 0;
        std::string typed;
        std::string stored;
    };
    struct Mailbox;

    void startWaiting();
    void workerDone(std::uint64_t id, PasswordMatch match, const std::string& stored);
    // The answer for a check that was made; one that lacked memory is reported.
    bool answerOf(PasswordMatch match, const std::string& stored);
    // Writes text to standard error, unless it was written last for this stored value.
    static void reportOnce(std::string& reportedFor, const std::string& stored, const char* text);

    Check check_;
    std::shared_ptr<Mailbox> mailbox_;
    std::optional<Request> waiting_;
    bool running_ = false;
    std::uint64_t latest_ = 0;
    std::string refusalReported_;
    std::string noMemoryReported_;
};

}  // namespace settings
