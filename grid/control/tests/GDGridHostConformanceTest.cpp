// The property objects' host-independent behaviour and the layout round trips, checked
// on the fake in the grid library's tests, here on the real grid.
#include "GridControlTestSupport.h"

#include "grid/base/tests/HostConformance.h"
#include "grid/base/tests/LayoutConformance.h"

namespace {

struct RealHarness {
    gctest::GridOnForm form;
    TgdGrid* other = nullptr;
    RealHarness()
    {
        Shape(form.grid);
        other = new TgdGrid(form.form);
        other->SetParent(form.form);
        Shape(other);
        form.Painted();
    }
    static void Shape(TgdGrid* grid)
    {
        grid->SetCols(4);
        grid->SetRows(6);
    }
    GridHost& Host() { return *form.grid; }
    GridHost& Other() { return *other; }
};

} // namespace

INSTANTIATE_TYPED_TEST_SUITE_P(Real, HostConformance, RealHarness);
INSTANTIATE_TYPED_TEST_SUITE_P(Real, LayoutConformance, RealHarness);
