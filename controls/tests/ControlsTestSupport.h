// Fixtures shared by the control library's tests: a bitmap canvas to paint on, and a
// sandbox that gives a test the theme state it asks for and restores the defaults.
#pragma once

#include "controls/UiCommon.h"
#include "controls/UiThemeSrv.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/core/Stream.h"
#include "platform/rtti/Filer.h"
#include "platform/rtti/ObjectText.h"
#include "platform/ui/Forms.h"
#include "platform/testmain/TestPaths.h"

#include <memory>
#include <string>
#include <vector>
#include <algorithm>

namespace controls_test {

// A 32-bit bitmap filled with one colour; pixels read back as COLORREF (0x00BBGGRR).
class PaintSurface {
public:
    PaintSurface(Integer width, Integer height, TColor background = clWhite)
    {
        bitmap_.SetPixelFormat(pf32bit);
        bitmap_.SetSize(width, height);
        TCanvas* c = Canvas();
        c->GetBrush()->SetColor(background);
        c->FillRect(TRect{0, 0, width, height});
    }
    TCanvas* Canvas() { return bitmap_.GetCanvas(); }
    TBitmap* Bitmap() { return &bitmap_; }
    plat::test::Picture Snap() { return plat::test::Snapshot(bitmap_.GetHandle()); }
    COLORREF At(Integer x, Integer y) { return Snap().ColorAt(x, y); }

private:
    TBitmap bitmap_;
};

inline COLORREF Rgb(TColor c) { return ColorToRGB(c); }

// A reference picture of this library's tests.
inline std::string ReferencePath(const char* name) { return std::string(TALO_TEST_DATA) + "/" + name; }

// Theme services freed and the stand-in theme library back at its defaults, before and
// after the test; the display depth is restored too.
class ThemeSandbox {
public:
    explicit ThemeSandbox(bool testThemeOn = false)
    {
        Clear();
        if (testThemeOn)
            plat::uxtheme::SetTestThemeActive(true);
    }
    ~ThemeSandbox() { Clear(); FullColorDisplay = fullColor_; }
    ThemeSandbox(const ThemeSandbox&) = delete;
    ThemeSandbox& operator=(const ThemeSandbox&) = delete;

private:
    static void Clear()
    {
        plat::FreeGlobalThemeServices();
        plat::uxtheme::Reset();
    }
    bool fullColor_ = FullColorDisplay;
};

// A form without border of the given client size and colour, shown at the screen's
// top-left corner once the test has put its controls on it (the application owns it).
inline TForm* NewForm(Integer width, Integer height, TColor color = clBtnFace)
{
    auto* form = new TForm(Application);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, width, height);
    form->SetColor(color);
    return form;
}

// Pictures side by side, on white, 2 pixels apart; the tallest decides the height.
inline plat::test::Picture SideBySide(const std::vector<plat::test::Picture>& pictures)
{
    plat::test::Picture all;
    for (const plat::test::Picture& p : pictures) {
        all.width += p.width + 2;
        all.height = std::max(all.height, p.height);
    }
    all.px.assign(size_t(all.width) * size_t(all.height), 0xFFFFFF);
    Integer x0 = 0;
    for (const plat::test::Picture& p : pictures) {
        for (Integer y = 0; y < p.height; ++y)
            for (Integer x = 0; x < p.width; ++x)
                all.px[size_t(y) * size_t(all.width) + size_t(x0 + x)] = p.At(x, y);
        x0 += p.width + 2;
    }
    return all;
}

// Places a new control of class C on parent at r.
template <class C>
C* Place(TWinControl* parent, TRect r)
{
    C* c = new C(parent);
    c->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    c->SetParent(parent);
    return c;
}

// A component read from the text form of a component stream.
template <class C>
std::unique_ptr<C> LoadFromText(const String& text)
{
    TStringStream source(text);
    TMemoryStream binary;
    ObjectTextToBinary(&source, &binary);
    binary.SetPosition(0);
    return std::unique_ptr<C>(dynamic_cast<C*>(ReadComponent(&binary, nullptr)));
}

// The text form of a component's stream.
inline String StreamText(TComponent* component)
{
    TMemoryStream binary;
    WriteComponent(&binary, component);
    binary.SetPosition(0);
    TStringStream text("");
    ObjectBinaryToText(&binary, &text);
    return text.DataString();
}

} // namespace controls_test
