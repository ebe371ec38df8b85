// A canvas on the platform's recording device context, and its calls as a compact display
// list for golden comparisons: "line x1,y1 x2,y2" for each MoveTo/LineTo pair, the other
// drawing calls in their recorded form, "text x,y 'utf8' [advances]" for wide text, and
// the pen, brush and font each time a drawing call finds them changed ("pen style width
// colour", "brush style colour hatch", "font height weight escapement face"). Selections
// that drawing never used (the canvas's stock objects between changes) do not appear.
#pragma once

#include "platform/core/Types.h"
#include "platform/gfx/Graphics.h"

#include <vector>

namespace rpttest {

class DisplayList {
public:
    DisplayList(Integer Width = 1000, Integer Height = 1000);
    ~DisplayList();
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;

    // The device answers as a printer of that resolution (0: as the screen).
    void ActAsPrinter(Integer Dpi);
    void Clear();
    std::vector<String> Calls() const;
    // Only the calls whose display form starts with one of the prefixes.
    std::vector<String> Calls(std::initializer_list<const char*> Prefixes) const;
    HDC Dc() const { return dc_; }

    TCanvas Canvas;

private:
    HDC dc_;
};

} // namespace rpttest
