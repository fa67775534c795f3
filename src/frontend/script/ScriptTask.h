#pragma once
// The work of a play-script command that runs frames: a coroutine that the
// runner resumes after each frame it asks for (`co_await runner.nextFrame()`).
// It may await other tasks (`co_await runner.poll(check)`), and it ends with
// its result: nothing on success, or the failure ("expected …, found …").
//
// A task starts only when awaited or resumed by the runner, so a command's
// steps run between the frames of whichever loop drives the runner: the
// headless loop runs each frame at once, the page runs it from its frame loop.

#include <coroutine>
#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace tovrin {

class [[nodiscard]] ScriptTask {
public:
    using Result = std::optional<std::string>;

    struct promise_type {
        Result result;
        std::coroutine_handle<> continuation;
        bool awaited = false; // the awaiting task is suspended until this one ends
        std::exception_ptr error;

        ScriptTask get_return_object() { return ScriptTask(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        // At its end a task goes on with the task that awaited it, when that
        // one had to wait (the web build's toolchain has no tail calls, so
        // tasks hand over by plain resumes, never more than a few deep).
        struct Finish {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> self) noexcept
            {
                auto next = self.promise().continuation;
                if (self.promise().awaited)
                    next.resume(); // may destroy this task: nothing of it is touched after
            }
            void await_resume() noexcept { }
        };
        Finish final_suspend() noexcept { return {}; }
        void return_value(Result value) { result = std::move(value); }
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    ScriptTask() = default;
    explicit ScriptTask(Handle handle)
        : m_handle(handle)
    { }
    ScriptTask(ScriptTask&& other) noexcept
        : m_handle(std::exchange(other.m_handle, {}))
    { }
    ScriptTask& operator=(ScriptTask&& other) noexcept
    {
        if (this != &other) {
            if (m_handle)
                m_handle.destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    ScriptTask(const ScriptTask&) = delete;
    ScriptTask& operator=(const ScriptTask&) = delete;
    ~ScriptTask()
    {
        if (m_handle)
            m_handle.destroy();
    }

    // A task that has nothing to wait for: its result at once.
    static ScriptTask done(Result result) { co_return result; }

    // Awaited by another task: runs inside it and gives its result.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(std::coroutine_handle<> awaiting)
    {
        m_handle.promise().continuation = awaiting;
        m_handle.resume();
        if (m_handle.done())
            return false; // ended without a frame: the awaiting task goes straight on
        m_handle.promise().awaited = true;
        return true;
    }
    Result await_resume() { return take(); }

    // ---- For the runner: the outermost task -----------------------------------
    bool valid() const { return static_cast<bool>(m_handle); }
    bool finished() const { return m_handle && m_handle.done(); }
    // Starts the task (it runs up to its first wait for a frame, or to its end).
    void start() { m_handle.resume(); }
    // The result of a finished task (an exception inside it is thrown here).
    Result take()
    {
        if (m_handle.promise().error)
            std::rethrow_exception(m_handle.promise().error);
        return std::move(m_handle.promise().result);
    }

private:
    Handle m_handle;
};

} // namespace tovrin
