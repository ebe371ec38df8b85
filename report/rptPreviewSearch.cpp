#include "report/rptPreviewSearch.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Gdi.h"
#include "platform/gfx/Metafile.h"
#include "report/rptEngine.h"

TrptSearchState& rptSearchState()
{
    static TrptSearchState state;
    return state;
}

namespace {

// What a page's text calls need to be placed: the font selected last and the text
// alignment set last, as the recording went.
struct TextPlacing {
    LOGFONT font{};
    bool hasFont = false;
    UINT align = TA_LEFT | TA_TOP;
};

// The rectangle a text call covered: its extent in the font it was drawn with, placed
// by the alignment around the reference point.
TRect TextOutBounds(const TextPlacing& placing, Integer x, Integer y, const String& text)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = placing.hasFont ? CreateFontIndirect(&placing.font) : nullptr;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size{};
    GetTextExtentPoint32(dc, text.data(), Integer(text.size()), &size);
    TEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    if (old) SelectObject(dc, old);
    if (font) DeleteObject(font);
    DeleteDC(dc);

    Integer left = x;
    if ((placing.align & TA_CENTER) == TA_CENTER)
        left = x - size.cx / 2;
    else if (placing.align & TA_RIGHT)
        left = x - size.cx;
    Integer top = y;
    if ((placing.align & TA_BASELINE) == TA_BASELINE)
        top = y - tm.tmAscent;
    else if (placing.align & TA_BOTTOM)
        top = y - size.cy;
    return Rect(left, top, left + size.cx, top + size.cy);
}

} // namespace

TrptPageSearch::TrptPageSearch() = default;
TrptPageSearch::~TrptPageSearch() = default;

bool TrptPageSearch::SearchPage(const TMetafile& Page)
{
    TrptSearchState& s = rptSearchState();
    String wanted = s.SearchCaseSensitive ? s.SearchText : AnsiUpperCase(s.SearchText);
    TextPlacing placing;
    s.RecordIndex = 0;
    for (const plat::DrawCall& call : Page.Records()) {
        Integer record = s.RecordIndex++;
        const String& name = call.name;
        if (name == "SelectFont" && !call.objects.empty() && call.objects[0]->kind == plat::ObjKind::Font) {
            placing.font = static_cast<const plat::FontObj&>(*call.objects[0]).lf;
            placing.hasFont = true;
            continue;
        }
        if (name == "SetTextAlign" && !call.args.empty()) {
            placing.align = UINT(call.args[0]);
            continue;
        }
        bool wide = name == "ExtTextOutW" || name == "DrawTextW";
        bool placed = name == "TextOut" || name == "ExtTextOut" || name == "ExtTextOutW" || name == "TabbedTextOut";
        bool boxed = name == "DrawText" || name == "DrawTextW";
        if (!(placed || boxed) || call.args.size() < (boxed ? 4u : 2u)) continue;
        // Wide calls keep their text in UTF-8.
        String text = wide ? Utf8ToAnsi(call.text) : call.text;
        String tested = s.SearchCaseSensitive ? text : AnsiUpperCase(text);
        if (wanted.empty() || tested.find(wanted) == String::npos || record <= s.LastFoundRecord) continue;
        s.TextFound = true;
        s.LastFoundRecord = record;
        s.FoundRect = boxed ? Rect(Integer(call.args[0]), Integer(call.args[1]), Integer(call.args[2]),
                                   Integer(call.args[3]))
                            : TextOutBounds(placing, Integer(call.args[0]), Integer(call.args[1]), text);
        return true;
    }
    return false;
}

bool TrptPageSearch::FindText(TrptCustomPreviewPages* Pages, Integer PageCount)
{
    TrptSearchState& s = rptSearchState();
    s.TextFound = false;
    while (Pages && FoundPageIndex < PageCount) {
        if (cachedPage_ != FoundPageIndex || !cached_) {
            cached_ = std::make_unique<TMetafile>();
            TPoint size = Pages->PageSizeOf(FoundPageIndex);
            cached_->SetWidth(size.X);
            cached_->SetHeight(size.Y);
            {
                TMetafileCanvas canvas(cached_.get(), nullptr);
                Pages->RenderPage(FoundPageIndex, &canvas, 1, 1, 0, 0);
            }
            cachedPage_ = FoundPageIndex;
        }
        if (SearchPage(*cached_)) return true;
        s.LastFoundRecord = -1;
        ++FoundPageIndex;
    }
    return false;
}
