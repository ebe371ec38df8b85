/*
 * Parses animated cursor data into a list of frames and passes those frames on as icons, bitmap
 * strips or icon lists. LoadFromStream hands the bytes to AniReader, which walks the RIFF chunks
 * in file order: the header makes one frame per step, the rate and sequence chunks then set values
 * on those frames, and the frame list fills in their icons by sequence index. The reader works on
 * a temporary image that is swapped in only after it succeeds. Since chunks act on the frames
 * present at that moment, the header has to precede the others for its steps to receive their
 * values.
 */
#include "controls/AniFile.h"

#include "controls/ColorReduce.h"
#include "controls/IcoList.h"
#include "controls/MaxMin.h"
#include "controls/VCLUtils.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/gfx/Bitmap.h"
#include "platform/gfx/GraphicStream.h"
#include "platform/gfx/Icon.h"

#include <algorithm>
#include <cstring>

namespace {

// Builds the number that U32 returns for the same four characters in a file, so chunk names
// compare as integers: "RIFF" becomes 0x46464952. The array has 5 elements because of the
// terminating zero.
constexpr Cardinal Tag(const char (&s)[5])
{
    return Cardinal(Byte(s[0])) | Cardinal(Byte(s[1])) << 8 | Cardinal(Byte(s[2])) << 16 |
           Cardinal(Byte(s[3])) << 24;
}

// Little-endian values from a range of bytes. Every read is checked against the range's
// end: data that runs out is a malformed file.
class ByteRange {
public:
    ByteRange(const Byte* data, size_t size) : data_(data), size_(size) {}
    size_t Left() const { return size_ - pos_; }
    const Byte* Take(size_t n)
    {
        // Comparing n with what is left, rather than adding it to pos_, cannot overflow however
        // large a size the file claims.
        if (n > Left())
            throw EReadError();
        const Byte* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    void Skip(size_t n) { Take(n); }
    Cardinal U32()
    {
        const Byte* p = Take(4);
        return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
    }
    // The next n bytes as a range of their own.
    ByteRange Sub(size_t n) { return ByteRange(Take(n), n); }
    // A chunk's data is padded to an even length; the last pad of a file may be missing.
    void SkipPad(Cardinal size)
    {
        if ((size & 1) && Left() > 0)
            Skip(1);
    }

private:
    // Points into the caller's buffer, which must outlive this range and those made by Sub.
    const Byte* data_;
    size_t size_;
    size_t pos_ = 0;
};

Word Get16(const Byte* p)
{
    return Word(p[0] | p[1] << 8);
}

Cardinal Get32(const Byte* p)
{
    return Cardinal(Get16(p)) | Cardinal(Get16(p + 2)) << 16;
}

// Text of at most 255 bytes, up to its first zero byte.
String ZeroTerminated(ByteRange chunk)
{
    // The range is a copy, so taking from it does not move the caller's. strnlen copes with text
    // that has no zero byte within the n taken.
    const size_t n = Min<size_t>(chunk.Left(), 255);
    const char* p = reinterpret_cast<const char*>(chunk.Take(n));
    return String(p, strnlen(p, n));
}

} // namespace

// Reads an animated cursor file into an image of its own.
class AniReader {
public:
    explicit AniReader(TAnimatedCursorImage& image) : image_(image) {}

    void Read(const std::vector<Byte>& data)
    {
        ByteRange file(data.data(), data.size());
        // Twelve bytes hold the RIFF tag, the size and the form type, so the length is tested
        // before anything is read.
        if (data.size() < 12 || file.U32() != Tag("RIFF"))
            throw EReadError();
        const Cardinal riffSize = file.U32();
        if (file.U32() != Tag("ACON") || riffSize < 4)
            throw EReadError();
        // The RIFF size includes the four bytes of the form type just read; the test above keeps
        // the subtraction from wrapping. A size larger than the data is cut down to what is there.
        ByteRange chunks = file.Sub(Min<size_t>(file.Left(), riffSize - 4));
        // ReadHeader checks the step count against this, so it is set before the first chunk is
        // handled.
        dataSize_ = data.size();
        while (chunks.Left() >= 8) {
            const Cardinal id = chunks.U32();
            const Cardinal size = chunks.U32();
            if (size > chunks.Left())
                break;   // a chunk that cannot be skipped ends the file
            // The outer range has now moved past the whole chunk, so the next one is found
            // correctly however much of this one its reader consumes.
            ByteRange chunk = chunks.Sub(size);
            chunks.SkipPad(size);
            if (id == Tag("anih"))
                ReadHeader(chunk);
            else if (id == Tag("rate"))
                ReadSteps(chunk, &TIconFrame::rate_);
            else if (id == Tag("seq "))
                ReadSteps(chunk, &TIconFrame::sequenceIndex_);
            else if (id == Tag("LIST") && chunk.Left() >= 4) {
                const Cardinal type = chunk.U32();
                if (type == Tag("fram"))
                    ReadFrames(chunk);
                else if (type == Tag("INFO"))
                    ReadInfo(chunk);
            }
        }
        auto& frames = image_.frames_;
        // Drops steps whose sequence index matched no loaded icon. The frames that remain all have
        // one, which AssignToBitmap relies on when it uses GetIcon without a null test.
        frames.erase(std::remove_if(frames.begin(), frames.end(), [](const auto& f) { return !f->icon_; }),
                     frames.end());
        if (frames.empty())
            throw EReadError();
        // From here the count is that of the list, not of the stored images: two icons played in
        // the sequence 0, 1, 0 give three frames.
        image_.header_.FrameCount = Cardinal(frames.size());
    }

private:
    void ReadHeader(ByteRange chunk)
    {
        // A chunk shorter than 36 bytes leaves its missing fields at zero. If the flags are among
        // them, bit 0 is clear and the header is rejected below.
        Byte raw[36] = {};
        const size_t n = Min<size_t>(chunk.Left(), sizeof raw);
        std::memcpy(raw, chunk.Take(n), n);
        TAniHeader& h = image_.header_;
        Cardinal* fields[] = {&h.HeaderSize, &h.FrameCount, &h.StepCount, &h.Width, &h.Height,
                              &h.BitCount,   &h.Planes,     &h.DefaultRate, &h.Flags};
        for (size_t i = 0; i < 9; ++i)
            *fields[i] = Get32(raw + 4 * i);
        // Every step takes at least four bytes of the file (a sequence entry or more), so
        // a count beyond that is damage, not a reason to make that many frames.
        if (!(h.Flags & 1) || h.FrameCount == 0 || h.StepCount > dataSize_ / 4)
            throw EReadError();
        // A later header replaces the steps of an earlier one.
        image_.frames_.clear();
        // Step i starts out with sequence index i and the default rate, so a file without "seq "
        // or "rate" chunks plays its icons in stored order at one speed.
        for (Cardinal i = 0; i < h.StepCount; ++i)
            image_.frames_.push_back(std::make_unique<TIconFrame>(Integer(i), Integer(h.DefaultRate)));
    }

    // One value per step, given to the frames in list order.
    void ReadSteps(ByteRange chunk, Integer TIconFrame::*field)
    {
        // A chunk with fewer values than there are frames leaves the rest with what they had, such
        // as the header's default rate.
        for (auto& frame : image_.frames_) {
            if (chunk.Left() < 4)
                break;
            (*frame).*field = Integer(chunk.U32());
        }
    }

    void ReadFrames(ByteRange list)
    {
        Integer number = 0;
        while (list.Left() > 7) {
            // Braces guarantee that the initialisers run left to right, so the identifier is read
            // before the size. Ordinary call arguments would not promise that.
            const TChunkTag tag{list.U32(), list.U32()};
            ByteRange sub = list.Sub(tag.Size);   // past the list's end: damage
            list.SkipPad(tag.Size);
            if (tag.Id != Tag("icon"))
                continue;
            // Only "icon" chunks advance the number, so it matches the indices of the sequence.
            // The first icon that does not load ends the list, keeping those already given out.
            if (!GiveIcon(sub, tag, number++))
                return;
        }
    }

    void ReadInfo(ByteRange list)
    {
        while (list.Left() > 7) {
            const Cardinal id = list.U32();
            const Cardinal size = list.U32();
            // Unlike ReadFrames, where an oversized entry raises EReadError, this just stops and
            // keeps the texts read so far.
            if (size > list.Left())
                return;
            ByteRange sub = list.Sub(size);
            list.SkipPad(size);
            if (id == Tag("INAM"))
                image_.title_ = ZeroTerminated(sub);
            else if (id == Tag("IART"))
                image_.author_ = ZeroTerminated(sub);
        }
    }

    // Loads icon number n and gives it to every frame of that sequence index (or to a new
    // frame); false when the data holds no icon that loads.
    bool GiveIcon(ByteRange sub, const TChunkTag& tag, Integer number)
    {
        // A copy, because the type field is patched below and the file's data is const.
        std::vector<Byte> bytes(sub.Left());
        if (!bytes.empty())
            std::memcpy(bytes.data(), sub.Take(bytes.size()), bytes.size());
        // Six bytes make up the directory header: a reserved word, the type and the number of
        // entries.
        if (bytes.size() < 6)
            return false;
        const Word type = Get16(&bytes[2]);
        if (type != 1 && type != 2)
            return false;
        const bool isIcon = type == 1;
        bytes[2] = 1;   // a cursor loads as an icon
        bytes[3] = 0;
        // The directory: each entry's image depth, and the hot spot a cursor keeps in the
        // entry's planes and bit-count fields.
        const size_t entries = Get16(&bytes[4]);
        // Each entry takes 16 bytes after the 6 of the header, so one entry needs at least 22. The
        // count is 16 bits wide, so the product cannot overflow.
        if (6 + 16 * entries > bytes.size())
            throw EReadError();
        TPoint hotSpot;
        for (size_t i = 0; i < entries; ++i) {
            const Byte* e = &bytes[6 + 16 * i];
            const size_t offset = Get32(e + 12);
            // Sixteen bytes must follow the offset because the bit depth is read from bytes 14 and
            // 15 of the image's bitmap header. Testing the offset first keeps the subtraction from
            // wrapping.
            if (offset > bytes.size() || bytes.size() - offset < 16)
                throw EReadError();
            const Byte* image = &bytes[offset];
            // A PNG image has no bitmap header to take a depth from, so it adds nothing to the
            // colour count.
            const bool png = std::memcmp(image, "\x89PNG", 4) == 0;
            const Word bits = png ? 0 : Get16(image + 14);
            const Word colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
            image_.sourceColorCount_ = Max(image_.sourceColorCount_, colors);
            hotSpot = TPoint{Get16(e + 4), Get16(e + 6)};
        }
        auto icon = std::make_unique<TIcon>();
        try {
            icon->LoadFromBytes(bytes);
        } catch (const EInvalidGraphic&) {
            return false;
        }
        // In an icon's directory those two fields are not a hot spot, so the centre is used
        // instead: (16, 16) for a 32 x 32 icon.
        if (isIcon)
            hotSpot = TPoint{icon->GetWidth() / 2, icon->GetHeight() / 2};

        auto fill = [&](TIconFrame& frame) {
            frame.icon_ = std::make_unique<TIcon>();
            frame.icon_->Assign(icon.get());
            frame.isIcon_ = isIcon;
            frame.chunkTag_ = tag;
            frame.hotSpot_ = hotSpot;
        };
        bool given = false;
        // The loop does not stop at the first match, as a sequence may show one icon in several
        // steps; every such frame gets a TIcon of its own.
        for (auto& frame : image_.frames_)
            if (frame->sequenceIndex_ == number) {
                fill(*frame);
                given = true;
            }
        // An icon that no step names is still kept, at the end of the list. Its index of -1 cannot
        // match a later icon, since numbers start at 0.
        if (!given) {
            image_.frames_.push_back(std::make_unique<TIconFrame>(-1, Integer(image_.header_.DefaultRate)));
            fill(*image_.frames_.back());
        }
        return true;
    }

    TAnimatedCursorImage& image_;
    size_t dataSize_ = 0;
};

// ---- TIconFrame ------------------------------------------------------------------------

TIconFrame::TIconFrame(Integer SequenceIndex, Integer Rate) : rate_(Rate), sequenceIndex_(SequenceIndex) {}

// Defined here, where TIcon is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete the icon.
TIconFrame::~TIconFrame() = default;

void TIconFrame::Assign(TPersistent* Source)
{
    auto* frame = dynamic_cast<TIconFrame*>(Source);
    if (!frame) {
        // Also reached for a null Source, since the cast then yields null.
        TPersistent::Assign(Source);
        return;
    }
    if (frame == this)
        return;
    if (frame->icon_) {
        if (!icon_)
            icon_ = std::make_unique<TIcon>();
        icon_->Assign(frame->icon_.get());
    } else {
        icon_.reset();
    }
    isIcon_ = frame->isIcon_;
    chunkTag_ = frame->chunkTag_;
    hotSpot_ = frame->hotSpot_;
    rate_ = frame->rate_;
    sequenceIndex_ = frame->sequenceIndex_;
}

// ---- TAnimatedCursorImage --------------------------------------------------------------

TAnimatedCursorImage::TAnimatedCursorImage() = default;
TAnimatedCursorImage::~TAnimatedCursorImage() = default;

void TAnimatedCursorImage::Clear()
{
    frames_.clear();
    title_.clear();
    author_.clear();
    header_ = TAniHeader{};
    sourceColorCount_ = 0;
}

TIconFrame* TAnimatedCursorImage::GetFrame(Integer Index) const
{
    if (Index < 0 || Index >= GetFrameCount())
        throw EListError("List index out of bounds (%d)", {Index});
    return frames_[size_t(Index)].get();
}

void TAnimatedCursorImage::Assign(TPersistent* Source)
{
    if (!Source) {
        Clear();
        return;
    }
    auto* other = dynamic_cast<TAnimatedCursorImage*>(Source);
    if (!other) {
        TPersistent::Assign(Source);
        return;
    }
    // Must come before Clear, which would otherwise empty the very image being copied.
    if (other == this)
        return;
    Clear();
    header_ = other->header_;
    title_ = other->title_;
    author_ = other->author_;
    sourceColorCount_ = other->sourceColorCount_;
    for (const auto& frame : other->frames_) {
        frames_.push_back(std::make_unique<TIconFrame>());
        frames_.back()->Assign(frame.get());
    }
}

void TAnimatedCursorImage::LoadFromStream(TStream* Stream)
{
    const std::vector<Byte> data = plat::ReadStreamRest(Stream);
    if (data.empty())
        return;
    // If parsing throws, only this local is lost and the current image stays as it was. After the
    // swaps it carries the old contents away.
    TAnimatedCursorImage read;
    AniReader(read).Read(data);
    std::swap(header_, read.header_);
    std::swap(title_, read.title_);
    std::swap(author_, read.author_);
    std::swap(frames_, read.frames_);
    std::swap(sourceColorCount_, read.sourceColorCount_);
}

void TAnimatedCursorImage::SaveToStream(TStream*)
{
    RaiseNotImplemented();
}

void TAnimatedCursorImage::LoadFromFile(const String& FileName)
{
    // The try block covers opening the file as well as parsing it. An empty file is no failure:
    // LoadFromStream returns early and the earlier image stays.
    try {
        TFileStream stream(FileName, fmOpenRead | fmShareDenyNone);
        LoadFromStream(&stream);
    } catch (...) {
        Clear();
        throw;
    }
}

void TAnimatedCursorImage::AssignToBitmap(TBitmap* Dest, TColor Background, bool Reduce, bool Vertical)
{
    TBitmap strip;
    // Without frames the strip stays empty, and Dest is assigned that empty bitmap.
    if (!frames_.empty()) {
        TIcon* first = frames_[0]->GetIcon();
        // The first icon's size sets the spacing for all frames: three frames of 32 x 32 make a
        // strip of 96 x 32, or 32 x 96 when vertical.
        const Integer w = first->GetWidth(), h = first->GetHeight();
        const Integer n = GetFrameCount();
        strip.SetPixelFormat(pf24bit);
        strip.SetSize(Vertical ? w : w * n, Vertical ? h * n : h);
        TCanvas* canvas = strip.GetCanvas();
        canvas->GetBrush()->SetColor(Background);
        // Painted before the icons, because their transparent parts let it show through.
        canvas->FillRect(TRect{0, 0, strip.GetWidth(), strip.GetHeight()});
        for (Integer i = 0; i < n; ++i)
            canvas->Draw(Vertical ? 0 : i * w, Vertical ? i * h : 0, frames_[size_t(i)]->GetIcon());
        // A count of 2 is raised to 16 and gives a 4-bit bitmap; 256 gives an 8-bit one.
        if (Reduce)
            ReduceColorsInPlace(&strip, IntMax(sourceColorCount_, 16));
    }
    Dest->Assign(&strip);
}

void TAnimatedCursorImage::AssignTo(TPersistent* Dest)
{
    if (auto* icon = dynamic_cast<TIcon*>(Dest)) {
        // With no frames the destination icon is left unchanged.
        if (!frames_.empty())
            icon->Assign(frames_[0]->GetIcon());
    } else if (auto* bitmap = dynamic_cast<TBitmap*>(Dest)) {
        AssignToBitmap(bitmap, bitmap->GetCanvas()->GetBrush()->GetColor(), true, false);
    } else if (auto* list = dynamic_cast<TIconList*>(Dest)) {
        // Collected in a temporary list first, so the destination receives all the icons in a
        // single Assign.
        TIconList icons;
        for (const auto& frame : frames_)
            icons.Add(frame->GetIcon());
        list->Assign(&icons);
    } else {
        TPersistent::AssignTo(Dest);
    }
}
