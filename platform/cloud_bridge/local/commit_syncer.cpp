/*
 * Takes answers from the committing thread into a locked queue and empties it in batches on its
 * own thread. The sync step and the answers run without the lock, so add() never waits for the
 * disk. The first failed sync is kept for good: later commits that wrote get that failure and no
 * further sync is tried.
 */
#include "cloud_bridge/local/commit_syncer.h"

namespace cloud::local {

CommitSyncer::CommitSyncer(SyncStep step) : step_(std::move(step)), thread_([this] { run(); }) {}

CommitSyncer::~CommitSyncer()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void CommitSyncer::add(bool wrote, Answer answer)
{
    {
        std::lock_guard lock(mutex_);
        entries_.push_back({wrote, std::move(answer)});
    }
    wake_.notify_one();
}

std::optional<backend::ServiceError> CommitSyncer::failure() const
{
    std::lock_guard lock(mutex_);
    return failure_;
}

void CommitSyncer::run()
{
    for (;;) {
        std::deque<Entry> batch;
        std::optional<backend::ServiceError> failure;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !entries_.empty(); });
            // Reached with an empty queue only when stopping, so entries queued before the stop
            // are still answered.
            if (entries_.empty())
                return;
            batch.swap(entries_);
            failure = failure_;
        }
        bool wrote = false;
        for (const Entry &e : batch)
            wrote = wrote || e.wrote;
        if (wrote && !failure) {
            QString error;
            if (!step_(&error)) {
                failure = backend::ServiceError{
                    QStringLiteral("unavailable"),
                    error.isEmpty() ? QStringLiteral("Cannot write the project to disk") : error};
                std::lock_guard lock(mutex_);
                failure_ = failure;
            }
        }
        // Commits that wrote nothing succeed even after a failed sync.
        for (const Entry &e : batch)
            e.answer(e.wrote ? failure : std::nullopt);
    }
}

}  // namespace cloud::local
