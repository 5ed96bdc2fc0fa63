// Items of a batch made on several threads and handed over in order, with at most a few made
// ahead of the one the caller is waiting for: a caller slower than the workers (its output a slow
// pipe) holds them back instead of collecting every finished item in memory.
//
// Item i is made by make(i, stop) alone, by whichever worker takes it, so the items never depend
// on the threads' timing, nor on how many threads there are. `make` must give up soon once `stop`
// holds true; its result is then never handed over.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace kovra::cli {

template <typename Item>
class OrderedBatch {
public:
    using Make = std::function<Item(std::uint64_t index, const std::atomic<bool>& stop)>;

    // How far the workers may run ahead of take(): items taken out of turn, made or being made.
    static std::uint64_t aheadFor(unsigned workers) { return 2 * std::uint64_t{std::max(workers, 1u)}; }

    OrderedBatch(std::uint64_t count, Make make) : count_(count), make_(std::move(make)) {}
    ~OrderedBatch() { stop(); }
    OrderedBatch(const OrderedBatch&) = delete;
    OrderedBatch& operator=(const OrderedBatch&) = delete;

    // Starts up to `jobs` workers and returns how many the system allowed: it refuses threads
    // past a process limit. With none, take() makes each item on the calling thread.
    unsigned start(unsigned jobs, std::string& refusal)
    {
        ahead_ = aheadFor(jobs);
        for (unsigned j = 0; j < jobs; ++j) {
            try {
                workers_.emplace_back([this] { work(); });
            } catch (const std::system_error& error) {
                refusal = error.code().message();
                break;
            }
        }
        return static_cast<unsigned>(workers_.size());
    }

    // Item `index`, once made. Takes them in order, 0 first, each once.
    Item take(std::uint64_t index)
    {
        std::unique_lock lock(mutex_);
        if (workers_.empty()) {  // nobody else to make it, nor to want the lock meanwhile
            lock.unlock();
            return make_(index, stop_);
        }
        ready_.wait(lock, [&] { return done_.count(index) != 0; });
        Item item = std::move(done_[index]);
        done_.erase(index);
        taken_ = index + 1;
        lock.unlock();
        room_.notify_all();
        return item;
    }

    void stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stop_ = true;
        }
        room_.notify_all();
        for (std::thread& worker : workers_)
            worker.join();
        workers_.clear();
    }

private:
    void work()
    {
        for (;;) {
            std::uint64_t index = 0;
            {
                std::unique_lock lock(mutex_);
                room_.wait(lock, [&] { return stop_ || next_ >= count_ || next_ < taken_ + ahead_; });
                if (stop_ || next_ >= count_)
                    return;
                index = next_++;
            }
            Item item = make_(index, stop_);
            {
                const std::lock_guard lock(mutex_);
                done_.emplace(index, std::move(item));
            }
            ready_.notify_all();
        }
    }

    const std::uint64_t count_;
    const Make make_;
    std::uint64_t ahead_ = aheadFor(1);
    std::uint64_t next_ = 0;   // the next item a worker takes up
    std::uint64_t taken_ = 0;  // items handed over
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::condition_variable ready_, room_;
    std::map<std::uint64_t, Item> done_;
    std::vector<std::thread> workers_;
};

}  // namespace kovra::cli
