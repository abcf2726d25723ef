// One slot per job in memory the pool's workers share with the parent,
// mapped before any of them is forked: what a worker counted before it
// died is read there, without a call to the system per count. T holds
// only what may be shared between processes (atomics, plain numbers).
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <vector>

template <typename T>
class SharedSlots {
   public:
    // Without the mapping the slots are private to this process, and
    // shared() says so.
    explicit SharedSlots(size_t jobs) : count_(jobs) {
        void* memory =
            ::mmap(nullptr, bytes(), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) {
            local_ = std::vector<T>(jobs);
            return;
        }
        slots_ = static_cast<T*>(memory);
        for (size_t i = 0; i < count_; ++i) new (&slots_[i]) T();
    }
    ~SharedSlots() {
        if (slots_ == nullptr) return;
        for (size_t i = 0; i < count_; ++i) slots_[i].~T();
        ::munmap(slots_, bytes());
    }
    SharedSlots(const SharedSlots&) = delete;
    SharedSlots& operator=(const SharedSlots&) = delete;

    bool shared() const { return slots_ != nullptr; }
    T& operator[](size_t job) { return slots_ != nullptr ? slots_[job] : local_[job]; }

   private:
    size_t bytes() const { return count_ * sizeof(T); }

    size_t count_;
    T* slots_ = nullptr;
    std::vector<T> local_;
};
