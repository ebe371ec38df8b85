/*
 * Assignment works by double dispatch: Assign hands the job to the source's AssignTo, and the base
 * versions end in an EConvertError. The rest builds dotted owner paths and passes interface
 * counting on to an owner that is itself an IInterface.
 */
#include "platform/rtti/Persistent.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"

void plat::AssignError(const TObject* source, const TObject* dest)
{
    String sourceName = source ? source->ClassName() : String("nil");
    throw EConvertError(Format("Cannot assign a %s to a %s", {sourceName, dest->ClassName()}));
}

void TPersistent::Assign(TPersistent* Source)
{
    if (!Source)
        plat::AssignError(nullptr, this);
    Source->AssignTo(this);
}

void TPersistent::AssignTo(TPersistent* Dest)
{
    plat::AssignError(this, Dest);
}

void TPersistent::DefineProperties(TFiler*)
{
}

TPersistent* TPersistent::GetOwner() const
{
    return nullptr;
}

String TPersistent::GetNamePath()
{
    String result = ClassName();
    if (TPersistent* owner = GetOwner()) {
        String path = owner->GetNamePath();
        if (!path.empty())
            result = path + "." + result;
    }
    return result;
}

Integer TInterfacedObject::_Release()
{
    // The new count is kept in a local because refCount_ is gone once the object has deleted
    // itself.
    Integer count = --refCount_;
    if (count == 0)
        delete this;
    return count;
}

Integer TInterfacedPersistent::_AddRef()
{
    if (auto* owner = dynamic_cast<IInterface*>(GetOwner()))
        return owner->_AddRef();
    return -1;
}

Integer TInterfacedPersistent::_Release()
{
    if (auto* owner = dynamic_cast<IInterface*>(GetOwner()))
        return owner->_Release();
    return -1;
}
