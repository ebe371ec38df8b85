// Form files of one component each, for the tests of the libraries whose classes are
// streamed (the sweep's form and its handlers are those of PublishedSweep.h).
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/testmain/PublishedTable.h"
#include "platform/ui/testing/PublishedSweep.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace plat::test {

// What reading back a form file that holds a new component of Class alone (a control
// placed on the form) raises; empty when the form read holds it again. A class a form
// file cannot name ("Class ... not found") is the usual answer.
inline String FormFileReadError(TClass Class)
{
    TSweepForm form(nullptr);
    form.SetName("Host");
    auto* component = static_cast<TComponent*>(CreateObject(Class, &form));
    component->SetName("Sample");
    if (auto* control = dynamic_cast<TControl*>(component)) control->SetParent(&form);
    const String text = FormText(&form);
    TSweepForm read(nullptr);
    try {
        ReadFormText(text, &read);
    } catch (const Exception& e) {
        return e.Message();
    }
    return read.FindComponent("Sample") ? String() : String("not read back");
}

} // namespace plat::test
