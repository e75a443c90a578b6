/*
 * The count lives inside the object, so a RefPtr rebuilt from a raw pointer shares ownership with
 * the existing ones. Each non-null RefPtr holds one retain, and the release that reaches 0 deletes
 * the object, which must therefore come from new.
 */
#pragma once
// Intrusive reference counting. Objects start with no owner; the first RefPtr takes it.
#include <cstddef>
#include <utility>

namespace engine {

class Ref {
  public:
    Ref() = default;
    // A copy starts at 0, because the source's owners do not own it.
    Ref(const Ref&) {}
    Ref& operator=(const Ref&) { return *this; }
    virtual ~Ref() = default;

    void retain() const { ++refs_; }
    void release() const {
        if (--refs_ == 0) delete this;
    }
    int referenceCount() const { return refs_; }

  private:
    mutable int refs_ = 0;
};

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    // By-value `o` retains the new object before the old one is released, so self-assignment
    // cannot free it.
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    void reset(T* p = nullptr) { *this = RefPtr(p); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* o) const { return p_ == o; }

  private:
    T* p_ = nullptr;
};

// RefPtr<Sprite> s = engine::make<Sprite>(args...);
template <class T, class... Args>
RefPtr<T> make(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

template <class T, class U>
RefPtr<T> dynamicRefCast(const RefPtr<U>& p) {
    // A failed cast yields a null RefPtr; `p` keeps its reference either way.
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

}  // namespace engine
