// The root of every class of the system, and the table of object handles: an object
// that has to travel as a 32-bit integer (in a Variant, a script value or a grid cell)
// travels as its handle, never as its address.
#pragma once

#include "platform/core/Types.h"

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject();

private:
    friend Cardinal HandleOf(const TObject* obj);
    Cardinal handle_ = 0;   // assigned on first use of HandleOf
};

// A stable non-zero id for the object's life; 0 for nullptr.
Cardinal HandleOf(const TObject* obj);
// The object with that handle, or nullptr when there is none (any more).
TObject* ObjectOf(Cardinal handle);

// Frees the object and clears the pointer.
template <class T>
void FreeAndNil(T*& obj)
{
    T* p = obj;
    obj = nullptr;
    delete p;
}
