#pragma once
// Answers commits once the disk holds them. The document worker commits
// without waiting for the disk and queues the commit's answer here; a thread
// of its own runs the sync step once for all the commits queued so far, then
// delivers their answers in the order they were queued.

#include "cloud_bridge/backend/service_outcome.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace cloud::local {

// Makes every commit made so far durable; false with the reason otherwise.
using SyncStep = std::function<bool(QString *error)>;

class CommitSyncer {
public:
    // Gets the sync's failure, or none when the commit is on the disk (or wrote nothing).
    using Answer = std::function<void(const std::optional<backend::ServiceError> &syncFailure)>;

    explicit CommitSyncer(SyncStep step);
    // Syncs and delivers every answer queued, then joins.
    ~CommitSyncer();
    CommitSyncer(const CommitSyncer &) = delete;
    CommitSyncer &operator=(const CommitSyncer &) = delete;

    // Queues an answer behind the earlier ones. wrote: the commit changed
    // something and waits for a sync started after this call.
    void add(bool wrote, Answer answer);

    // Set once a sync has failed: the log may have lost what it held, so no
    // later commit can be reported durable either.
    std::optional<backend::ServiceError> failure() const;

private:
    struct Entry {
        bool wrote;
        Answer answer;
    };
    void run();

    SyncStep step_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Entry> entries_;
    std::optional<backend::ServiceError> failure_;
    bool stop_ = false;
    std::thread thread_;  // last: starts once the rest is ready
};

}  // namespace cloud::local
