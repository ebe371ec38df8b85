/*
 * Holds the root exception's class metadata and the two functions that raise default-message
 * exceptions.
 */
#include "platform/core/Exceptions.h"

TClass Exception::StaticClass()
{
    static TClassInfo info{"Exception", TObject::StaticClass(), nullptr, nullptr, Integer(sizeof(Exception))};
    return &info;
}

void Abort() { throw EAbort(); }

void OutOfMemoryError() { throw EOutOfMemory(); }
