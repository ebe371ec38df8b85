// The property objects' host-independent behaviour and the layout round trips on the
// recording fake.
#include "grid/base/tests/FakeGridHost.h"
#include "grid/base/tests/HostConformance.h"
#include "grid/base/tests/LayoutConformance.h"

namespace {

struct FakeHarness {
    gridtest::FakeGridHost host{4, 6}, other{4, 6};
    GridHost& Host() { return host; }
    GridHost& Other() { return other; }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Fake, HostConformance, FakeHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Fake, LayoutConformance, FakeHarness);
