/*
 * Turns report pages and objects into plain text that tests can compare with ordinary string
 * equality. The page dump asks the prepared pages for one page at a time, walks its flat list of
 * objects and builds a line for each from the small formatting helpers, which keep no state. The
 * two property dumps go through the XML serializer instead. One of them first makes a temporary
 * copy of its template, and the template is left as it was found.
 */
#include "PageDump.h"

#include "platform/core/CodePage.h"
#include "platform/core/Lists.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Graphics.h"
#include "platform/rtti/TypInfo.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptPictureView.h"
#include "report/rptPreviewPages.h"
#include "report/rptWideStrings.h"
#include "report/rptXMLSerializer.h"

#include <cstdio>
#include <memory>

namespace {

// Two decimals hide differences below the rounding step: 37.795 and 37.8 both print as 37.80. A
// tiny negative value keeps its sign and prints as -0.00.
String Number(Extended value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

String Quoted(const WideString& text)
{
    // Only one trailing CR LF is cut, so a text ending in two still shows one \n. A text of
    // nothing but CR LF becomes "".
    WideString body = text;
    if (body.size() >= 2 && body.substr(body.size() - 2) == u"\r\n")
        body.resize(body.size() - 2);
    String out = "\"";
    for (size_t i = 0; i < body.size(); ++i) {
        const WideChar c = body[i];
        // The pair counts as one break, and the extra step of i passes over its LF. So a, CR, LF,
        // b gives a\nb in the dump.
        if (c == u'\r' && i + 1 < body.size() && body[i + 1] == u'\n') {
            out += "\\n";
            ++i;
        } else if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < body.size()) {
            // A character beyond the first plane: both halves converted together.
            out += WideToUtf8(body.substr(i, 2));
            ++i;
        } else {
            out += WideToUtf8(WideString(1, c));
        }
    }
    return out + "\"";
}

String FontText(TFont* font)
{
    String style;
    const TFontStyles s = font->GetStyle();
    if (s.Contains(fsBold)) style += "b";
    if (s.Contains(fsItalic)) style += "i";
    if (s.Contains(fsUnderline)) style += "u";
    if (s.Contains(fsStrikeOut)) style += "s";
    return " font " + AnsiToUtf8(font->GetName()) + " " + IntToStr(font->GetSize()) + (style.empty() ? "" : " " + style);
}

} // namespace

String DumpPreparedPages(TrptPreviewPages* Pages)
{
    String out;
    const Integer count = Pages->PageCount();
    for (Integer i = 0; i < count; ++i) {
        TrptReportPage* page = Pages->BuildPage(i);
        out += "page " + IntToStr(i) + " paper " + Number(page->GetPaperWidth()) + " x " +
               Number(page->GetPaperHeight()) + " logical " + IntToStr(Pages->LogicalPageNumberOf(i)) + "/" +
               IntToStr(Pages->LogicalPageTotalOf(i)) + "\n";
        TList* all = page->GetAllObjects();
        for (Integer k = 0; k < all->Count(); ++k) {
            auto* obj = static_cast<TrptComponent*>(all->Get(k));
            String line = IntToStr(i) + " " + obj->ClassName() + " " + AnsiToUtf8(obj->GetName()) + " " +
                          Number(obj->GetAbsLeft()) + " " + Number(obj->GetAbsTop()) + " " +
                          Number(obj->GetWidth()) + " " + Number(obj->GetHeight()) +
                          (obj->GetVisible() ? " visible" : " hidden");
            // Objects without text return null here and get no quoted part, while an empty text
            // object still shows "".
            if (TWideStrings* text = obj->TextLines())
                line += ' ' + Quoted(text->GetText());
            if (!obj->GetParentFont())
                line += FontText(obj->GetFont());
            // The property is looked up by name at run time, so any class that publishes it gets
            // the suffix without being named here.
            if (PPropInfo image = GetPropInfo(obj, "ImageIndex"))
                line += " image " + IntToStr(GetOrdProp(obj, image));
            out += line + "\n";
        }
    }
    return out;
}

String AllStoredProperties(TrptComponent* Obj)
{
    TrptXMLSerializer serializer(nullptr);
    // Without this, properties at their default value would be left out, and a property changed
    // back to its default could not be told from one never listed.
    serializer.WriteDefaults = true;
    return serializer.ObjectToText(Obj);
}

String AssignedCopyProperties(TrptComponent* Template, TrptComponent* Parent)
{
    // The copy has the template's run-time class but lives under Parent; it is destroyed when the
    // function returns, after its text has been taken.
    std::unique_ptr<TrptComponent> copy(static_cast<TrptComponent*>(CreateObject(Template->ClassType(), Parent)));
    auto* picture = rptObjectAs<TrptPictureView>(Template);
    const bool stored = picture && picture->PictureStored;
    // The flag is off only while Assign runs, so the copy is made without the graphic. The old
    // value is put back because the template belongs to the caller.
    if (picture)
        picture->PictureStored = false;
    copy->Assign(Template);
    if (picture)
        picture->PictureStored = stored;
    // Cleared on the copy after Assign, which would otherwise bring the template's values back.
    if (auto* memo = rptObjectAs<TrptCustomMemoView>(copy.get())) {
        memo->SetDataSet(nullptr);
        memo->SetDataField(String());
    }
    return AllStoredProperties(copy.get());
}
