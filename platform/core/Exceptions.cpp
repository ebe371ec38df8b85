#include "platform/core/Exceptions.h"

TClass Exception::StaticClass()
{
    static TClassInfo info{"Exception", TObject::StaticClass(), nullptr};
    return &info;
}

void Abort() { throw EAbort(); }
