/*
 * Finds text by drawing each page into an in-memory metafile and testing the text calls recorded
 * there. FindText walks the pages from FoundPageIndex and hands each recording to SearchPage,
 * which passes over records up to LastFoundRecord, so repeated calls step from hit to hit. The
 * place within a page is kept in the process-wide state and the page index in the object, so a new
 * search has to reset both.
 */
#include "report/rptPreviewSearch.h"

#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Metafile.h"
#include "report/rptEngine.h"

TrptSearchState& rptSearchState()
{
    static TrptSearchState state;
    return state;
}

TrptPageSearch::TrptPageSearch() = default;
TrptPageSearch::~TrptPageSearch() = default;

bool TrptPageSearch::SearchPage(const TMetafile& Page)
{
    TrptSearchState& s = rptSearchState();
    String wanted = s.SearchCaseSensitive ? s.SearchText : AnsiUpperCase(s.SearchText);
    s.RecordIndex = 0;
    for (const plat::DrawCall& call : Page.Records()) {
        // Calls that draw no text are counted too, so the number is a position in the recording
        // and stays comparable with LastFoundRecord.
        Integer record = s.RecordIndex++;
        const String& name = call.name;
        bool wide = name == "ExtTextOutW" || name == "DrawTextW";
        bool placed = name == "TextOut" || name == "ExtTextOut" || name == "ExtTextOutW" || name == "TabbedTextOut";
        bool boxed = name == "DrawText" || name == "DrawTextW";
        if (!(placed || boxed) || call.args.size() < (boxed ? 4u : 2u)) continue;
        // Wide calls keep their text in UTF-8.
        String text = wide ? Utf8ToAnsi(call.text) : call.text;
        String tested = s.SearchCaseSensitive ? text : AnsiUpperCase(text);
        // With LastFoundRecord 7, records 0 to 7 are passed over and a hit can come from 8 on. An
        // empty search text is refused here because find would report it in every text.
        if (wanted.empty() || tested.find(wanted) == String::npos || record <= s.LastFoundRecord) continue;
        s.TextFound = true;
        s.LastFoundRecord = record;
        // What the call covered as it was drawn: turned with its font, spread by its
        // advances, cut by its clip rectangle.
        s.FoundRect = call.bounds;
        return true;
    }
    return false;
}

bool TrptPageSearch::FindText(TrptCustomPreviewPages* Pages, Integer PageCount)
{
    TrptSearchState& s = rptSearchState();
    s.TextFound = false;
    while (Pages && FoundPageIndex < PageCount) {
        // Searching on within the same page reuses its recording; ForgetPage sets cachedPage_ to
        // -1, which forces a new one.
        if (cachedPage_ != FoundPageIndex || !cached_) {
            cached_ = std::make_unique<TMetafile>();
            TPoint size = Pages->PageSizeOf(FoundPageIndex);
            cached_->SetWidth(size.X);
            cached_->SetHeight(size.Y);
            {
                // The inner block ends the canvas before SearchPage reads the metafile.
                TMetafileCanvas canvas(cached_.get(), nullptr);
                Pages->RenderPage(FoundPageIndex, &canvas, 1, 1, 0, 0);
            }
            cachedPage_ = FoundPageIndex;
        }
        if (SearchPage(*cached_)) return true;
        // The next page starts at its first record; keeping the old number would skip that many
        // records there.
        s.LastFoundRecord = -1;
        ++FoundPageIndex;
    }
    return false;
}
