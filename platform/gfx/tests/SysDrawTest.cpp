// Classic system drawing: edges, frame controls, gradients, icons, checked against pixel
// tables and reference pictures.
#include "platform/gfx/Gdi.h"
#include "platform/gfx/testing/PictureTest.h"
#include "platform/testmain/TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using plat::test::Legend;
using plat::test::Snapshot;
using plat::test::ToAscii;

// The blue 'w' is the colour a Canvas starts with, so in the tables it marks pixels the drawing
// left untouched.
const Legend kSys = {
    {'.', RGB(255, 255, 255)}, {'#', RGB(0, 0, 0)}, {'f', GetSysColor(COLOR_BTNFACE)},
    {'s', GetSysColor(COLOR_BTNSHADOW)}, {'d', GetSysColor(COLOR_3DDKSHADOW)},
    {'w', RGB(0, 0, 255)},
};

// A memory DC with its own bitmap, filled with one colour and released at the end of the scope.
// Tests draw straight on its public dc.
class Canvas {
public:
    Canvas(Integer w, Integer h, COLORREF fill = RGB(0, 0, 255))
    {
        dc = CreateCompatibleDC(nullptr);
        bm = CreateCompatibleBitmap(nullptr, w, h);
        old = SelectObject(dc, bm);
        HBRUSH b = CreateSolidBrush(fill);
        RECT all{0, 0, w, h};
        FillRect(dc, &all, b);
        DeleteObject(b);
    }
    ~Canvas()
    {
        // The bitmap must leave the DC before it can be deleted, which is why the object selected
        // before it was kept.
        SelectObject(dc, old);
        DeleteObject(bm);
        DeleteDC(dc);
    }
    HDC dc;
    HBITMAP bm;
    HGDIOBJ old;
};

TEST(GfxSysDraw, EdgesByStyle)
{
    // 'f' is both the face and the 3-D light colour of the classic scheme.
    struct Case { UINT edge, flags; const char* expected; };
    // EDGE_RAISED draws two rings, each one pixel wide: 'f' outside and white inside at the top
    // and left, 'd' outside and 's' inside at the bottom and right. The top right and bottom left
    // corners take the bottom and right colour. Without BF_MIDDLE the centre stays 'w'; with it
    // the face colour fills the centre.
    const Case cases[] = {
        {EDGE_RAISED, BF_RECT, "fffffd\nf...sd\nf.wwsd\nf.wwsd\nfssssd\ndddddd\n"},
        {EDGE_SUNKEN, BF_RECT, "sssss.\nsdddf.\nsdwwf.\nsdwwf.\nsffff.\n......\n"},
        {EDGE_ETCHED, BF_RECT | BF_MIDDLE, "sssss.\ns...s.\ns.ffs.\ns.ffs.\nsssss.\n......\n"},
        {BDR_RAISEDINNER, BF_LEFT | BF_BOTTOM | BF_MIDDLE, ".fffff\n.fffff\n.fffff\n.fffff\n.fffff\nssssss\n"},
        {EDGE_RAISED, BF_RECT | BF_FLAT, "ssssss\nsffffs\nsfwwfs\nsfwwfs\nsffffs\nssssss\n"},
    };
    for (const Case& c : cases) {
        Canvas cv(6, 6);
        RECT r{0, 0, 6, 6};
        EXPECT_TRUE(DrawEdge(cv.dc, &r, c.edge, c.flags));
        EXPECT_EQ(ToAscii(Snapshot(cv.dc), kSys), c.expected) << c.edge << " " << c.flags;
    }
    Canvas cv(6, 6);
    RECT r{0, 0, 6, 6};
    // EDGE_SUNKEN has two borders, so each side moves in by 2 and 0 to 6 becomes 2 to 4. The call
    // below draws one border on one side, so only Top moves, by 1.
    DrawEdge(cv.dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    EXPECT_EQ(r, Rect(2, 2, 4, 4));
    // The last call changed the rectangle, so it has to be set again.
    r = {0, 0, 6, 6};
    DrawEdge(cv.dc, &r, BDR_RAISEDOUTER, BF_TOP | BF_ADJUST);
    EXPECT_EQ(r, Rect(0, 1, 6, 6));
}

TEST(GfxSysDraw, DiagonalEdges)
{
    // The line runs corner to corner, ending at the corner the flags name. Going up it
    // takes the top/left colours, going down the bottom/right ones; the inner border
    // lies one pixel towards the middle, which is on the right of the line's direction.
    struct Case { UINT edge, flags; Integer w, h; const char* expected; };
    // In the first case 's' climbs from the bottom left to the top right with 'd' one pixel to its
    // right. BF_MIDDLE fills the triangle beyond with the face colour, and the other side stays
    // 'w'. On a surface that is not square the line moves in steps: 6 columns over 3 rows give two
    // pixels a row.
    const Case cases[] = {
        {EDGE_SUNKEN, BF_DIAGONAL_ENDTOPRIGHT | BF_MIDDLE, 5, 5, "wwwws\nwwwsd\nwwsdf\nwsdff\nsdfff\n"},
        {EDGE_SUNKEN, BF_DIAGONAL_ENDBOTTOMLEFT, 5, 5, "wwwf.\nwwf.w\nwf.ww\nf.www\n.wwww\n"},
        {EDGE_RAISED, BF_DIAGONAL_ENDBOTTOMRIGHT | BF_MIDDLE, 5, 5, "dwwww\nsdwww\nfsdww\nffsdw\nfffsd\n"},
        {EDGE_RAISED, BF_DIAGONAL_ENDTOPLEFT | BF_MIDDLE, 5, 5, "f.fff\nwf.ff\nwwf.f\nwwwf.\nwwwwf\n"},
        {BDR_RAISEDOUTER, BF_DIAGONAL_ENDTOPLEFT, 6, 3, "ffwwww\nwwffww\nwwwwff\n"},
        {EDGE_SUNKEN, BF_DIAGONAL_ENDTOPRIGHT | BF_MONO, 3, 3, "ww#\nw#.\n#.w\n"},
    };
    for (const Case& c : cases) {
        Canvas cv(c.w, c.h);
        RECT r{0, 0, c.w, c.h};
        EXPECT_TRUE(DrawEdge(cv.dc, &r, c.edge, c.flags));
        EXPECT_EQ(ToAscii(Snapshot(cv.dc), kSys), c.expected) << c.edge << " " << c.flags;
    }
    // BF_ADJUST moves in the sides meeting at the corner the line cuts off.
    struct Adjust { UINT flags; TRect expected; };
    // A line to the top right cuts off the top left corner, so Left and Top move in by the two
    // borders, from 0 to 2. Ending at the bottom left is the same diagonal run the other way, so
    // Right and Bottom move instead, from 6 to 4.
    const Adjust adjust[] = {
        {BF_DIAGONAL_ENDTOPRIGHT, Rect(2, 2, 6, 6)},
        {BF_DIAGONAL_ENDBOTTOMLEFT, Rect(0, 0, 4, 4)},
        {BF_DIAGONAL_ENDBOTTOMRIGHT, Rect(0, 2, 4, 6)},
        {BF_DIAGONAL_ENDTOPLEFT, Rect(2, 0, 6, 4)},
    };
    for (const Adjust& a : adjust) {
        Canvas cv(6, 6);
        RECT r{0, 0, 6, 6};
        DrawEdge(cv.dc, &r, EDGE_RAISED, a.flags | BF_ADJUST);
        EXPECT_EQ(r, a.expected) << a.flags;
    }
}

TEST(GfxSysDraw, GradientFillBothDirections)
{
    Canvas cv(5, 5);
    TRIVERTEX v[2];
    v[0].x = 0; v[0].y = 0; v[0].Red = 0; v[0].Green = 0; v[0].Blue = 0;
    // Channels are 16 bits wide, so full intensity of 255 sits in the high byte. The rectangle
    // covers columns 0 to 4 of row 0.
    v[1].x = 5; v[1].y = 1; v[1].Red = 0xFF00; v[1].Green = 0; v[1].Blue = 0xFF00;
    GRADIENT_RECT g{0, 1};
    EXPECT_TRUE(GradientFill(cv.dc, v, 2, &g, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(GetPixel(cv.dc, 0, 0), RGB(0, 0, 0));
    // Column 4 is four fifths of the way: 255 * 4 / 5 = 204, and column 2 gives 102. The end
    // colour belongs to the exclusive edge at 5 and is not reached.
    EXPECT_EQ(GetPixel(cv.dc, 4, 0), RGB(204, 0, 204));
    EXPECT_EQ(GetPixel(cv.dc, 2, 0), RGB(102, 0, 102));
    // The same two vertices now span column 0, rows 1 to 4. Row 4 is three quarters down, and 255
    // * 3 / 4 is cut to 191.
    v[0].y = 1; v[1].y = 5; v[1].x = 1;
    EXPECT_TRUE(GradientFill(cv.dc, v, 2, &g, 1, GRADIENT_FILL_RECT_V));
    EXPECT_EQ(GetPixel(cv.dc, 0, 1), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(cv.dc, 0, 4), RGB(191, 0, 191));
    EXPECT_EQ(GetPixel(cv.dc, 1, 4), RGB(0, 0, 255));   // outside the rectangle
    EXPECT_FALSE(GradientFill(cv.dc, v, 2, &g, 1, GRADIENT_FILL_TRIANGLE));
}

TEST(GfxSysDraw, IconsDrawThroughTheirMask)
{
    // 2x2 icon: mask 1 (transparent) on the right column.
    static const BYTE maskBits[4] = {0x40, 0, 0x40, 0};
    // Rows of a bitmap made this way are padded to 16 bits, so two rows take four bytes.
    HBITMAP mask = CreateBitmap(2, 2, 1, 1, maskBits);
    HDC mem = CreateCompatibleDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 2, 2);
    HGDIOBJ old = SelectObject(mem, colour);
    SetPixel(mem, 0, 0, RGB(255, 0, 0));
    SetPixel(mem, 0, 1, RGB(0, 255, 0));
    // The colour bitmap is taken out of the DC before the icon is made from it.
    SelectObject(mem, old);
    DeleteDC(mem);
    ICONINFO info;
    info.hbmMask = mask;
    info.hbmColor = colour;
    HICON icon = CreateIconIndirect(&info);
    // The icon holds its own copies, so both source bitmaps can go before it is drawn.
    DeleteObject(mask);
    DeleteObject(colour);
    ASSERT_NE(icon, nullptr);
    Canvas cv(4, 2);
    // A width and height of 0 without DI_DEFAULTSIZE mean the icon's own size, so it covers
    // columns 1 and 2 of the surface.
    EXPECT_TRUE(DrawIconEx(cv.dc, 1, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(cv.dc, 1, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(cv.dc, 1, 1), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(cv.dc, 2, 0), RGB(0, 0, 255));   // transparent part keeps the background
    ICONINFO copy;
    ASSERT_TRUE(GetIconInfo(icon, &copy));
    BITMAP bm;
    GetObject(copy.hbmMask, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteObject(copy.hbmMask);
    DeleteObject(copy.hbmColor);
    EXPECT_TRUE(DestroyIcon(icon));
    // The first call ended the handle, so a second one must report failure.
    EXPECT_FALSE(DestroyIcon(icon));
}

// Every frame control in its states on one sheet, against a reference picture.
TEST(GfxSysDraw, FrameControlsMatchReference)
{
    Canvas cv(200, 96, GetSysColor(COLOR_BTNFACE));
    const UINT buttonStates[] = {0, DFCS_CHECKED, DFCS_CHECKED | DFCS_INACTIVE, DFCS_CHECKED | DFCS_FLAT,
                                 DFCS_PUSHED, DFCS_CHECKED | DFCS_MONO, DFCS_BUTTON3STATE | DFCS_CHECKED};
    // Each state takes a column 27 pixels wide, holding a check box, a radio button and a push
    // button. The seventh starts at 166 and its push button ends at 188, within the 200 pixels of
    // the sheet.
    Integer x = 4;
    for (UINT s : buttonStates) {
        RECT check{x, 4, x + 13, 17};
        DrawFrameControl(cv.dc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | s);
        RECT radio{x, 22, x + 12, 34};
        DrawFrameControl(cv.dc, &radio, DFC_BUTTON, DFCS_BUTTONRADIO | s);
        RECT push{x, 40, x + 22, 56};
        DrawFrameControl(cv.dc, &push, DFC_BUTTON, DFCS_BUTTONPUSH | s);
        x += 27;
    }
    const UINT scroll[] = {DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT, DFCS_SCROLLRIGHT,
                           DFCS_SCROLLCOMBOBOX, DFCS_SCROLLDOWN | DFCS_PUSHED, DFCS_SCROLLUP | DFCS_INACTIVE};
    x = 4;
    for (UINT s : scroll) {
        RECT r{x, 60, x + 16, 76};
        DrawFrameControl(cv.dc, &r, DFC_SCROLL, s);
        x += 20;
    }
    const UINT caption[] = {DFCS_CAPTIONCLOSE, DFCS_CAPTIONMIN, DFCS_CAPTIONMAX, DFCS_CAPTIONRESTORE,
                            DFCS_CAPTIONHELP};
    x = 4;
    for (UINT s : caption) {
        RECT r{x, 78, x + 16, 92};
        DrawFrameControl(cv.dc, &r, DFC_CAPTION, s);
        x += 20;
    }
    const UINT menu[] = {DFCS_MENUCHECK, DFCS_MENUBULLET, DFCS_MENUARROW};
    // x carries on from the caption buttons, so the menu marks share their row, at 104, 120 and
    // 136.
    for (UINT s : menu) {
        RECT r{x, 78, x + 13, 91};
        DrawFrameControl(cv.dc, &r, DFC_MENU, s);
        x += 16;
    }
    // The scroll arrows in this row end at 140, so the focus rectangle stands clear of them.
    RECT focus{150, 60, 196, 76};
    DrawFocusRect(cv.dc, &focus);
    EXPECT_TRUE(plat::test::MatchesReference(Snapshot(cv.dc), std::string(TALO_TEST_DATA) + "/frame-controls.png"));
}

// A line of text in two fonts against a reference, with a small per-channel tolerance for
// the anti-aliased edges.
TEST(GfxSysDraw, TextMatchesReference)
{
    Canvas cv(160, 44, RGB(255, 255, 255));
    HFONT latin = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HFONT chinese = CreateFont(-14, 0, 0, 0, FW_BOLD, 0, 0, 0, GB2312_CHARSET, 0, 0, 0, 0, "宋体");
    SetBkMode(cv.dc, TRANSPARENT);
    HGDIOBJ old = SelectObject(cv.dc, latin);
    TextOut(cv.dc, 4, 4, "Total: 128.50", 13);
    SelectObject(cv.dc, chinese);
    SetTextColor(cv.dc, RGB(0, 0, 160));
    // The length is in bytes, and a Chinese character takes two in code page 936, so a count of
    // characters would cut the line short.
    TextOut(cv.dc, 4, 24, "合计金额 128.50", std::strlen("合计金额 128.50"));
    SelectObject(cv.dc, old);
    DeleteObject(latin);
    DeleteObject(chinese);
    plat::test::CompareOptions opts;
    opts.tolerance = 24;
    EXPECT_TRUE(plat::test::MatchesReference(Snapshot(cv.dc), std::string(TALO_TEST_DATA) + "/text-line.png", opts));
}

} // namespace

namespace {

TEST(GfxSysDraw, DisabledTextIsEtched)
{
    // The face colour as background keeps the shadow colour and white free for the text, so the
    // search below finds only what was drawn.
    Canvas cv(60, 20, GetSysColor(COLOR_BTNFACE));
    HFONT font = CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(cv.dc, font);
    RECT r{2, 2, 60, 20};
    EXPECT_GT(plat::DrawDisabledText(cv.dc, "Il", -1, &r, DT_SINGLELINE), 0);
    SelectObject(cv.dc, old);
    DeleteObject(font);
    // The shadow-coloured text and its highlight copy one pixel down and to the right.
    plat::test::Picture p = Snapshot(cv.dc);
    // Both boxes start inside out, beyond the 60x20 surface, so the first matching pixel sets all
    // four sides. Right and Bottom are the last pixels found, not exclusive edges. If nothing were
    // drawn, both would stay -1 and the comparisons below would fail.
    TRect shadow{100, 100, -1, -1}, light{100, 100, -1, -1};
    for (Integer y = 0; y < p.height; ++y)
        for (Integer x = 0; x < p.width; ++x) {
            COLORREF c = p.ColorAt(x, y);
            // Colours must match exactly, so a pixel blended with the background counts for
            // neither box.
            TRect* box = c == GetSysColor(COLOR_BTNSHADOW) ? &shadow : c == RGB(255, 255, 255) ? &light : nullptr;
            if (!box) continue;
            box->Left = Min(box->Left, x);
            box->Top = Min(box->Top, y);
            box->Right = Max(box->Right, x);
            box->Bottom = Max(box->Bottom, y);
        }
    // The highlight copy shows below and right of the shadow text that covers the rest.
    EXPECT_EQ(light.Right, shadow.Right + 1);
    EXPECT_EQ(light.Bottom, shadow.Bottom + 1);
    EXPECT_EQ(GetTextColor(cv.dc), RGB(0, 0, 0));   // the DC's colours are restored
    EXPECT_EQ(GetBkMode(cv.dc), OPAQUE);
}

} // namespace
