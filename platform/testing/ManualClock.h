#pragma once

// A steady clock that moves only when the test says, read safely from the server's threads:
// waits are measured without sleeping.
#include <chrono>
#include <functional>
#include <mutex>

namespace zr::testing {

class ManualClock {
public:
    std::chrono::steady_clock::time_point now() const {
        const std::lock_guard<std::mutex> lock(m_lock);
        return m_now;
    }
    void advance(std::chrono::milliseconds d) {
        const std::lock_guard<std::mutex> lock(m_lock);
        m_now += d;
    }
    std::function<std::chrono::steady_clock::time_point()> source() {
        return [this] { return now(); };
    }

private:
    mutable std::mutex m_lock;
    std::chrono::steady_clock::time_point m_now = std::chrono::steady_clock::now();
};

} // namespace zr::testing
