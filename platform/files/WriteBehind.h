#pragma once
// Blocks handed to a thread of their own, which takes them in the order they
// came while the caller fills the next (a file's writing, a library's
// formatting): a few are held at most. Where no thread can start, each block
// is taken as it is handed over.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace murva::files {

template <class Block>
class WriteBehind {
public:
    // `take` uses a block up and leaves it empty, its memory kept for a
    // block to come.
    explicit WriteBehind(std::function<void(Block &)> take, size_t ahead = 2)
        : m_take(std::move(take)), m_ahead(ahead)
    {
        try {
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error &) {
        }
    }
    ~WriteBehind() { finish(); }
    WriteBehind(const WriteBehind &) = delete;
    WriteBehind &operator=(const WriteBehind &) = delete;

    // Hands the block over; it comes back empty, with the memory of one
    // already taken where there is one.
    void hand(Block &block)
    {
        if (!m_thread.joinable()) {
            m_take(block);
            return;
        }
        std::unique_lock l(m_lock);
        m_changed.wait(l, [this] { return m_queue.size() < m_ahead; });
        m_queue.push_back(std::move(block));
        block = Block();
        if (!m_spare.empty()) {
            block = std::move(m_spare.back());
            m_spare.pop_back();
        }
        l.unlock();
        m_changed.notify_all();
    }

    // Every block handed over has been taken.
    void finish()
    {
        if (!m_thread.joinable())
            return;
        {
            std::lock_guard l(m_lock);
            m_closing = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock l(m_lock);
        for (;;) {
            m_changed.wait(l, [this] { return m_closing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            Block block = std::move(m_queue.front());
            m_queue.pop_front();
            l.unlock();
            m_changed.notify_all();
            m_take(block);
            l.lock();
            m_spare.push_back(std::move(block));
        }
    }

    std::function<void(Block &)> m_take;
    size_t m_ahead;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::deque<Block> m_queue;
    std::vector<Block> m_spare;
    bool m_closing = false;
    std::thread m_thread;
};

} // namespace murva::files
