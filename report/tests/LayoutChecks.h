// What must hold for every layout, checked on a layout given as the text of its report
// file, over the layout tables (LayoutGenerator.h), in a child process:
//   ends       a run ends within a time and a memory limit, with no more pages than its
//              data can need, or fails with a message saying why;
//   unchanged  the report saves to the same text after a run as before it: a normal run,
//              one whose event raises, one cancelled at its first page, and one whose
//              script changes objects and assigns events;
//   read back  the prepared pages saved and read back (whole, and partly with the
//              smallest page cache and the file cache) show what the pages in memory do.
// A failure's text begins with the name of what failed; a crash or a sanitizer report
// ends the child, and its text carries the head of what the child wrote.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace rpttest {

struct LayoutLimits {
    unsigned seconds = 20;
    size_t residentGrowth = size_t(1536) << 20;
};

// "" when everything holds.
String CheckLayout(const String& Text, const LayoutLimits& Limits = {});
// The same for each layout, in as few child processes as the layouts let.
std::vector<String> CheckLayouts(const std::vector<String>& Texts, const LayoutLimits& Limits = {});

// The first word of a failure: what two failures must share to be the same fault.
String FailureKind(const String& Failure);

// The layout with every band, object and subreport page left out whose leaving out keeps
// Check failing as the layout fails (the same FailureKind); Check returns "" when
// everything holds.
String ReduceLayout(const String& Text, const String& Failure, const std::function<String(const String&)>& Check);

}  // namespace rpttest
