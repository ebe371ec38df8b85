// The check that a window laid out for a right-to-left locale is the mirror image of the
// same window laid out left to right.
#pragma once

#include "platform/ui/Controls.h"

#include <gtest/gtest.h>

#include <string>

namespace rpttest {

// Every control shown in the mirrored window stands where the mirror image of its place
// in the left-to-right window is, within the same parent, and left and right alignment
// changed sides.
inline void ExpectMirrored(TWinControl* ltr, TWinControl* rtl, const std::string& path)
{
    ASSERT_EQ(ltr->GetControlCount(), rtl->GetControlCount()) << path;
    if (ltr->GetControlCount() == 0) return;
    const Integer width = ltr->GetClientWidth();
    ASSERT_EQ(rtl->GetClientWidth(), width) << path;
    for (Integer i = 0; i < ltr->GetControlCount(); ++i) {
        TControl* l = ltr->GetControls(i);
        TControl* r = rtl->GetControls(i);
        ASSERT_EQ(r->GetVisible(), l->GetVisible()) << path;
        if (!l->GetVisible()) continue;
        const std::string where = path + "/" + l->ClassName() + (l->GetName().empty() ? "" : " " + l->GetName());
        EXPECT_EQ(r->GetBoundsRect(), Bounds(width - l->GetLeft() - l->GetWidth(), l->GetTop(), l->GetWidth(),
                                             l->GetHeight()))
            << where;
        const TAlign a = l->GetAlign();
        EXPECT_EQ(r->GetAlign(), a == alLeft ? alRight : a == alRight ? alLeft : a) << where;
        if (auto* lw = dynamic_cast<TWinControl*>(l)) ExpectMirrored(lw, static_cast<TWinControl*>(r), where);
    }
}

} // namespace rpttest
