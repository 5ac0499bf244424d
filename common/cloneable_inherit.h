// CloneableInherit: sits between Base and Derived and implements Base's
// virtual Clone for Derived, so that every device class gets a copy of
// itself in a new shared pointer without writing it out.
//
//   class Disk : public Common::CloneableInherit<Core::DeviceComposite,
//                                                Common::shared_ptr<Core::Device>,
//                                                Disk> { ... };
//
// Base must declare `virtual Ptr Clone() const`.

#ifndef QMVLK_COMMON_CLONEABLE_INHERIT_H_
#define QMVLK_COMMON_CLONEABLE_INHERIT_H_

namespace Common {

template <typename Base, typename Ptr, typename Derived>
class CloneableInherit : public Base {
 public:
  using Base::Base;

  // A copy-constructed Derived in a new shared pointer (count 1); a null
  // pointer if this object is not a Derived after all.
  Ptr Clone() const override {
    const Derived* self = dynamic_cast<const Derived*>(this);
    if (self == nullptr) return Ptr();
    return Ptr(new Derived(*self));
  }
};

}  // namespace Common

#endif  // QMVLK_COMMON_CLONEABLE_INHERIT_H_
