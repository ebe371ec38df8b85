// The in-process clipboard: formats to data blocks, the global memory blocks that carry
// them, registered formats, and TClipboard over it.
#include "platform/core/CodePage.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/Graphics.h"
#include "platform/ui/Clipbrd.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace plat {
namespace {

// A global memory block. The HGLOBAL handed out is the address of this object itself, so the
// handle means something only while that address stands in ClipState::blocks. The lock count is
// kept for the result of GlobalUnlock and does not hold back GlobalFree.
struct Block {
    std::vector<Byte> data;
    Integer locks = 0;
};

// The state the clipboard functions share. The handles in formats belong to the clipboard, and
// whatever takes an entry out of the list must pass it to FreeData. openedBy is the window that
// opened the clipboard; it becomes owner only when EmptyClipboard runs.
struct ClipState {
    std::set<Block*> blocks;
    std::vector<std::pair<UINT, HANDLE>> formats;   // in the order they were set
    bool open = false;
    HWND openedBy = nullptr;
    HWND owner = nullptr;
    std::map<String, UINT> registered;
    UINT nextFormat = 0xC000;
    std::unique_ptr<TClipboard> object;
};

ClipState& C()
{
    static ClipState c;
    return c;
}

// The pointer is only compared with the known blocks, not read through, so null, a bitmap handle
// or the handle of a block already freed can be asked about and gives null.
Block* BlockOf(HGLOBAL h)
{
    auto* b = static_cast<Block*>(h);
    return C().blocks.count(b) ? b : nullptr;
}

// The format decides how a handle is released, because a bitmap or palette is a graphics object
// and not a block in ClipState::blocks, where GlobalFree would hand it back untouched.
void FreeData(UINT format, HANDLE data)
{
    if (format == CF_BITMAP || format == CF_PALETTE) DeleteObject(data);
    else if (format == CF_ENHMETAFILE) DeleteEnhMetaFile(HENHMETAFILE(data));
    else GlobalFree(data);
}

HANDLE Find(UINT format)
{
    for (auto& [f, h] : C().formats)
        if (f == format) return h;
    return nullptr;
}

HGLOBAL BlockFromBytes(const void* p, size_t n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), p, n);
    GlobalUnlock(h);
    return h;
}

// Text in one of the text formats made from the other one, kept like Windows does.
HANDLE Synthesize(UINT format)
{
    if (format == CF_TEXT || format == CF_OEMTEXT) {
        HANDLE u = Find(CF_UNICODETEXT);
        if (!u) return nullptr;
        Block* b = BlockOf(u);
        // Bytes become UTF-16 units, so a block of 10 bytes gives 5. The cut at the first zero
        // unit drops the terminator and anything after it; without a terminator find gives npos
        // and the whole block is kept.
        WideString w(reinterpret_cast<const char16_t*>(b->data.data()), b->data.size() / 2);
        w = w.substr(0, w.find(u'\0'));
        String a = WideToAnsi(w);
        HANDLE h = BlockFromBytes(a.c_str(), a.size() + 1);
        // The converted text joins the list, so the clipboard frees it with the rest and the next
        // request finds the same handle. Reading a format can therefore raise
        // CountClipboardFormats by one.
        C().formats.push_back({format, h});
        return h;
    }
    if (format == CF_UNICODETEXT) {
        HANDLE t = Find(CF_TEXT);
        if (!t) return nullptr;
        Block* b = BlockOf(t);
        String a(reinterpret_cast<const char*>(b->data.data()), b->data.size());
        a = a.substr(0, a.find('\0'));
        WideString w = AnsiToWide(a);
        // The block must carry its own terminator, which the size of the string leaves out: "ab"
        // becomes 3 units, stored as 6 bytes.
        w.push_back(u'\0');
        HANDLE h = BlockFromBytes(w.data(), w.size() * 2);
        C().formats.push_back({format, h});
        return h;
    }
    return nullptr;
}

bool IsText(UINT f) { return f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT; }

} // namespace

// Registered format names and their numbers stay, so ids handed out earlier keep their meaning.
// The open flag is cleared before the TClipboard goes, which keeps its destructor from closing a
// clipboard that is no longer open.
void ResetClipboard()
{
    for (auto& [f, h] : C().formats) FreeData(f, h);
    C().formats.clear();
    C().open = false;
    C().openedBy = C().owner = nullptr;
    C().object.reset();
}

} // namespace plat

using namespace plat;

UINT CF_PICTURE = 0;
UINT CF_COMPONENT = 0;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    auto* b = new Block;
    b->data.assign(bytes, 0);
    (void)flags;
    C().blocks.insert(b);
    return b;
}

HGLOBAL GlobalFree(HGLOBAL mem)
{
    Block* b = BlockOf(mem);
    if (!b) return mem;
    C().blocks.erase(b);
    delete b;
    return nullptr;
}

void* GlobalLock(HGLOBAL mem)
{
    Block* b = BlockOf(mem);
    if (!b) return nullptr;
    ++b->locks;
    // A block of no bytes may have a null data pointer, which a caller would take for a failed
    // lock. The block's own address is returned instead as a non-null mark; GlobalSize gives 0, so
    // no bytes may be used through it.
    return b->data.empty() ? static_cast<void*>(b) : b->data.data();
}

BOOL GlobalUnlock(HGLOBAL mem)
{
    Block* b = BlockOf(mem);
    if (!b || b->locks == 0) return false;
    return --b->locks > 0;
}

size_t GlobalSize(HGLOBAL mem)
{
    Block* b = BlockOf(mem);
    return b ? b->data.size() : 0;
}

BOOL OpenClipboard(HWND owner)
{
    if (C().open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    C().open = true;
    C().openedBy = owner;
    return true;
}

BOOL CloseClipboard()
{
    if (!C().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    C().open = false;
    C().openedBy = nullptr;
    return true;
}

BOOL EmptyClipboard()
{
    if (!C().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return false;
    }
    // The previous owner is told while its data is still there. The message is left out when the
    // owner is the window doing the emptying or when its window no longer exists.
    if (C().owner && C().owner != C().openedBy && IsWindow(C().owner))
        SendMessage(C().owner, WM_DESTROYCLIPBOARD, 0, 0);
    for (auto& [f, h] : C().formats) FreeData(f, h);
    C().formats.clear();
    C().owner = C().openedBy;
    return true;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    if (!C().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    // From here the clipboard owns the data and the caller must not free it. With CF_TEXT held,
    // setting CF_UNICODETEXT drops the old CF_TEXT, so a later request for CF_TEXT is converted
    // from the new text and not answered with the old.
    auto& v = C().formats;
    for (auto it = v.begin(); it != v.end(); ++it)
        if (it->first == format) {
            FreeData(it->first, it->second);
            v.erase(it);
            break;
        }
    // A new text replaces text kept in the other text formats.
    if (IsText(format))
        for (auto it = v.begin(); it != v.end();) {
            if (IsText(it->first)) {
                FreeData(it->first, it->second);
                it = v.erase(it);
            } else {
                ++it;
            }
        }
    v.push_back({format, data});
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    if (!C().open) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return nullptr;
    }
    if (HANDLE h = Find(format)) return h;
    return Synthesize(format);
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    if (Find(format)) return true;
    if (IsText(format))
        for (auto& [f, h] : C().formats)
            if (IsText(f)) return true;
    return false;
}

UINT RegisterClipboardFormat(const char* name)
{
    if (!name || !*name) return 0;
    // Names are compared without regard to case, and a known name gives its old id. New ids count
    // up from 0xC000, so the first name registered gets 0xC000 and the second 0xC001.
    for (auto& [key, id] : C().registered)
        if (SameText(key, name)) return id;
    UINT id = C().nextFormat++;
    C().registered[name] = id;
    return id;
}

Integer GetClipboardFormatName(UINT format, char* buffer, Integer size)
{
    for (auto& [key, id] : C().registered)
        if (id == format && buffer && size > 0) {
            // One byte is kept for the terminator: a name of 7 characters in a buffer of 5 is cut
            // to 4, and 4 is returned.
            Integer n = Min<Integer>(Integer(key.size()), size - 1);
            std::memcpy(buffer, key.data(), size_t(n));
            buffer[n] = '\0';
            return n;
        }
    return 0;
}

UINT EnumClipboardFormats(UINT format)
{
    auto& v = C().formats;
    if (format == 0) return v.empty() ? 0 : v.front().first;
    // The answer is the entry after the given one, so the last format and an unknown one both give
    // 0, which ends the enumeration. Writing i + 1 < size avoids the wrap that size - 1 would have
    // on an empty list.
    for (size_t i = 0; i + 1 < v.size(); ++i)
        if (v[i].first == format) return v[i + 1].first;
    return 0;
}

Integer CountClipboardFormats() { return Integer(C().formats.size()); }

HWND GetClipboardOwner() { return IsWindow(C().owner) ? C().owner : nullptr; }

// ---- TClipboard ------------------------------------------------------------------------------

TClipboard::~TClipboard()
{
    if (openRefCount_ > 0 && C().open) CloseClipboard();
}

void TClipboard::Open()
{
    // Only the outermost Open takes the clipboard and starts a new set of contents. The count goes
    // up after that has succeeded, so a refused Open leaves it at 0 and needs no Close.
    if (openRefCount_ == 0) {
        if (!OpenClipboard(nullptr)) throw EClipboardException("Cannot open clipboard");
        emptied_ = false;
    }
    ++openRefCount_;
}

void TClipboard::Close()
{
    if (openRefCount_ == 0) return;
    if (--openRefCount_ == 0) CloseClipboard();
}

void TClipboard::Clear()
{
    Open();
    EmptyClipboard();
    Close();
}

bool TClipboard::HasFormat(Word Format) const { return IsClipboardFormatAvailable(Format); }

void TClipboard::SetBuffer(Word Format, const void* Buffer, size_t Size)
{
    Open();
    // Within one Open/Close bracket every format adds to the same clipboard contents.
    if (!emptied_) {
        EmptyClipboard();
        emptied_ = true;
    }
    SetClipboardData(Format, BlockFromBytes(Buffer, Size));
    Close();
}

String TClipboard::GetAsText() const
{
    auto* self = const_cast<TClipboard*>(this);
    self->Open();
    String text;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
        const char* p = static_cast<const char*>(GlobalLock(h));
        size_t n = GlobalSize(h);
        // The length is bounded by the block's size, since another writer's block need not end in
        // a zero byte.
        text.assign(p, strnlen(p, n));
        GlobalUnlock(h);
    }
    self->Close();
    return text;
}

void TClipboard::SetAsText(const String& Value) { SetBuffer(CF_TEXT, Value.c_str(), Value.size() + 1); }

HANDLE TClipboard::GetAsHandle(Word Format) const
{
    auto* self = const_cast<TClipboard*>(this);
    self->Open();
    HANDLE h = GetClipboardData(Format);
    self->Close();
    return h;
}

void TClipboard::SetAsHandle(Word Format, HANDLE Value)
{
    Open();
    if (!emptied_) {
        EmptyClipboard();
        emptied_ = true;
    }
    SetClipboardData(Format, Value);
    Close();
}

Integer TClipboard::GetTextBuf(char* Buffer, Integer BufSize) const
{
    if (!Buffer || BufSize <= 0) return 0;
    String s = GetAsText();
    Integer n = Min<Integer>(Integer(s.size()), BufSize - 1);
    std::memcpy(Buffer, s.data(), size_t(n));
    Buffer[n] = '\0';
    return n;
}

void TClipboard::SetTextBuf(const char* Buffer) { SetAsText(Buffer ? Buffer : ""); }

Integer TClipboard::GetFormatCount() const { return CountClipboardFormats(); }

Word TClipboard::GetFormats(Integer Index) const
{
    if (Index < 0 || Index >= CountClipboardFormats())
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    return Word(C().formats[size_t(Index)].first);
}

void TClipboard::Assign(TPersistent* Source)
{
    auto* picture = dynamic_cast<TPicture*>(Source);
    TGraphic* graphic = picture ? picture->GetGraphic() : dynamic_cast<TGraphic*>(Source);
    if (!picture && !graphic) {
        TPersistent::Assign(Source);
        return;
    }
    // This outer Open makes one bracket of the whole assignment. The calls inside only raise the
    // count, so the bitmap joins the file image and does not empty the clipboard again.
    Open();
    try {
        Clear();
        if (graphic && !graphic->GetEmpty()) {
            const std::vector<Byte> image = graphic->SaveToBytes();
            SetBuffer(Word(CF_PICTURE), image.data(), image.size());
            TBitmap bitmap;
            bitmap.Assign(graphic);
            // ReleaseHandle takes the bitmap out of the local TBitmap, because the clipboard owns
            // it from now on and the local object is destroyed at the end of this block.
            SetAsHandle(CF_BITMAP, bitmap.ReleaseHandle());
        }
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

bool TClipboard::HasPicture() const
{
    return HasFormat(Word(CF_PICTURE)) || HasFormat(CF_BITMAP);
}

void TClipboard::AssignTo(TPersistent* Dest)
{
    auto* picture = dynamic_cast<TPicture*>(Dest);
    if (!picture) {
        TPersistent::AssignTo(Dest);
        return;
    }
    Open();
    try {
        if (HANDLE h = GetClipboardData(CF_PICTURE))
            plat::LoadFromClipboardFormat(picture, Word(CF_PICTURE), h, nullptr);
        else if (HANDLE b = GetClipboardData(CF_BITMAP))
            plat::LoadFromClipboardFormat(picture, CF_BITMAP, b, nullptr);
        else
            throw EClipboardException("The clipboard holds no picture");
    } catch (...) {
        Close();
        throw;
    }
    Close();
}

namespace plat {

void SaveToClipboardFormat(TPersistent* Picture, Word& Format, HANDLE& Data, HPALETTE& Palette)
{
    auto* picture = dynamic_cast<TPicture*>(Picture);
    TGraphic* graphic = picture ? picture->GetGraphic() : dynamic_cast<TGraphic*>(Picture);
    Format = 0;
    Data = nullptr;
    Palette = nullptr;
    if (!graphic || graphic->GetEmpty())
        return;
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        Format = CF_BITMAP;
        Data = CopyBitmap(bitmap->GetHandle());
        return;
    }
    const std::vector<Byte> image = graphic->SaveToBytes();
    Format = Word(CF_PICTURE);
    Data = BlockFromBytes(image.data(), image.size());
}

void LoadFromClipboardFormat(TPersistent* Picture, Word Format, HANDLE Data, HPALETTE)
{
    auto* picture = dynamic_cast<TPicture*>(Picture);
    auto* graphic = dynamic_cast<TGraphic*>(Picture);
    if (Format == CF_PICTURE && BlockOf(Data)) {
        const auto* p = static_cast<const Byte*>(GlobalLock(Data));
        // The bytes are copied out and the block unlocked before loading, so an image that fails
        // to load raises its exception with no lock left behind.
        const std::vector<Byte> image(p, p + GlobalSize(Data));
        GlobalUnlock(Data);
        if (picture)
            picture->LoadFromBytes(image);
        else if (graphic)
            graphic->LoadFromBytes(image);
        return;
    }
    if (Format == CF_BITMAP)
        if (HBITMAP copy = Data ? CopyBitmap(HBITMAP(Data)) : nullptr) {
            // The data stays its owner's: the picture gets a copy.
            TBitmap bitmap;
            bitmap.SetHandle(copy);
            Picture->Assign(&bitmap);
            return;
        }
    throw EInvalidGraphic("Unsupported clipboard format");
}

} // namespace plat

TClipboard* Clipboard()
{
    if (!C().object) C().object = std::make_unique<TClipboard>();
    return C().object.get();
}

TClipboard* SetClipboard(TClipboard* NewClipboard)
{
    // release lets go of the old object without deleting it, as the caller receives it. After a
    // null NewClipboard the next call of Clipboard() makes a fresh object.
    TClipboard* old = C().object.release();
    C().object.reset(NewClipboard);
    return old;
}
