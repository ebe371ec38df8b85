// Animated cursor files (RIFF "ACON"): TAnimatedCursorImage reads them into a list of
// frames, each with its icon, hot spot, display rate and sequence number, and hands the
// frames on as an icon, a bitmap strip or an icon list.
#pragma once

#include "platform/gfx/Gdi.h"
#include "platform/rtti/Persistent.h"

#include <memory>
#include <vector>

class TBitmap;
class TIcon;
class TStream;

// The "anih" chunk: the animation header as the file stores it.
struct TAniHeader {
    Cardinal HeaderSize = 0;
    Cardinal FrameCount = 0;
    Cardinal StepCount = 0;
    Cardinal Width = 0;
    Cardinal Height = 0;
    Cardinal BitCount = 0;
    Cardinal Planes = 0;
    Cardinal DefaultRate = 0;   // jiffies of 1/60 second
    Cardinal Flags = 0;         // bit 0: the frames are icons
};

// A RIFF chunk's identifier (four characters, the first in the lowest byte) and size.
struct TChunkTag {
    Cardinal Id = 0;
    Cardinal Size = 0;
};

class TIconFrame : public TPersistent {
    TALO_CLASS(TIconFrame, TPersistent)
public:
    // SequenceIndex -1: a frame not made for a sequence step.
    explicit TIconFrame(Integer SequenceIndex = -1, Integer Rate = 0);
    ~TIconFrame() override;
    // Copies every field, the icon by value.
    void Assign(TPersistent* Source) override;

    // The frame's icon; null until the file gave it one.
    TIcon* GetIcon() const { return icon_.get(); }
    // The icon came from an icon resource, not a cursor.
    bool GetIsIcon() const { return isIcon_; }
    TChunkTag GetChunkTag() const { return chunkTag_; }
    TPoint GetHotSpot() const { return hotSpot_; }
    Integer GetRate() const { return rate_; }
    Integer GetSequenceIndex() const { return sequenceIndex_; }

private:
    friend class AniReader;
    std::unique_ptr<TIcon> icon_;
    bool isIcon_ = false;
    TChunkTag chunkTag_;
    TPoint hotSpot_;
    Integer rate_ = 0;
    Integer sequenceIndex_ = -1;
};

class TAnimatedCursorImage : public TPersistent {
    TALO_CLASS(TAnimatedCursorImage, TPersistent)
public:
    TAnimatedCursorImage();
    ~TAnimatedCursorImage() override;
    // No source clears; another animated cursor is copied, frames included.
    void Assign(TPersistent* Source) override;

    // Reads an animated cursor file from the stream's position to its end (nothing for no
    // bytes). Malformed files raise EReadError "Stream read error", the image unchanged.
    virtual void LoadFromStream(TStream* Stream);
    // Not supported: RaiseNotImplemented.
    virtual void SaveToStream(TStream* Stream);
    // On any failure the image is cleared and the failure passed on.
    virtual void LoadFromFile(const String& FileName);
    void Clear();

    const TAniHeader& GetHeader() const { return header_; }
    const String& GetTitle() const { return title_; }
    const String& GetAuthor() const { return author_; }
    Integer GetFrameCount() const { return Integer(frames_.size()); }
    TIconFrame* GetFrame(Integer Index) const;
    // The most colours of the icons read (2, 16 or 256; 0 for other depths).
    Word GetSourceColorCount() const { return sourceColorCount_; }

    // Every frame's icon drawn on Background, side by side or one under another, into
    // Dest; with Reduce, brought down to the source's colours (at least 16).
    void AssignToBitmap(TBitmap* Dest, TColor Background, bool Reduce, bool Vertical);

protected:
    // An icon gets the first frame's icon; a bitmap the horizontal strip on its brush
    // colour, colour-reduced; an icon list every frame's icon.
    void AssignTo(TPersistent* Dest) override;

private:
    friend class AniReader;
    TAniHeader header_;
    String title_, author_;
    std::vector<std::unique_ptr<TIconFrame>> frames_;
    Word sourceColorCount_ = 0;
};
