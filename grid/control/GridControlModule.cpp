// Start-up and shut-down of the grid control: its glyphs and cursors, the off-screen
// canvases every grid paints through, the checker pattern, and its published settings.
#include "grid/control/GDGrid.h"

#include "grid/base/GDMemCanvas.h"

#include "platform/core/Exceptions.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/Resources.h"
#include "platform/ui/WinApi.h"
#include "platform/ui/Forms.h"

#include <map>

namespace {

// The glyphs by resource name (the combo arrow and the detail glyph are the grid
// library's own, loaded by its start-up).
std::map<String, std::unique_ptr<TBitmap>>& Glyphs()
{
    // A static inside the function is created on first use, so the map is ready even if other
    // start-up code asks for a glyph early. The three functions below work the same way.
    static std::map<String, std::unique_ptr<TBitmap>> glyphs;
    return glyphs;
}

std::vector<std::pair<TCursor, HCURSOR>>& Cursors()
{
    static std::vector<std::pair<TCursor, HCURSOR>> cursors;
    return cursors;
}

std::unique_ptr<TgdMemoryCanvas>& PaintCanvas()
{
    static std::unique_ptr<TgdMemoryCanvas> canvas;
    return canvas;
}

std::unique_ptr<TBitmap>& Checker()
{
    static std::unique_ptr<TBitmap> checker;
    return checker;
}

} // namespace

// The bitmap remains the property of its holder and must not be freed. Those from the map are gone
// after FreeGridResources; an unknown name answers null.
TBitmap* GridGlyph(const char* name)
{
    String key = name;
    if (key == "GDARROWCOMBO")
        return GridArrowBitmap();
    if (key == "GDBUTDETAIL")
        return GridDetailBitmap();
    auto found = Glyphs().find(key);
    return found == Glyphs().end() ? nullptr : found->second.get();
}

TgdMemoryCanvas& PaintMemoryCanvas()
{
    // Creates the canvas if loading has not done so or it was released since. A reference obtained
    // before FreeGridResources must not be used after it.
    if (!PaintCanvas())
        PaintCanvas() = std::make_unique<TgdMemoryCanvas>();
    return *PaintCanvas();
}

TBitmap* CheckerBitmap() { return Checker().get(); }

const std::vector<String>& GridBitmapNames()
{
    static const std::vector<String> names = {"GDDOTARROWRIGHT", "GDINSERTROW", "GDCHANGEDROW", "GDARROWCOMBO",
                                              "GDBUTDETAIL",     "GDSORTUP",    "GDSORTDOWN",   "GDSORTBULLET",
                                              "GDSPINUP",        "GDSPINDOWN",  "GDSPINLEFT",   "GDSPINRIGHT"};
    return names;
}

const std::vector<String>& GridCursorNames()
{
    // The order matters: LoadGridResources numbers the cursors consecutively from crGdArrowRev, so
    // the second name gets crGdArrowRev + 1 and the third crGdArrowRev + 2.
    static const std::vector<String> names = {"GDARROWREV", "GDHORARROWRIGHT", "GDVERTARROWDOWN"};
    return names;
}

void LoadGridResources(const std::vector<String>& bitmaps, const std::vector<String>& cursors)
{
    // Releasing first makes a repeated load replace the old set instead of adding the cursors
    // twice.
    FreeGridResources();
    try {
        for (const String& name : bitmaps) {
            // GridGlyph takes these two from the grid library, so a copy in the map would never be
            // used.
            if (name == "GDARROWCOMBO" || name == "GDBUTDETAIL")
                continue;
            auto bitmap = std::make_unique<TBitmap>();
            bitmap->LoadFromResourceName(name);
            Glyphs()[name] = std::move(bitmap);
        }
        TCursor id = crGdArrowRev;
        for (const String& name : cursors) {
            // Raises EResNotFound naming the cursor when the program has none.
            plat::Resources::Get(name, plat::ResourceType::Cursor);
            HCURSOR cursor = plat::Resources::LoadCursor(name);
            // The handle is recorded before Screen is touched, so the clean-up finds it even if
            // there is no Screen.
            Cursors().push_back({id, cursor});
            if (Screen)
                Screen->SetCursors(id, cursor);
            ++id;
        }
        PaintCanvas() = std::make_unique<TgdMemoryCanvas>();
        EditorsMemoryCanvas();
        auto checker = std::make_unique<TBitmap>();
        checker->SetSize(8, 8);
        for (Integer y = 0; y < 8; ++y)
            for (Integer x = 0; x < 8; ++x)
                checker->GetCanvas()->SetPixels(x, y, (x + y) % 2 == 1 ? clWhite : clBlack);
        Checker() = std::move(checker);
    } catch (...) {
        // A load that fails part way leaves nothing behind, and the caller still gets the
        // exception.
        FreeGridResources();
        throw;
    }
}

void FreeGridResources()
{
    Glyphs().clear();
    for (auto& [id, cursor] : Cursors()) {
        // The id is cleared only while it still holds this handle, so a cursor set there later by
        // other code survives. It is taken out before DestroyCursor, so Screen does not keep a
        // destroyed handle.
        if (Screen && Screen->GetCursors(id) == cursor)
            Screen->SetCursors(id, nullptr);
        if (cursor)
            DestroyCursor(cursor);
    }
    Cursors().clear();
    PaintCanvas().reset();
    Checker().reset();
}

void InitializeGridControl()
{
    RegisterGridEnumTypes();
    RegisterGridProperties();
    LoadGridResources(GridBitmapNames(), GridCursorNames());
}

void FinalizeGridControl() { FreeGridResources(); }
