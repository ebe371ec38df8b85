// The Windows drawing interface the system calls: device contexts, drawing objects as
// handles, raster operations, regions, bitmaps and text output, with the Windows names,
// numeric values and pixel rules. Text arguments are code page 936 bytes.
#pragma once

#include "platform/core/CodePage.h"   // the font character sets
#include "platform/core/Types.h"
#include "platform/gfx/Colors.h"

#include <cstdint>

// Handles are opaque pointers of distinct types; HGDIOBJ accepts any drawing object.
struct HDC__;
struct HPEN__;
struct HBRUSH__;
struct HFONT__;
struct HBITMAP__;
struct HRGN__;
struct HPALETTE__;
struct HICON__;
struct HENHMETAFILE__;
using HDC = HDC__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HPALETTE = HPALETTE__*;
using HICON = HICON__*;
using HCURSOR = HICON;
using HENHMETAFILE = HENHMETAFILE__*;
using HGDIOBJ = void*;

using BOOL = bool;
using UINT = Cardinal;
using DWORD = Cardinal;
using LONG = Integer;
using ULONG = Cardinal;
using WORD = Word;
using BYTE = Byte;
using COLOR16 = Word;
using LPARAM = intptr_t;
using RECT = TRect;
using POINT = TPoint;
using SIZE = TSize;

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
constexpr Integer GDI_ERROR = -1;
constexpr COLORREF PALETTEINDEX(Word i) { return 0x01000000u | i; }
constexpr COLORREF PALETTERGB(Byte r, Byte g, Byte b) { return 0x02000000u | RGB(r, g, b); }

// ---- logical objects --------------------------------------------------------------

struct LOGPEN {
    UINT lopnStyle = 0;
    POINT lopnWidth;
    COLORREF lopnColor = 0;
};

struct LOGBRUSH {
    UINT lbStyle = 0;
    COLORREF lbColor = 0;
    uintptr_t lbHatch = 0;   // hatch style, or the HBITMAP of a pattern brush
};

constexpr Integer LF_FACESIZE = 32;
struct LOGFONT {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};
};
using LOGFONTA = LOGFONT;

struct TEXTMETRIC {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    BYTE tmFirstChar = 0x20;
    BYTE tmLastChar = 0xFF;
    BYTE tmDefaultChar = 0x1F;
    BYTE tmBreakChar = 0x20;
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};
using TEXTMETRICA = TEXTMETRIC;

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 0;
    void* bmBits = nullptr;
};

struct BITMAPINFOHEADER {
    DWORD biSize = 40;
    LONG biWidth = 0;
    LONG biHeight = 0;          // positive: bottom-up rows; negative: top-down
    WORD biPlanes = 1;
    WORD biBitCount = 0;
    DWORD biCompression = 0;
    DWORD biSizeImage = 0;
    LONG biXPelsPerMeter = 0;
    LONG biYPelsPerMeter = 0;
    DWORD biClrUsed = 0;
    DWORD biClrImportant = 0;
};

struct RGBQUAD {
    BYTE rgbBlue = 0;
    BYTE rgbGreen = 0;
    BYTE rgbRed = 0;
    BYTE rgbReserved = 0;
};

// A header followed by its colour table (callers allocate room for all entries).
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
    DWORD dsBitfields[3] = {};
    void* dshSection = nullptr;
    DWORD dsOffset = 0;
};

struct PALETTEENTRY {
    BYTE peRed = 0;
    BYTE peGreen = 0;
    BYTE peBlue = 0;
    BYTE peFlags = 0;
};

// A header followed by palNumEntries entries (callers allocate room for all).
struct LOGPALETTE {
    WORD palVersion = 0x300;
    WORD palNumEntries = 0;
    PALETTEENTRY palPalEntry[1];
};

struct ICONINFO {
    BOOL fIcon = true;
    DWORD xHotspot = 0;
    DWORD yHotspot = 0;
    HBITMAP hbmMask = nullptr;
    HBITMAP hbmColor = nullptr;
};

struct TRIVERTEX {
    LONG x = 0;
    LONG y = 0;
    COLOR16 Red = 0;
    COLOR16 Green = 0;
    COLOR16 Blue = 0;
    COLOR16 Alpha = 0;
};

struct GRADIENT_RECT {
    ULONG UpperLeft = 0;
    ULONG LowerRight = 0;
};

struct BLENDFUNCTION {
    BYTE BlendOp = 0;
    BYTE BlendFlags = 0;
    BYTE SourceConstantAlpha = 255;
    BYTE AlphaFormat = 0;
};

struct DRAWTEXTPARAMS {
    UINT cbSize = sizeof(DRAWTEXTPARAMS);
    Integer iTabLength = 0;
    Integer iLeftMargin = 0;
    Integer iRightMargin = 0;
    UINT uiLengthDrawn = 0;
};

// ---- constants ----------------------------------------------------------------------

enum : UINT {
    PS_SOLID = 0, PS_DASH = 1, PS_DOT = 2, PS_DASHDOT = 3, PS_DASHDOTDOT = 4,
    PS_NULL = 5, PS_INSIDEFRAME = 6, PS_USERSTYLE = 7, PS_ALTERNATE = 8,
    PS_STYLE_MASK = 0x0F,
    PS_ENDCAP_ROUND = 0x000, PS_ENDCAP_SQUARE = 0x100, PS_ENDCAP_FLAT = 0x200,
    PS_ENDCAP_MASK = 0xF00,
    PS_JOIN_ROUND = 0x0000, PS_JOIN_BEVEL = 0x1000, PS_JOIN_MITER = 0x2000,
    PS_JOIN_MASK = 0xF000,
    PS_COSMETIC = 0x00000, PS_GEOMETRIC = 0x10000, PS_TYPE_MASK = 0xF0000,
};

enum : UINT {
    BS_SOLID = 0, BS_NULL = 1, BS_HOLLOW = 1, BS_HATCHED = 2, BS_PATTERN = 3,
    BS_DIBPATTERN = 5, BS_PATTERN8X8 = 7,
};

enum : Integer {
    HS_HORIZONTAL = 0, HS_VERTICAL = 1, HS_FDIAGONAL = 2, HS_BDIAGONAL = 3,
    HS_CROSS = 4, HS_DIAGCROSS = 5,
};

enum : Integer {
    R2_BLACK = 1, R2_NOTMERGEPEN = 2, R2_MASKNOTPEN = 3, R2_NOTCOPYPEN = 4,
    R2_MASKPENNOT = 5, R2_NOT = 6, R2_XORPEN = 7, R2_NOTMASKPEN = 8, R2_MASKPEN = 9,
    R2_NOTXORPEN = 10, R2_NOP = 11, R2_MERGENOTPEN = 12, R2_COPYPEN = 13,
    R2_MERGEPENNOT = 14, R2_MERGEPEN = 15, R2_WHITE = 16,
};

// Ternary raster operations: bits 16..23 are the truth table over pattern, source and
// destination; the low word is the Windows operation encoding, kept for the values.
enum : DWORD {
    SRCCOPY = 0x00CC0020, SRCPAINT = 0x00EE0086, SRCAND = 0x008800C6,
    SRCINVERT = 0x00660046, SRCERASE = 0x00440328, NOTSRCCOPY = 0x00330008,
    NOTSRCERASE = 0x001100A6, MERGECOPY = 0x00C000CA, MERGEPAINT = 0x00BB0226,
    PATCOPY = 0x00F00021, PATPAINT = 0x00FB0A09, PATINVERT = 0x005A0049,
    DSTINVERT = 0x00550009, BLACKNESS = 0x00000042, WHITENESS = 0x00FF0062,
};
// MaskBlt's four-operand code: the foreground operation where the mask is 1.
constexpr DWORD MAKEROP4(DWORD fore, DWORD back) { return ((back << 8) & 0xFF000000u) | fore; }

enum : Integer { TRANSPARENT = 1, OPAQUE = 2 };
enum : Integer { ALTERNATE = 1, WINDING = 2 };
enum : Integer {
    BLACKONWHITE = 1, WHITEONBLACK = 2, COLORONCOLOR = 3, HALFTONE = 4,
    STRETCH_ANDSCANS = 1, STRETCH_ORSCANS = 2, STRETCH_DELETESCANS = 3,
    STRETCH_HALFTONE = 4,
};
enum : Integer { AD_COUNTERCLOCKWISE = 1, AD_CLOCKWISE = 2 };
enum : Integer {
    MM_TEXT = 1, MM_LOMETRIC = 2, MM_HIMETRIC = 3, MM_LOENGLISH = 4, MM_HIENGLISH = 5,
    MM_TWIPS = 6, MM_ISOTROPIC = 7, MM_ANISOTROPIC = 8,
};
enum : Integer { FLOODFILLBORDER = 0, FLOODFILLSURFACE = 1 };

enum : UINT {
    TA_NOUPDATECP = 0, TA_UPDATECP = 1, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6,
    TA_TOP = 0, TA_BOTTOM = 8, TA_BASELINE = 24, TA_RTLREADING = 256,
};

enum : UINT {
    ETO_OPAQUE = 0x0002, ETO_CLIPPED = 0x0004, ETO_GLYPH_INDEX = 0x0010,
    ETO_RTLREADING = 0x0080, ETO_IGNORELANGUAGE = 0x1000, ETO_PDY = 0x2000,
};

enum : UINT {
    DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4,
    DT_BOTTOM = 0x8, DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40,
    DT_TABSTOP = 0x80, DT_NOCLIP = 0x100, DT_EXTERNALLEADING = 0x200,
    DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_INTERNAL = 0x1000,
    DT_EDITCONTROL = 0x2000, DT_PATH_ELLIPSIS = 0x4000, DT_END_ELLIPSIS = 0x8000,
    DT_MODIFYSTRING = 0x10000, DT_RTLREADING = 0x20000, DT_WORD_ELLIPSIS = 0x40000,
    DT_NOFULLWIDTHCHARBREAK = 0x80000, DT_HIDEPREFIX = 0x100000,
    DT_PREFIXONLY = 0x200000,
};

enum : Integer {
    FW_DONTCARE = 0, FW_THIN = 100, FW_EXTRALIGHT = 200, FW_LIGHT = 300,
    FW_NORMAL = 400, FW_MEDIUM = 500, FW_SEMIBOLD = 600, FW_BOLD = 700,
    FW_EXTRABOLD = 800, FW_HEAVY = 900,
};
enum : BYTE {
    DEFAULT_QUALITY = 0, DRAFT_QUALITY = 1, PROOF_QUALITY = 2, NONANTIALIASED_QUALITY = 3,
    ANTIALIASED_QUALITY = 4, CLEARTYPE_QUALITY = 5,
    OUT_DEFAULT_PRECIS = 0, OUT_TT_PRECIS = 4, OUT_RASTER_PRECIS = 6, OUT_TT_ONLY_PRECIS = 7,
    CLIP_DEFAULT_PRECIS = 0,
    DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2,
    FF_DONTCARE = 0x00, FF_ROMAN = 0x10, FF_SWISS = 0x20, FF_MODERN = 0x30,
    FF_SCRIPT = 0x40, FF_DECORATIVE = 0x50,
};
// tmPitchAndFamily bits; TMPF_FIXED_PITCH set means the font is variable pitch.
enum : BYTE { TMPF_FIXED_PITCH = 1, TMPF_VECTOR = 2, TMPF_TRUETYPE = 4, TMPF_DEVICE = 8 };
enum : DWORD { RASTER_FONTTYPE = 1, DEVICE_FONTTYPE = 2, TRUETYPE_FONTTYPE = 4 };

enum : Integer {
    WHITE_BRUSH = 0, LTGRAY_BRUSH = 1, GRAY_BRUSH = 2, DKGRAY_BRUSH = 3,
    BLACK_BRUSH = 4, NULL_BRUSH = 5, HOLLOW_BRUSH = 5, WHITE_PEN = 6, BLACK_PEN = 7,
    NULL_PEN = 8, OEM_FIXED_FONT = 10, ANSI_FIXED_FONT = 11, ANSI_VAR_FONT = 12,
    SYSTEM_FONT = 13, DEVICE_DEFAULT_FONT = 14, DEFAULT_PALETTE = 15,
    SYSTEM_FIXED_FONT = 16, DEFAULT_GUI_FONT = 17, DC_BRUSH = 18, DC_PEN = 19,
};
enum : UINT {
    OBJ_PEN = 1, OBJ_BRUSH = 2, OBJ_DC = 3, OBJ_PAL = 5, OBJ_FONT = 6, OBJ_BITMAP = 7,
    OBJ_REGION = 8, OBJ_MEMDC = 10, OBJ_EXTPEN = 11, OBJ_ENHMETAFILE = 13,
};

enum : Integer {
    DRIVERVERSION = 0, TECHNOLOGY = 2, HORZSIZE = 4, VERTSIZE = 6, HORZRES = 8,
    VERTRES = 10, BITSPIXEL = 12, PLANES = 14, NUMBRUSHES = 16, NUMPENS = 18,
    NUMFONTS = 22, NUMCOLORS = 24, ASPECTX = 40, ASPECTY = 42, ASPECTXY = 44,
    RASTERCAPS = 38, LOGPIXELSX = 88, LOGPIXELSY = 90, SIZEPALETTE = 104,
    NUMRESERVED = 106, COLORRES = 108, PHYSICALWIDTH = 110, PHYSICALHEIGHT = 111,
    PHYSICALOFFSETX = 112, PHYSICALOFFSETY = 113, SCALINGFACTORX = 114,
    SCALINGFACTORY = 115,
};
enum : Integer { DT_PLOTTER = 0, DT_RASDISPLAY = 1, DT_RASPRINTER = 2 };
enum : Integer { RC_BITBLT = 1, RC_BITMAP64 = 8, RC_DI_BITMAP = 0x80, RC_PALETTE = 0x100,
                 RC_DIBTODEV = 0x200, RC_STRETCHBLT = 0x800, RC_STRETCHDIB = 0x2000 };

enum : DWORD { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3 };
enum : UINT { DIB_RGB_COLORS = 0, DIB_PAL_COLORS = 1 };

// Region results and combine modes.
enum : Integer { ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3, RGN_ERROR = 0 };
enum : Integer { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };

enum : ULONG { GRADIENT_FILL_RECT_H = 0, GRADIENT_FILL_RECT_V = 1, GRADIENT_FILL_TRIANGLE = 2 };
enum : BYTE { AC_SRC_OVER = 0, AC_SRC_ALPHA = 1 };
enum : UINT { DI_MASK = 1, DI_IMAGE = 2, DI_NORMAL = 3, DI_COMPAT = 4, DI_DEFAULTSIZE = 8 };

// DrawEdge
enum : UINT {
    BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4,
    BDR_SUNKENINNER = 0x8, BDR_OUTER = 0x3, BDR_INNER = 0xC, BDR_RAISED = 0x5,
    BDR_SUNKEN = 0xA,
    EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
    EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
    BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8,
    BF_TOPLEFT = 0x3, BF_TOPRIGHT = 0x6, BF_BOTTOMLEFT = 0x9, BF_BOTTOMRIGHT = 0xC,
    BF_RECT = 0xF, BF_DIAGONAL = 0x10,
    // A diagonal edge named after the corner it ends at (it starts at the opposite one).
    BF_DIAGONAL_ENDTOPRIGHT = 0x16, BF_DIAGONAL_ENDTOPLEFT = 0x13,
    BF_DIAGONAL_ENDBOTTOMLEFT = 0x19, BF_DIAGONAL_ENDBOTTOMRIGHT = 0x1C,
    BF_MIDDLE = 0x800, BF_SOFT = 0x1000,
    BF_ADJUST = 0x2000, BF_FLAT = 0x4000, BF_MONO = 0x8000,
};

// DrawFrameControl
enum : UINT {
    DFC_CAPTION = 1, DFC_MENU = 2, DFC_SCROLL = 3, DFC_BUTTON = 4,
    DFCS_CAPTIONCLOSE = 0x0, DFCS_CAPTIONMIN = 0x1, DFCS_CAPTIONMAX = 0x2,
    DFCS_CAPTIONRESTORE = 0x3, DFCS_CAPTIONHELP = 0x4,
    DFCS_MENUARROW = 0x0, DFCS_MENUCHECK = 0x1, DFCS_MENUBULLET = 0x2,
    DFCS_SCROLLUP = 0x0, DFCS_SCROLLDOWN = 0x1, DFCS_SCROLLLEFT = 0x2,
    DFCS_SCROLLRIGHT = 0x3, DFCS_SCROLLCOMBOBOX = 0x5,
    DFCS_BUTTONCHECK = 0x0, DFCS_BUTTONRADIOIMAGE = 0x1, DFCS_BUTTONRADIOMASK = 0x2,
    DFCS_BUTTONRADIO = 0x4, DFCS_BUTTON3STATE = 0x8, DFCS_BUTTONPUSH = 0x10,
    DFCS_INACTIVE = 0x100, DFCS_PUSHED = 0x200, DFCS_CHECKED = 0x400,
    DFCS_TRANSPARENT = 0x800, DFCS_HOT = 0x1000, DFCS_ADJUSTRECT = 0x2000,
    DFCS_FLAT = 0x4000, DFCS_MONO = 0x8000,
};

// ---- device contexts ----------------------------------------------------------------

// A memory DC compatible with dc (the screen when null), holding a 1x1 monochrome
// bitmap until a bitmap is selected into it.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
// Saves the DC state on its stack; returns the new depth, 0 on failure.
Integer SaveDC(HDC dc);
// Restores the given saved state (negative: relative to the top); false when absent.
BOOL RestoreDC(HDC dc, Integer savedDC);
Integer GetDeviceCaps(HDC dc, Integer index);
UINT GetObjectType(HGDIOBJ obj);

BOOL SetViewportOrgEx(HDC dc, Integer x, Integer y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* p);
BOOL OffsetViewportOrgEx(HDC dc, Integer dx, Integer dy, POINT* old);
BOOL SetWindowOrgEx(HDC dc, Integer x, Integer y, POINT* old);
BOOL GetWindowOrgEx(HDC dc, POINT* p);
BOOL OffsetWindowOrgEx(HDC dc, Integer dx, Integer dy, POINT* old);
// Mapping modes: MM_TEXT (pixels), the metric modes (y grows upwards; units of 0.1 and
// 0.01 mm, 0.01 and 0.001 inch, 1/1440 inch at the device's resolution) and the two
// scaled by the window and viewport extents (MM_ISOTROPIC keeps both axes alike).
// Returns the previous mode, 0 for an unknown one.
Integer SetMapMode(HDC dc, Integer mode);
Integer GetMapMode(HDC dc);
BOOL SetWindowExtEx(HDC dc, Integer x, Integer y, SIZE* old);
BOOL GetWindowExtEx(HDC dc, SIZE* size);
BOOL SetViewportExtEx(HDC dc, Integer x, Integer y, SIZE* old);
BOOL GetViewportExtEx(HDC dc, SIZE* size);
BOOL LPtoDP(HDC dc, POINT* pts, Integer count);
BOOL DPtoLP(HDC dc, POINT* pts, Integer count);

COLORREF SetTextColor(HDC dc, COLORREF c);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF c);
COLORREF GetBkColor(HDC dc);
Integer SetBkMode(HDC dc, Integer mode);
Integer GetBkMode(HDC dc);
Integer SetROP2(HDC dc, Integer mode);
Integer GetROP2(HDC dc);
Integer SetPolyFillMode(HDC dc, Integer mode);
Integer GetPolyFillMode(HDC dc);
Integer SetStretchBltMode(HDC dc, Integer mode);
Integer GetStretchBltMode(HDC dc);
Integer SetArcDirection(HDC dc, Integer dir);
Integer GetArcDirection(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
BOOL SetBrushOrgEx(HDC dc, Integer x, Integer y, POINT* old);
BOOL GetBrushOrgEx(HDC dc, POINT* p);
COLORREF SetDCBrushColor(HDC dc, COLORREF c);
COLORREF SetDCPenColor(HDC dc, COLORREF c);
Integer SetTextCharacterExtra(HDC dc, Integer extra);
Integer GetTextCharacterExtra(HDC dc);

// ---- drawing objects ----------------------------------------------------------------

HPEN CreatePen(Integer style, Integer width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount,
                  const DWORD* styles);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(Integer hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
HFONT CreateFont(Integer height, Integer width, Integer escapement, Integer orientation,
                 Integer weight, DWORD italic, DWORD underline, DWORD strikeOut,
                 DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* face);
HPALETTE CreatePalette(const LOGPALETTE* lp);
UINT GetPaletteEntries(HPALETTE pal, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE pal, UINT start, UINT count, const PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE pal, COLORREF c);
HPALETTE SelectPalette(HDC dc, HPALETTE pal, BOOL forceBackground);
UINT RealizePalette(HDC dc);

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
// Stock objects stay (true is returned); an object still selected into a DC or kept in
// a saved DC state is not deleted (false), nor is an unknown handle.
BOOL DeleteObject(HGDIOBJ obj);
// Copies the logical description: LOGPEN, LOGBRUSH, LOGFONT, BITMAP or DIBSECTION,
// WORD entry count for palettes. With a null buffer returns the size needed.
Integer GetObject(HGDIOBJ obj, Integer size, void* buffer);
HGDIOBJ GetStockObject(Integer index);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);

// ---- bitmaps ------------------------------------------------------------------------

HBITMAP CreateBitmap(Integer width, Integer height, UINT planes, UINT bitsPerPixel,
                     const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bm);
// A bitmap of the format of the bitmap selected into dc (monochrome for a fresh memory
// DC, 32 bits for the screen).
HBITMAP CreateCompatibleBitmap(HDC dc, Integer width, Integer height);
// Rows are stored top-down whatever the sign of biHeight; GetObject reports the
// DIBSECTION with a negative height so row arithmetic on *bits stays right.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* bmi, UINT usage, void** bits,
                         void* section, DWORD offset);
Integer GetDIBits(HDC dc, HBITMAP bm, UINT startScan, UINT scanLines, void* bits,
                  BITMAPINFO* bmi, UINT usage);
Integer SetDIBits(HDC dc, HBITMAP bm, UINT startScan, UINT scanLines, const void* bits,
                  const BITMAPINFO* bmi, UINT usage);
Integer StretchDIBits(HDC dc, Integer xDest, Integer yDest, Integer wDest, Integer hDest,
                      Integer xSrc, Integer ySrc, Integer wSrc, Integer hSrc,
                      const void* bits, const BITMAPINFO* bmi, UINT usage, DWORD rop);
// bits holds scan lines startScan .. startScan + lines - 1 of the image bmi describes
// (counted from the bottom of bottom-up images); the part of the source rectangle in
// that band is drawn. Returns the number of scan lines in the band, 0 on failure.
Integer SetDIBitsToDevice(HDC dc, Integer xDest, Integer yDest, DWORD w, DWORD h,
                          Integer xSrc, Integer ySrc, UINT startScan, UINT lines,
                          const void* bits, const BITMAPINFO* bmi, UINT usage);
Integer GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* colors);
Integer SetDIBColorTable(HDC dc, UINT start, UINT count, const RGBQUAD* colors);

// ---- drawing ------------------------------------------------------------------------

BOOL MoveToEx(HDC dc, Integer x, Integer y, POINT* old);
BOOL GetCurrentPositionEx(HDC dc, POINT* p);
BOOL LineTo(HDC dc, Integer x, Integer y);
BOOL Polyline(HDC dc, const POINT* pts, Integer count);
BOOL PolylineTo(HDC dc, const POINT* pts, DWORD count);
BOOL PolyPolyline(HDC dc, const POINT* pts, const DWORD* counts, DWORD polys);
BOOL PolyBezier(HDC dc, const POINT* pts, DWORD count);
BOOL PolyBezierTo(HDC dc, const POINT* pts, DWORD count);
BOOL Polygon(HDC dc, const POINT* pts, Integer count);
BOOL PolyPolygon(HDC dc, const POINT* pts, const Integer* counts, Integer polys);
BOOL Rectangle(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
BOOL RoundRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom,
               Integer width, Integer height);
BOOL Ellipse(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
BOOL Arc(HDC dc, Integer left, Integer top, Integer right, Integer bottom,
         Integer xStart, Integer yStart, Integer xEnd, Integer yEnd);
BOOL Pie(HDC dc, Integer left, Integer top, Integer right, Integer bottom,
         Integer xStart, Integer yStart, Integer xEnd, Integer yEnd);
BOOL Chord(HDC dc, Integer left, Integer top, Integer right, Integer bottom,
           Integer xStart, Integer yStart, Integer xEnd, Integer yEnd);
Integer FillRect(HDC dc, const RECT* r, HBRUSH brush);
Integer FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
COLORREF SetPixel(HDC dc, Integer x, Integer y, COLORREF c);
BOOL SetPixelV(HDC dc, Integer x, Integer y, COLORREF c);
// CLR_INVALID outside the surface or the clipping region.
COLORREF GetPixel(HDC dc, Integer x, Integer y);
BOOL FloodFill(HDC dc, Integer x, Integer y, COLORREF border);
BOOL ExtFloodFill(HDC dc, Integer x, Integer y, COLORREF c, UINT type);

BOOL PatBlt(HDC dc, Integer x, Integer y, Integer w, Integer h, DWORD rop);
BOOL BitBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
            Integer ys, DWORD rop);
// Negative extents mirror; the rectangle is the span between x and x + w.
BOOL StretchBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
                Integer ys, Integer ws, Integer hs, DWORD rop);
BOOL MaskBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
             Integer ys, HBITMAP mask, Integer xm, Integer ym, DWORD rop4);
BOOL TransparentBlt(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src,
                    Integer xs, Integer ys, Integer ws, Integer hs, UINT transparent);
BOOL AlphaBlend(HDC dst, Integer x, Integer y, Integer w, Integer h, HDC src, Integer xs,
                Integer ys, Integer ws, Integer hs, BLENDFUNCTION blend);
BOOL GradientFill(HDC dc, const TRIVERTEX* vertices, ULONG count, const void* mesh,
                  ULONG meshCount, ULONG mode);

// ---- regions and clipping -----------------------------------------------------------

HRGN CreateRectRgn(Integer left, Integer top, Integer right, Integer bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HRGN CreatePolygonRgn(const POINT* pts, Integer count, Integer fillMode);
HRGN CreatePolyPolygonRgn(const POINT* pts, const Integer* counts, Integer polys,
                          Integer fillMode);
HRGN CreateEllipticRgn(Integer left, Integer top, Integer right, Integer bottom);
HRGN CreateEllipticRgnIndirect(const RECT* r);
HRGN CreateRoundRectRgn(Integer left, Integer top, Integer right, Integer bottom,
                        Integer w, Integer h);
Integer CombineRgn(HRGN dst, HRGN a, HRGN b, Integer mode);
Integer OffsetRgn(HRGN rgn, Integer dx, Integer dy);
BOOL SetRectRgn(HRGN rgn, Integer left, Integer top, Integer right, Integer bottom);
BOOL PtInRegion(HRGN rgn, Integer x, Integer y);
BOOL RectInRegion(HRGN rgn, const RECT* r);
Integer GetRgnBox(HRGN rgn, RECT* r);
BOOL EqualRgn(HRGN a, HRGN b);
BOOL FillRgn(HDC dc, HRGN rgn, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN rgn, HBRUSH brush, Integer w, Integer h);
BOOL InvertRgn(HDC dc, HRGN rgn);
BOOL PaintRgn(HDC dc, HRGN rgn);
// The region is in device coordinates; null removes the clipping region.
Integer SelectClipRgn(HDC dc, HRGN rgn);
Integer ExtSelectClipRgn(HDC dc, HRGN rgn, Integer mode);
Integer IntersectClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
Integer ExcludeClipRect(HDC dc, Integer left, Integer top, Integer right, Integer bottom);
Integer OffsetClipRgn(HDC dc, Integer dx, Integer dy);
// Logical coordinates of the visible part of the surface within the clipping region.
Integer GetClipBox(HDC dc, RECT* r);
// 1 and a copy in rgn when there is a clipping region, 0 when none, -1 on error.
Integer GetClipRgn(HDC dc, HRGN rgn);
BOOL RectVisible(HDC dc, const RECT* r);
BOOL PtVisible(HDC dc, Integer x, Integer y);

// ---- text ---------------------------------------------------------------------------

BOOL TextOut(HDC dc, Integer x, Integer y, const char* text, Integer count);
// dx (optional): the advance after each byte of text (a double-byte character moves by
// the sum of its two). Character extra, underline and strike-out follow the advances.
BOOL ExtTextOut(HDC dc, Integer x, Integer y, UINT options, const RECT* r,
                const char* text, UINT count, const Integer* dx);
// Wide text (UTF-16): dx holds one advance per code unit.
BOOL ExtTextOutW(HDC dc, Integer x, Integer y, UINT options, const RECT* r,
                 const WideChar* text, UINT count, const Integer* dx);
// Returns the extent: width in the low word, height in the high word.
LONG TabbedTextOut(HDC dc, Integer x, Integer y, const char* text, Integer count,
                   Integer tabCount, const Integer* tabs, Integer tabOrigin);
DWORD GetTabbedTextExtent(HDC dc, const char* text, Integer count, Integer tabCount,
                          const Integer* tabs);
// count -1: the text is zero-terminated. Returns the text height (the offset to the
// bottom of the text for DT_VCENTER/DT_BOTTOM), 0 on failure.
Integer DrawText(HDC dc, const char* text, Integer count, RECT* r, UINT format);
// With DT_MODIFYSTRING the buffer receives the displayed text (room for count + 4 bytes).
Integer DrawText(HDC dc, char* text, Integer count, RECT* r, UINT format);
Integer DrawTextEx(HDC dc, char* text, Integer count, RECT* r, UINT format,
                   DRAWTEXTPARAMS* params);
// Wide text (UTF-16); count -1: zero-terminated. DT_MODIFYSTRING is ignored.
Integer DrawTextW(HDC dc, const WideChar* text, Integer count, RECT* r, UINT format);
BOOL GetTextExtentPoint32(HDC dc, const char* text, Integer count, SIZE* size);
// fit (optional): characters fitting in maxExtent; dx (optional): cumulative extents per
// byte of text (both bytes of a double-byte character get the character's end).
BOOL GetTextExtentExPoint(HDC dc, const char* text, Integer count, Integer maxExtent,
                          Integer* fit, Integer* dx, SIZE* size);
// Wide text (UTF-16): fit counts code units, dx has one end per code unit.
BOOL GetTextExtentExPointW(HDC dc, const WideChar* text, Integer count, Integer maxExtent,
                           Integer* fit, Integer* dx, SIZE* size);
// Whether every text measures alike on both DCs (extents, fits and character ends): the
// same font at the same pixel size, the same character extra, and logical units that are
// the DCs' own pixels on both.
BOOL SameTextMeasures(HDC a, HDC b);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
BOOL GetCharWidth32(HDC dc, UINT first, UINT last, Integer* widths);
// The face drawing the selected font, as the substitution of faces chose it.
Integer GetTextFace(HDC dc, Integer count, char* face);

using FONTENUMPROC = Integer (*)(const LOGFONT* lf, const TEXTMETRIC* tm, DWORD type,
                                  LPARAM data);
// Calls proc once per installed family (with lfFaceName empty) or per matching face;
// stops when proc returns 0 and returns that value.
Integer EnumFontFamiliesEx(HDC dc, const LOGFONT* lf, FONTENUMPROC proc, LPARAM data,
                           DWORD flags);
Integer EnumFontFamilies(HDC dc, const char* family, FONTENUMPROC proc, LPARAM data);

// ---- icons --------------------------------------------------------------------------

HICON CreateIconIndirect(const ICONINFO* info);
// Hands out copies of the icon's bitmaps; the caller deletes them.
BOOL GetIconInfo(HICON icon, ICONINFO* info);
BOOL DestroyIcon(HICON icon);
BOOL DrawIcon(HDC dc, Integer x, Integer y, HICON icon);
BOOL DrawIconEx(HDC dc, Integer x, Integer y, HICON icon, Integer w, Integer h,
                UINT step, HBRUSH flickerFree, UINT flags);

// ---- enhanced metafiles (recorded drawing; TMetafile hands out the handles) ----------

// Replays the metafile onto dc, its frame mapped onto r (logical coordinates of dc).
BOOL PlayEnhMetaFile(HDC dc, HENHMETAFILE mf, const RECT* r);
BOOL DeleteEnhMetaFile(HENHMETAFILE mf);

// ---- printing (vector device contexts) ----------------------------------------------

struct DOCINFO {
    Integer cbSize = sizeof(DOCINFO);
    const char* lpszDocName = nullptr;
    const char* lpszOutput = nullptr;
};
Integer StartDoc(HDC dc, const DOCINFO* info);
Integer StartPage(HDC dc);
Integer EndPage(HDC dc);
Integer EndDoc(HDC dc);
Integer AbortDoc(HDC dc);

// ---- classic system drawing ---------------------------------------------------------

BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, RECT* r, UINT type, UINT state);
// Dotted frame drawn by XOR: drawing it twice restores the surface.
BOOL DrawFocusRect(HDC dc, const RECT* r);

// This library's start-up and shut-down (run by plat::StartModules/StopModules): the
// shut-down releases the fonts and the caches of the text rendering libraries.
void InitializeGfx();
void FinalizeGfx();

namespace plat {
// Text of a disabled control in the framework's etched look: the text in the highlight
// colour one pixel down and right, then in the shadow colour on top, both transparent.
// Takes DrawText's arguments and returns what DrawText returns.
Integer DrawDisabledText(HDC dc, const char* text, Integer count, RECT* r, UINT format);
} // namespace plat
