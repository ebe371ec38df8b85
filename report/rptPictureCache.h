// The pictures of prepared pages. An output picture object's graphic is appended to the
// cache in its own file format and the object keeps only its number (ImageIndex, from 1);
// a page rebuilt later reads the graphic back by that number. Graphics lie back to back
// in memory segments; one runs to the start of the next (or the segment's end). The cache
// also writes itself into, and reads itself from, an XML section (hexadecimal bytes per
// item).
#pragma once

#include "platform/core/Stream.h"
#include "platform/core/Types.h"

#include <memory>
#include <vector>

class TrptPictureView;
class TrptXMLItem;

// A memory stream whose end, while VisibleEnd is set, is that offset: a reader that reads
// to the end of the stream reads one graphic out of the middle of a segment.
class TrptMemoryStream : public TMemoryStream {
    TALO_CLASS(TrptMemoryStream, TMemoryStream)
public:
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 GetSize() override;

    // 0: not in use.
    Int64 VisibleEnd = 0;
};

// The same over a temporary file, for the cache's file mode.
class TrptFileStream : public TFileStream {
    TALO_CLASS(TrptFileStream, TFileStream)
public:
    using TFileStream::TFileStream;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 GetSize() override;

    // 0: not in use.
    Int64 VisibleEnd = 0;
};

class TrptPictureCache {
public:
    TrptPictureCache() = default;
    ~TrptPictureCache();
    TrptPictureCache(const TrptPictureCache&) = delete;
    TrptPictureCache& operator=(const TrptPictureCache&) = delete;

    // Frees the segments (deleting their temporary files) and forgets the items.
    void Clear();
    // File mode: segments are temporary files ("rpPic…") in the temporary folder (the
    // system's when empty). Both take effect only while the cache holds no segment.
    void SetUseFileCache(bool Value);
    void SetTempDir(const String& Value);
    bool GetUseFileCache() const { return useFileCache_; }
    // The temporary files of the segments in file mode.
    const std::vector<String>& GetFileNames() const { return fileNames_; }
    Integer Count() const { return Integer(items_.size()); }
    // Appends the object's graphic and gives the object its number; an object without a
    // graphic gets 0.
    void AddPicture(TrptPictureView* Picture);
    // AddPicture, unless the object's number already stands for its graphic (a graphic
    // put in or changed since the cache last numbered or restored it gets a number).
    void NumberPicture(TrptPictureView* Picture);
    // The graphic of the object's number; a number the cache does not hold clears the
    // object's picture.
    void GetPicture(TrptPictureView* Picture);
    // Node's children become one "item" per graphic, its bytes as stream="<hex>".
    void WriteToNode(TrptXMLItem* Node);
    // The cache becomes the graphics of Node's items.
    void ReadFromNode(TrptXMLItem* Node);

private:
    struct Item {
        Integer segment;
        Int64 offset;
    };
    // Segments stay below this size, so that offsets stay small.
    static constexpr Int64 kSegmentLimit = 1789569706;
    // Appends an item at the end of the last segment (a new one when there is none or
    // it is full) and positions the segment there.
    TStream* StartItem();
    // The item's size: up to the next item of its segment, else the segment's end.
    Int64 ItemSize(size_t Index) const;

    std::vector<Item> items_;
    std::vector<std::unique_ptr<TStream>> segments_;
    std::vector<String> fileNames_;
    String tempDir_;
    bool useFileCache_ = false;
};
