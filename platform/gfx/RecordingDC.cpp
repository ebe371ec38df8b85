// Recording DCs: a 32-bit memory DC that also keeps every call made on it, so tests can
// assert the sequence of drawing calls and their arguments.
#include "platform/gfx/DeviceContext.h"

namespace plat {

String DrawCall::ToString() const
{
    String s = name + "(";
    bool first = true;
    auto sep = [&] {
        if (!first) s += ",";
        first = false;
    };
    for (Int64 a : args) {
        sep();
        s += std::to_string(a);
    }
    if (!points.empty()) {
        sep();
        s += "[";
        for (size_t i = 0; i < points.size(); ++i) {
            if (i) s += " ";
            s += std::to_string(points[i].X) + "," + std::to_string(points[i].Y);
        }
        s += "]";
    }
    if (!text.empty()) {
        sep();
        s += "'" + text + "'";
    }
    return s + ")";
}

const std::vector<DrawCall>& RecordedCalls(HDC dc)
{
    static const std::vector<DrawCall> none;
    DeviceContext* d = DCOf(dc);
    return d && d->log ? *d->log : none;
}

void ClearRecordedCalls(HDC dc)
{
    DeviceContext* d = DCOf(dc);
    if (d && d->log) d->log->clear();
}

} // namespace plat
