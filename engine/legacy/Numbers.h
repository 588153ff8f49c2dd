#pragma once

#include "engine/base/Ref.h"

namespace engine {

// Legacy boxed scalars: engine objects holding one value, for the old
// container API (`__Array`, `__Dictionary`) and results collected from scripts.
template <class T>
class __Scalar : public Ref {
public:
    explicit __Scalar(T value) : _value(value) {}
    T getValue() const { return _value; }

private:
    T _value;
};

class __Bool : public __Scalar<bool> {
public:
    using __Scalar<bool>::__Scalar;
    static __Bool* create(bool value) { return static_cast<__Bool*>((new __Bool(value))->autorelease()); }
};

class __Integer : public __Scalar<int> {
public:
    using __Scalar<int>::__Scalar;
    static __Integer* create(int value) { return static_cast<__Integer*>((new __Integer(value))->autorelease()); }
};

class __Float : public __Scalar<float> {
public:
    using __Scalar<float>::__Scalar;
    static __Float* create(float value) { return static_cast<__Float*>((new __Float(value))->autorelease()); }
};

class __Double : public __Scalar<double> {
public:
    using __Scalar<double>::__Scalar;
    static __Double* create(double value) { return static_cast<__Double*>((new __Double(value))->autorelease()); }
};

} // namespace engine
