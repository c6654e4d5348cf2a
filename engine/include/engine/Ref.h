#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Intrusive reference count. A new object starts with one reference owned by its creator;
// autorelease() hands that reference to the pool, which gives it back at the end of the frame.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++refCount_; }
    void release();
    Ref* autorelease();
    int getReferenceCount() const { return refCount_; }

private:
    int refCount_ = 1;
};

// Holds the references handed over by autorelease() until drain().
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Ref* object) { objects_.push_back(object); }
    void drain();
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

// A retained field: holds one reference to its object for as long as it points to it.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }
    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }

private:
    T* p_ = nullptr;
};

// What a factory hands over: the new object, autoreleased, when its initialisation succeeded
// (`ok`); otherwise it is deleted and the result is null.
template <class T>
T* autoreleasedOrNull(T* object, bool ok) {
    if (ok) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine

// Declares `static T* create()` running `bool init()`: the result is autoreleased, or null when
// init() fails.
#define ENGINE_CREATE_FUNC(T)                                                                                \
    static T* create() {                                                                                     \
        T* object = new T();                                                                                 \
        return ::engine::autoreleasedOrNull(object, object->init());                                         \
    }
