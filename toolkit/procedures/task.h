#pragma once
// A procedure's coroutine. Lazy: it starts when awaited (or when started as a chain), and
// resumes its awaiter by symmetric transfer when it ends, so deep call chains use no stack.
// An exception thrown inside travels to the awaiter, which is how a procedure's return point
// unwinds from any depth.
//
// Beware with g++ 12: a temporary built by aggregate initialisation inside a co_await expression
// (`co_await f(Def{...})`, `co_await f({...})`) is destroyed twice when it has members with
// destructors. Give such argument types a constructor, or build the value in a named variable.
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <utility>

namespace rt {

template <class T = void> class Task;

namespace detail {

struct PromiseBase {
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto next = h.promise().continuation;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <class T> struct Promise : PromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <class U> void return_value(U&& v) { value.emplace(std::forward<U>(v)); }
    T take() {
        if (error)
            std::rethrow_exception(error);
        return std::move(*value);
    }
};

template <> struct Promise<void> : PromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void take() {
        if (error)
            std::rethrow_exception(error);
    }
};

} // namespace detail

template <class T> class [[nodiscard]] Task {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : handle_(h) {}
    Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { reset(); }

    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
        handle_.promise().continuation = awaiter;
        return handle_;
    }
    T await_resume() { return handle_.promise().take(); }

    // For the runtime's chain starter: the frame is handed over and freed when the chain ends.
    Handle release() noexcept { return std::exchange(handle_, {}); }
    explicit operator bool() const noexcept { return bool(handle_); }

private:
    void reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

namespace detail {
template <class T> Task<T> Promise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}
inline Task<void> Promise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}
} // namespace detail

// Runs on the calling chain a task that never waits (its message boxes answered at once, say)
// and returns what it returned; throws std::logic_error when it would wait after all.
template <class T> T runToEnd(Task<T> task) {
    struct Frame {
        typename Task<T>::Handle handle;
        ~Frame() { handle.destroy(); }
    } frame{task.release()};
    frame.handle.resume();
    if (!frame.handle.done())
        throw std::logic_error("the routine waits for something");
    return frame.handle.promise().take();
}

} // namespace rt
