/*
 * Turns what is drawn on Canvas into lines of text that a test can compare. The canvas draws on a
 * recording device context, and Calls replays that record from the start each time, tracking the
 * selected pen, brush and font as it goes. Clear empties the record between drawings, while
 * ActAsPrinter changes the answers the device gives, so it belongs before the drawing that asks
 * for them.
 */
#include "report/tests/DisplayList.h"

#include "platform/core/Strings.h"
#include "platform/gfx/DeviceContext.h"

#include <set>

namespace rpttest {

namespace {

// Stops at the end of Values, so a short argument list gives fewer numbers: {5, 1, 255} from 1
// with count 2 gives "1 255".
String Join(const std::vector<Int64>& Values, size_t From, size_t Count)
{
    String out;
    for (size_t i = From; i < From + Count && i < Values.size(); ++i)
        out += (i == From ? "" : " ") + std::to_string(Values[i]);
    return out;
}

} // namespace

DisplayList::DisplayList(Integer Width, Integer Height) : dc_(plat::CreateRecordingDC(Width, Height))
{
    Canvas.SetHandle(dc_);
}

DisplayList::~DisplayList()
{
    // Canvas is a member and outlives this body, so it must let go of the handle before the
    // context is deleted.
    Canvas.SetHandle(nullptr);
    DeleteDC(dc_);
}

void DisplayList::ActAsPrinter(Integer Dpi)
{
    plat::DeviceContext* dc = plat::DCOf(dc_);
    dc->deviceCaps.clear();
    // LOGPIXELSY (90) is the highest index changed below, so 91 entries also hold TECHNOLOGY (2)
    // and LOGPIXELSX (88).
    std::vector<Integer> values(LOGPIXELSY + 1, 0);
    for (Integer i = 0; i <= LOGPIXELSY; ++i)
        values[size_t(i)] = dc->Caps(i);
    values[TECHNOLOGY] = DT_RASPRINTER;
    values[LOGPIXELSX] = Dpi;
    values[LOGPIXELSY] = Dpi;
    dc->deviceCaps = values;
}

void DisplayList::Clear()
{
    plat::ClearRecordedCalls(dc_);
}

std::vector<String> DisplayList::Calls() const
{
    // Calls drawn with the pen and the brush, with the brush only, and with neither.
    static const std::set<String> shapes = {"Rectangle", "RoundRect", "Ellipse", "Polygon"};
    static const std::set<String> strokes = {"Polyline"};
    static const std::set<String> fills = {"FillRect", "PatBlt", "FrameRect"};
    static const std::set<String> images = {"StretchBlt", "BitBlt", "StretchDIBits", "SetDIBitsToDevice"};
    std::vector<String> out;
    String pen, brush, font, lastPen, lastBrush, lastFont;
    TPoint from{0, 0};
    // Writes a tool only if it differs from the one last written. Selecting A, B and A again with
    // no drawing between adds nothing, and a tool with no recorded selection stays empty and is
    // left out.
    auto state = [&](bool withPen, bool withBrush, bool withFont) {
        if (withPen && pen != lastPen)
            out.push_back(lastPen = pen);
        if (withBrush && brush != lastBrush)
            out.push_back(lastBrush = brush);
        if (withFont && font != lastFont)
            out.push_back(lastFont = font);
    };
    for (const plat::DrawCall& call : plat::RecordedCalls(dc_)) {
        const String& name = call.name;
        if (name == "SelectPen") {
            pen = "pen " + IntToHex(call.args[0], 1) + " " + Join(call.args, 1, 2);
        } else if (name == "SelectBrush") {
            brush = "brush " + Join(call.args, 0, 3);
        } else if (name == "SelectFont") {
            font = "font " + Join(call.args, 0, 3) + " " + call.text;
        } else if (name == "MoveToEx") {
            from = TPoint{Integer(call.args[0]), Integer(call.args[1])};
        } else if (name == "LineTo") {
            state(true, false, false);
            out.push_back("line " + std::to_string(from.X) + "," + std::to_string(from.Y) + " " +
                          std::to_string(call.args[0]) + "," + std::to_string(call.args[1]));
            from = TPoint{Integer(call.args[0]), Integer(call.args[1])};
        } else if (name == "ExtTextOutW") {
            state(false, false, true);
            String text = "text " + std::to_string(call.args[0]) + "," + std::to_string(call.args[1]) + " '" +
                          call.text + "'";
            if (!call.values.empty()) {
                text += " [";
                for (size_t i = 0; i < call.values.size(); ++i)
                    text += (i ? " " : "") + std::to_string(call.values[i]);
                text += "]";
            }
            out.push_back(text);
        } else if (shapes.count(name) || strokes.count(name) || fills.count(name) || images.count(name)) {
            state(shapes.count(name) || strokes.count(name), shapes.count(name) || fills.count(name), false);
            out.push_back(call.ToString());
        }
    }
    return out;
}

// Filters the finished list, so pen, brush and font lines need a prefix of their own to stay.
std::vector<String> DisplayList::Calls(std::initializer_list<const char*> Prefixes) const
{
    std::vector<String> out;
    for (const String& call : Calls())
        for (const char* prefix : Prefixes)
            if (call.rfind(prefix, 0) == 0) {
                out.push_back(call);
                // A call matching two prefixes is listed once.
                break;
            }
    return out;
}

} // namespace rpttest
