/*
 * Turns the fixed tools and the object registry into palette buttons, decides which buttons suit a
 * page, and creates the bands and objects picked with them. A registry button holds its entry's
 * index, so the registry must keep its order while the buttons are in use. An entry without a
 * class stands for a category, whose classes rptCategoryEntries lists. Bands go by menu tag
 * instead, which rptBandClassOfTag maps to a class for both the enabling check and the insertion.
 */
#include "designer/window/rptObjectPalette.h"

#include "designer/surface/rptPageSurface.h"
#include "platform/core/Lists.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/ImageList.h"
#include "report/rptBands.h"
#include "report/rptDMPObjects.h"
#include "report/rptDesign.h"
#include "report/rptDialog.h"
#include "report/rptDialogComponent.h"
#include "report/rptMemoView.h"
#include "report/rptPages.h"
#include "report/rptRegistry.h"
#include "report/rptResources.h"
#include "report/rptShapeView.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The fixed buttons from top to bottom: tool, image, hint.
struct FixedButton {
    TrptPaletteButtonKind Kind;
    Integer Tool;
    Integer ImageIndex;
    Integer HintId;
};
constexpr FixedButton kFixedButtons[] = {
    {pbTool, tlSelect, 0, 2372},  {pbTool, tlHand, 27, 2373},       {pbTool, tlZoom, 28, 2374},
    {pbTool, tlText, 29, 2375},   {pbTool, tlFormatCopy, 30, 2376}, {pbBands, 0, 1, 2377},
};

// The page bands a page holds at most once, by their tag in the bands menu: report
// title and summary, page header and footer, column header and footer.
constexpr Integer kSingletonBandTags[] = {0, 1, 2, 3, 15, 16};

// An entry's picture joins the image list the first time the palette is built.
void AddEntryImage(TrptObjectItem* Item, TCustomImageList* Images)
{
    if (Item->Bitmap && Item->ImageIndex == -1) Item->ImageIndex = Images->Add(Item->Bitmap, nullptr);
}

// The category's own entry has no class and is passed over. The entry found here alone gives the
// category button its page kinds, so registration order matters within a category.
const TrptObjectItem* FirstClassOf(TrptObjectCollection* Registry, const String& Category)
{
    for (Integer i = 0; i < Registry->GetCount(); ++i)
        if (Registry->GetItem(i)->ObjectClass && Registry->GetItem(i)->Category == Category)
            return Registry->GetItem(i);
    return nullptr;
}

String ClassDescription(TClass ObjectClass)
{
    // TypeCaption needs an instance, so an object without an owner is created just for the call
    // and freed on return.
    std::unique_ptr<TrptComponent> sample(static_cast<TrptComponent*>(CreateObject(ObjectClass, nullptr)));
    return sample->TypeCaption();
}

} // namespace

std::vector<TrptPaletteButton> rptBuildPalette(TrptObjectCollection* Registry, TCustomImageList* Images)
{
    std::vector<TrptPaletteButton> buttons;
    for (const FixedButton& fixed : kFixedButtons) {
        TrptPaletteButton button;
        button.Kind = fixed.Kind;
        button.Tool = fixed.Tool;
        button.Tag = fixed.Kind == pbTool && fixed.Tool == tlSelect ? 0 : rptFixedButtonTag;
        button.ImageIndex = fixed.ImageIndex;
        button.HintId = fixed.HintId;
        buttons.push_back(button);
    }
    // Must run before the buttons are made, since they copy ImageIndex. Going backwards gives the
    // last entry the lowest new index: with 40 images present and three new single pictures, entry
    // 2 gets 40 and entry 0 gets 42.
    for (Integer i = Registry->GetCount() - 1; i >= 0; --i) AddEntryImage(Registry->GetItem(i), Images);
    auto entryButton = [&](Integer index, TrptPaletteButtonKind kind, Byte pageKinds) {
        const TrptObjectItem* item = Registry->GetItem(index);
        TrptPaletteButton button;
        button.Kind = kind;
        button.Tool = index;
        button.Tag = index;
        button.ImageIndex = item->ImageIndex;
        button.Hint = rptObjectHint(Registry, index);
        button.PageKinds = pageKinds;
        buttons.push_back(button);
    };
    // Two passes put the uncategorised objects ahead of the categories, whatever their order in
    // the registry. A class that has a category gets no button of its own.
    for (Integer i = 0; i < Registry->GetCount(); ++i) {
        const TrptObjectItem* item = Registry->GetItem(i);
        if (item->ObjectClass && item->Category.empty()) entryButton(i, pbObject, item->PageKinds);
    }
    for (Integer i = 0; i < Registry->GetCount(); ++i) {
        const TrptObjectItem* item = Registry->GetItem(i);
        if (item->ObjectClass) continue;
        // A category without classes gets no button.
        if (const TrptObjectItem* first = FirstClassOf(Registry, item->Category))
            entryButton(i, pbCategory, first->PageKinds);
    }
    return buttons;
}

bool rptPaletteButtonVisible(const TrptPaletteButton& Button, TrptPage* Page)
{
    if (Button.Kind == pbTool && Button.Tool == tlSelect) return true;
    // Without a page only the selection tool stays visible.
    if (!Page) return false;
    const bool fixed = Button.Kind == pbTool || Button.Kind == pbBands;
    if (dynamic_cast<TrptDialogPage*>(Page)) return !fixed && (Button.PageKinds & rptDialogPageKind);
    // Tested before the report page, so that a page matching both types is judged by the
    // dot-matrix kind. A page matching none of the three types is treated as a data page.
    if (dynamic_cast<TrptDMPPage*>(Page)) return fixed || (Button.PageKinds & rptDotMatrixPageKind);
    if (dynamic_cast<TrptReportPage*>(Page)) return fixed || (Button.PageKinds & rptReportPageKind);
    return !fixed && (Button.PageKinds & rptDataPageKind);
}

std::vector<Integer> rptCategoryEntries(TrptObjectCollection* Registry, const String& Category, bool DotMatrixPage)
{
    std::vector<Integer> entries;
    for (Integer i = 0; i < Registry->GetCount(); ++i) {
        const TrptObjectItem* item = Registry->GetItem(i);
        if (!item->ObjectClass || item->Category != Category) continue;
        if (DotMatrixPage) {
            // The two cross views are matched by exact class name, so a class derived from one
            // does not pass, whereas descendants of the dialog component do.
            const String name = item->ObjectClass->Name;
            if (name != "TrptCrossView" && name != "TrptDBCrossView" &&
                !item->ObjectClass->InheritsFrom(TrptDialogComponent::StaticClass()))
                continue;
        }
        entries.push_back(i);
    }
    return entries;
}

String rptObjectHint(TrptObjectCollection* Registry, Integer Index)
{
    const TrptObjectItem* item = Registry->GetItem(Index);
    if (!item->HintKey.empty()) return GetResources()->Get(item->HintKey);
    return item->ObjectClass ? ClassDescription(item->ObjectClass) : String();
}

TrptFloatPoint rptDefaultObjectSize(Byte Units)
{
    // Width and height; the default case gives about 94.49 by 18.90.
    switch (Units) {
    case unInches: return {rptPixelsPerInch, 0.2 * rptPixelsPerInch};
    case unPixels: return {80, 16};
    case unCharacters: return {10 * rptCharWidth, rptCharHeight};
    default: return {2.5 * 37.7953, 0.5 * 37.7953};
    }
}

Extended rptBandInsertSize(Byte Units)
{
    // A horizontal band's height or a vertical band's width: 28.8 for inches, about 22.68 in the
    // default case.
    switch (Units) {
    case unInches: return 3 * 9.6;
    case unPixels: return 20;
    case unCharacters: return rptCharHeight;
    default: return 6 * 3.77953;
    }
}

TrptFloatPoint rptInsertionSize(TClass ObjectClass, TrptPage* Page, Byte Units)
{
    // Measures a temporary object created on the page and destroyed on return. The default size
    // replaces its own only when both dimensions are 0; a zero height with some width is kept.
    std::unique_ptr<TrptComponent> sample(static_cast<TrptComponent*>(CreateObject(ObjectClass, Page)));
    const TrptFloatPoint own{sample->GetWidth(), sample->GetHeight()};
    if (own.X == 0 && own.Y == 0) return rptDefaultObjectSize(Units);
    return own;
}

TClass rptBandClassOfTag(Integer Tag)
{
    // Tags from 100 up mean the vertical form of the same class: 107 and 7 both give index 7. An
    // index outside the class list gives nullptr, and rptInsertBand then creates nothing.
    const Integer index = Tag >= 100 ? Tag - 100 : Tag;
    const std::vector<TClass>& classes = BandClasses();
    if (index < 0 || size_t(index) >= classes.size()) return nullptr;
    return classes[size_t(index)];
}

bool rptBandsItemEnabled(TrptPage* Page, Integer Tag)
{
    // Vertical tags are not in the list, so they stay enabled however many such bands exist.
    if (std::find(std::begin(kSingletonBandTags), std::end(kSingletonBandTags), Tag) == std::end(kSingletonBandTags))
        return true;
    const TClass bandClass = rptBandClassOfTag(Tag);
    // Compares the exact class; a band of a derived class does not block the item.
    for (Integer i = 0; i < Page->ChildCount(); ++i)
        if (Page->Child(i)->ClassType() == bandClass) return false;
    return true;
}

Extended rptLowestBandBottom(TrptPage* Page, Extended BandCaptionHeight, Extended GridY)
{
    Extended bottom = 0;
    for (Integer i = 0; i < Page->ChildCount(); ++i)
        if (auto* band = dynamic_cast<TrptBand*>(Page->Child(i)); band && !band->GetVertical())
            bottom = std::max(bottom, band->GetTop() + band->GetHeight());
    // Rounds to the nearest grid line, not always upwards, and GridY must not be 0. With no bands,
    // a caption height of 18 and a grid of 8, 22 / 8 = 2.75 becomes 3 and the result is 24.
    return rptRound8(Extended(Round((bottom + BandCaptionHeight + 4) / GridY)) * GridY);
}

TrptBand* rptInsertBand(TrptPage* Page, Integer Tag, const TrptBandPlacement& Placement)
{
    const TClass bandClass = rptBandClassOfTag(Tag);
    if (!bandClass) return nullptr;
    auto* band = static_cast<TrptBand*>(CreateObject(bandClass, Page));
    band->CreateUniqueName();
    const Extended size = rptBandInsertSize(Placement.Units);
    // A vertical band takes only the units from Placement; the free-band setting, caption height
    // and grid concern horizontal bands.
    if (Tag >= 100) {
        band->SetVertical(true);
        band->SetLeft(size);
        band->SetWidth(size);
    } else {
        // Without free bands the surface stacks a band given this top at the end.
        band->SetTop(Placement.FreeBands
                         ? rptLowestBandBottom(Page, Placement.BandCaptionHeight, Placement.GridY)
                         : 10000);
        band->SetHeight(size);
    }
    return band;
}

bool rptChildBandAllowed(TrptComponent* Object)
{
    // A null Object fails the first cast and gives false.
    return dynamic_cast<TrptBand*>(Object) && !dynamic_cast<TrptColumnFooter*>(Object) &&
           !dynamic_cast<TrptOverlay*>(Object);
}

TrptChild* rptAddChildBand(TrptBand* Band, const TrptBandPlacement& Placement)
{
    // The former child is read before SetChild replaces it, then hung below the new one: Band with
    // child A becomes Band, new child, A. Tag 14 must stay the position of TrptChild in
    // BandClasses, because the result is cast to it.
    TrptChild* former = Band->GetChild();
    auto* child = static_cast<TrptChild*>(rptInsertBand(Band->GetPage(), 14, Placement));
    Band->SetChild(child);
    child->SetChild(former);
    return child;
}

TrptComponent* rptMakeInsertedObject(TrptPage* Page, TList* Objects, const TrptInsertion& Insertion)
{
    const TrptFloatRect& r = Insertion.Rect;
    // Right and Bottom hold the width and height here, as SetBounds takes them. Only when both are
    // 0 is nothing created, so a flat horizontal or vertical line is still accepted.
    if (!Insertion.ObjectClass || (r.Right == 0 && r.Bottom == 0)) return nullptr;
    TrptComponent* object = TrptComponent::CreateForDesigner(Insertion.ObjectClass, Page, Insertion.Flags);
    object->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
    object->CreateUniqueName();
    if (auto* memo = dynamic_cast<TrptCustomMemoView*>(object); memo && dynamic_cast<TrptDataPage*>(Page))
        memo->SetWysiwyg(false);
    // Absolute positions make objects with different parents comparable.
    const Extended left = object->GetAbsLeft();
    const Extended top = object->GetAbsTop();
    for (Integer i = 0; i < Objects->Count(); ++i) {
        auto* container = static_cast<TrptComponent*>(Objects->Get(i));
        if (container == object || !container->ObjectStyle.Contains(osContainer)) continue;
        const Extended cl = container->GetAbsLeft();
        const Extended ct = container->GetAbsTop();
        // The object must lie wholly inside, touching edges included: left 10 and width 50 fit a
        // container from 0 to 60.
        if (left >= cl && top >= ct && left + object->GetWidth() <= cl + container->GetWidth() &&
            top + object->GetHeight() <= ct + container->GetHeight()) {
            // An object taken by a container is not added to Objects. If the first container that
            // encloses it refuses, no other is tried and the object joins the list as an ordinary
            // one.
            if (container->ContainerAdd(object)) return object;
            break;
        }
    }
    Objects->Add(object);
    return object;
}

bool rptInsertionContinues(TClass ObjectClass)
{
    // True for the line view class and its descendants, false when no class is chosen.
    return ObjectClass && ObjectClass->InheritsFrom(TrptCustomLineView::StaticClass());
}

std::vector<TrptWizardButton> rptWizardButtons(TrptWizardCollection* Registry)
{
    std::vector<TrptWizardButton> buttons;
    for (Integer i = 0; i < Registry->GetCount(); ++i) {
        if (!Registry->GetItem(i)->OnToolbar) continue;
        // Keeps the registry index, not the button's position: if only entries 0 and 2 are on the
        // toolbar, the second button carries 2.
        buttons.push_back({i, Registry->ImageIndexOf(i), Registry->DescriptionOf(i)});
    }
    return buttons;
}
