// COM for a scope: the thread's apartment and one owner per interface pointer.
#pragma once

#include <objbase.h>

#include <utility>

namespace win32 {

// Joins the calling thread to a single-threaded apartment for the owner's life. A thread already
// in the other kind of apartment can still use in-process objects; it is then left as it was.
class ComApartment {
 public:
  ComApartment() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)) {}
  ~ComApartment() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

  bool Usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// Holds one reference to an interface and releases it.
template <typename Interface>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(ComPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
  ComPtr& operator=(ComPtr&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.pointer_, nullptr));
    return *this;
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  ~ComPtr() { Reset(); }

  Interface* get() const { return pointer_; }
  Interface* operator->() const { return pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

  // Where a creating call stores its new reference; whatever was held is released first.
  Interface** Out() {
    Reset();
    return &pointer_;
  }
  // The same, typed for the IID_PPV_ARGS-style calls that take void**.
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }

 private:
  void Reset(Interface* pointer = nullptr) {
    if (pointer_) pointer_->Release();
    pointer_ = pointer;
  }
  Interface* pointer_ = nullptr;
};

}  // namespace win32
