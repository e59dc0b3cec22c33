#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/thread.h"

// BlockHandOff: blocks handed over by one thread and worked on, in the order they came, on a
// thread of its own, so that the one handing them over goes on meanwhile. A few blocks wait at
// most; the one handing over more waits. A block worked on is kept and given back in place of a
// later one, so that blocks are recycled. Without a thread (the system refuses one) each block is
// worked on when it is handed over. work(context, block) leaves the block ready to be filled again.
template <class Block>
class BlockHandOff {
  public:
    using Work = void (*)(void* context, Block& block);

    // Starts the thread; it is the last thing the owner makes, as it may work at once.
    BlockHandOff(Work work, void* context, std::size_t mostWaiting, std::size_t stackBytes)
        : work_(work), context_(context), mostWaiting_(mostWaiting) {
        threaded_ = thread_.start(run, this, stackBytes);
    }
    ~BlockHandOff() {
        retire();
        thread_.join();
    }
    BlockHandOff(const BlockHandOff&) = delete;
    BlockHandOff& operator=(const BlockHandOff&) = delete;

    // Takes `block` to be worked on and leaves in its place one worked on before, or Block{} when
    // none is spare; without a thread, works on it here and leaves it.
    void hand(Block& block) {
        if (!threaded_) {
            work_(context_, block);
            return;
        }
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return waiting_.size() < mostWaiting_; });
        waiting_.push_back(std::move(block));
        if (spare_.empty()) {
            block = Block{};
        } else {
            block = std::move(spare_.back());
            spare_.pop_back();
        }
        changed_.notify_all();
    }
    // Waits until every block handed over is worked on; what the work did is then seen here.
    void settle() {
        if (!threaded_) return;
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return waiting_.empty() && !busy_; });
    }
    // Nothing more is handed over: the thread ends now, leaving blocks still waiting, without
    // being waited for until the BlockHandOff goes.
    void retire() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        changed_.notify_all();
    }

  private:
    static void run(void* self) { static_cast<BlockHandOff*>(self)->serve(); }
    void serve() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            changed_.wait(guard, [this] { return stop_ || !waiting_.empty(); });
            if (stop_) return;
            Block block = std::move(waiting_.front());
            waiting_.pop_front();
            busy_ = true;
            guard.unlock();
            work_(context_, block);
            guard.lock();
            busy_ = false;
            spare_.push_back(std::move(block));
            changed_.notify_all();
        }
    }

    const Work work_;
    void* const context_;
    const std::size_t mostWaiting_;
    std::mutex lock_;  // guards what follows
    std::condition_variable changed_;
    std::deque<Block> waiting_;
    std::vector<Block> spare_;
    bool busy_ = false;  // the thread is working on a block
    bool stop_ = false;
    Thread thread_;
    bool threaded_ = false;
};
