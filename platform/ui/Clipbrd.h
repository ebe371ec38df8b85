// The clipboard object of the framework over the clipboard functions: text, pictures,
// handles of any registered format, and the Open/Close bracket that groups several
// formats.
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/rtti/Persistent.h"
#include "platform/ui/WinApi.h"

TALO_EXCEPTION(EClipboardException, Exception, "");

class TClipboard : public TPersistent {
    TALO_CLASS(TClipboard, TPersistent)
public:
    TClipboard() = default;
    ~TClipboard() override;

    // Open/Close nest; the first Open takes the clipboard (EClipboardException "Cannot
    // open clipboard" when another owner holds it open).
    void Open();
    void Close();
    void Clear();
    bool HasFormat(Word Format) const;
    String GetAsText() const;
    void SetAsText(const String& Value);
    // The data of a format; the clipboard keeps owning it.
    HANDLE GetAsHandle(Word Format) const;
    // Hands the data to the clipboard, replacing what it held in any format.
    void SetAsHandle(Word Format, HANDLE Value);
    Integer GetTextBuf(char* Buffer, Integer BufSize) const;
    void SetTextBuf(const char* Buffer);
    Integer GetFormatCount() const;
    Word GetFormats(Integer Index) const;
    // A picture (TPicture or any TGraphic) onto the clipboard: its own file image as
    // CF_PICTURE and, when it has pixels, a copy drawn on a bitmap as CF_BITMAP for
    // readers that take only bitmaps. An empty picture clears the clipboard. Other
    // sources as for any persistent.
    void Assign(TPersistent* Source) override;
    // Whether the clipboard holds a picture a TPicture can take.
    bool HasPicture() const;

protected:
    void SetBuffer(Word Format, const void* Buffer, size_t Size);
    // A TPicture takes the clipboard's CF_PICTURE image (its class from its content), or
    // else its CF_BITMAP; EClipboardException when it holds neither.
    void AssignTo(TPersistent* Dest) override;

private:
    Integer openRefCount_ = 0;
    bool emptied_ = false;
};

// The one clipboard object of the program.
TClipboard* Clipboard();
// Replaces it (returns the old one, which the caller now owns).
TClipboard* SetClipboard(TClipboard* NewClipboard);

namespace plat {

// A picture (a TGraphic, or a TPicture's graphic) as data of one of the clipboard's
// picture formats, for the caller to hand to SetClipboardData or to free: a bitmap as
// CF_BITMAP (a copy), any other graphic as CF_PICTURE (its file image in a GlobalAlloc
// block); no palette goes with it (0). An empty picture gives format 0 and no data.
void SaveToClipboardFormat(TPersistent* Picture, Word& Format, HANDLE& Data, HPALETTE& Palette);
// Loads a picture from data of a picture format, which stays the caller's: CF_PICTURE a
// file image (a graphic takes one of its own format, else EInvalidGraphic; a TPicture
// any format it knows), CF_BITMAP a bitmap (copied; a graphic of another kind takes it as
// it takes a bitmap). Other formats raise EInvalidGraphic "Unsupported clipboard format".
void LoadFromClipboardFormat(TPersistent* Picture, Word Format, HANDLE Data, HPALETTE Palette);

} // namespace plat

// Registered format names of the framework.
extern UINT CF_PICTURE;
extern UINT CF_COMPONENT;
