// Test helpers of the cell-text routines: a fixed-metric font that records what is drawn,
// and a scope that pins the overhang rule.
#pragma once

#include "grid/base/GDGLib.h"

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace gridtest {

// A font of 8 pixels per byte and 16 per double-byte character, 16 pixels high, that
// records what is drawn.
class FakeDevice : public TgdTextDevice {
public:
    Integer overhang = 0;        // TEXTMETRIC overhang
    Integer runOverhang = 0;     // added to every measured run
    bool italic = false;
    Integer externalLeading = 0;
    std::vector<std::string> calls;

    TEXTMETRIC Metrics() override
    {
        TEXTMETRIC tm;
        tm.tmHeight = 16;
        tm.tmAveCharWidth = 8;
        tm.tmOverhang = overhang;
        tm.tmItalic = italic ? 1 : 0;
        tm.tmWeight = 400;
        tm.tmExternalLeading = externalLeading;
        return tm;
    }
    TSize TextExtent(const char* s, Integer n) override
    {
        Integer w = 0;
        for (Integer i = 0; i < n; ++i) {
            if (DbcsEnabled && TSGLib::IsLeadByte(Byte(s[i])) && i + 1 < n) {
                w += 16;
                ++i;
            } else {
                w += 8;
            }
        }
        return {n > 0 ? w + runOverhang : 0, 16};
    }
    void TextOut(Integer x, Integer y, const TRect& clip, const char* s, Integer n) override
    {
        std::ostringstream o;
        o << "Text(" << x << "," << y << ",'" << std::string(s, size_t(n)) << "'";
        if (underline)
            o << ",U";
        if (color != 0)
            o << ",c" << color;
        o << ",clip " << clip.Left << " " << clip.Top << " " << clip.Right << " " << clip.Bottom
          << ")";
        calls.push_back(o.str());
    }
    void FillRect(const TRect& r) override { calls.push_back("Fill" + RectText(r)); }
    void FillColorRect(const TRect& r, TColor c) override
    {
        calls.push_back("ColorFill" + RectText(r) + " c" + std::to_string(c));
    }
    void FillPolygon(const std::vector<TPoint>& pts, TColor c, const TRect& clip) override
    {
        std::string s = "Polygon[";
        for (const TPoint& p : pts)
            s += std::to_string(p.X) + "," + std::to_string(p.Y) + " ";
        calls.push_back(s + "] c" + std::to_string(c) + " in" + RectText(clip));
    }
    bool GetUnderline() override { return underline; }
    void SetUnderline(bool on) override { underline = on; }
    TColor GetTextColor() override { return color; }
    void SetTextColor(TColor c) override { color = c; }
    Integer SetBkMode(Integer mode) override
    {
        calls.push_back("BkMode(" + std::to_string(mode) + ")");
        Integer old = bkMode;
        bkMode = mode;
        return old;
    }

    // The recorded text calls only.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("Text(", 0) == 0)
                out.push_back(c);
        return out;
    }

    bool underline = false;
    TColor color = 0;
    Integer bkMode = OPAQUE;

private:
    static std::string RectText(const TRect& r)
    {
        std::ostringstream out;
        out << '(' << r.Left << ',' << r.Top << ',' << r.Right << ',' << r.Bottom << ')';
        return out.str();
    }
};

// Pins SubtractOverhang as probed (the probe sets it from the real font), or leaves it to
// be probed when std::nullopt.
class OverhangScope {
public:
    explicit OverhangScope(std::optional<bool> on) : saved_(SubtractOverhang), savedProbed_(OverhangProbed)
    {
        SubtractOverhang = on.value_or(false);
        OverhangProbed = on.has_value();
    }
    ~OverhangScope()
    {
        SubtractOverhang = saved_;
        OverhangProbed = savedProbed_;
    }

private:
    bool saved_, savedProbed_;
};

} // namespace gridtest
