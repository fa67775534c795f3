#pragma once
// Resumable routines: C++20 coroutines owned by the behaviour that starts them.
//
//     Routine PlayGame::playStory()
//     {
//         ...
//         co_await Seconds { 1.0 };   // resumes one second of frame time later
//         co_await NextFrame {};      // resumes in the next frame
//     }
//     StartRoutine(playStory());      // runs at once, up to the first wait
//
// A routine is resumed by its scene once per frame when it is due. When its
// owner is deactivated it is stopped: it is never resumed again, and its frame
// is destroyed once it is suspended, never while it runs. So a routine that
// deactivates its own object finishes its current step up to the next wait.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace tovrin {

class Behaviour;

// Wait until the next frame.
struct NextFrame { };
// Wait for some seconds of frame time (at least until the next frame).
struct Seconds {
    double seconds = 0;
};

class Routine {
public:
    struct promise_type {
        Behaviour* owner = nullptr;
        double wakeTime = 0;
        std::uint64_t wakeFrame = 0;
        bool running = false;
        bool stopped = false;
        std::exception_ptr error;

        Routine get_return_object()
        {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() { }
        void unhandled_exception() { error = std::current_exception(); }
        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(Seconds wait);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle)
        : m_handle(handle)
    { }
    Routine(Routine&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    { }
    Routine& operator=(Routine&& other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine()
    {
        if (m_handle)
            m_handle.destroy();
    }

    // Gives up ownership of the coroutine frame (to the behaviour that runs it).
    Handle release() { return std::exchange(m_handle, {}); }

private:
    Handle m_handle;
};

} // namespace tovrin
