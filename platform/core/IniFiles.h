// INI files with the semantics of Windows private profiles: section and key names match
// without regard to ASCII case, the first of duplicate sections or keys wins, values are
// trimmed text, anything missing reads as the caller's default. Files are code page 936
// text with CR LF line ends (LF-only files read too); comments and unknown lines survive
// a rewrite, and every rewrite replaces the file atomically (temporary file + rename).
#pragma once

#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"

#include <memory>

class TStream;
class TStrings;

namespace plat {
class IniDocument;
}

// A change an INI file could not take: the file could not be read for the update or
// could not be written.
TALO_EXCEPTION(EIniFileException, Exception, "");

class TCustomIniFile : public TObject {
    TALO_CLASS(TCustomIniFile, TObject)
public:
    explicit TCustomIniFile(const String& fileName) : fileName_(fileName) {}

    const String& GetFileName() const { return fileName_; }

    virtual String ReadString(const String& section, const String& ident, const String& def) = 0;
    virtual void WriteString(const String& section, const String& ident, const String& value) = 0;
    // Decimal, or hexadecimal with "0x" or "$"; anything else gives the default.
    virtual Integer ReadInteger(const String& section, const String& ident, Integer def);
    virtual void WriteInteger(const String& section, const String& ident, Integer value);
    // An integer that is not 0 is true; written as "1" / "0".
    virtual bool ReadBool(const String& section, const String& ident, bool def);
    virtual void WriteBool(const String& section, const String& ident, bool value);
    virtual Double ReadFloat(const String& section, const String& ident, Double def);
    virtual void WriteFloat(const String& section, const String& ident, Double value);
    virtual TDateTime ReadDate(const String& section, const String& ident, TDateTime def);
    virtual void WriteDate(const String& section, const String& ident, TDateTime value);
    virtual TDateTime ReadDateTime(const String& section, const String& ident, TDateTime def);
    virtual void WriteDateTime(const String& section, const String& ident, TDateTime value);
    virtual TDateTime ReadTime(const String& section, const String& ident, TDateTime def);
    virtual void WriteTime(const String& section, const String& ident, TDateTime value);
    // Binary data as hexadecimal text. Reading writes the bytes at the stream's position
    // and returns their count; writing stores the stream from its position to its end.
    virtual Integer ReadBinaryStream(const String& section, const String& ident, TStream& value);
    virtual void WriteBinaryStream(const String& section, const String& ident, TStream& value);

    // True when the section holds at least one key.
    virtual bool SectionExists(const String& section);
    virtual bool ValueExists(const String& section, const String& ident);
    // The key names of a section / the section names / "key=value" lines; each clears
    // the list first.
    virtual void ReadSection(const String& section, TStrings& strings) = 0;
    virtual void ReadSections(TStrings& strings) = 0;
    virtual void ReadSectionValues(const String& section, TStrings& strings) = 0;
    virtual void EraseSection(const String& section) = 0;
    virtual void DeleteKey(const String& section, const String& ident) = 0;
    virtual void UpdateFile() = 0;

protected:
    String fileName_;
};

// Reads the file at every call and writes every change through at once, so several
// TIniFile objects (or processes) on one file see each other's changes. A change that
// cannot be made (a missing folder, no permission, a file that cannot be read for the
// update) raises EIniFileException naming the file and leaves the old file intact.
// A value in matching quotes ("x" or 'x') reads without them.
class TIniFile : public TCustomIniFile {
    TALO_CLASS(TIniFile, TCustomIniFile)
public:
    using TCustomIniFile::TCustomIniFile;

    String ReadString(const String& section, const String& ident, const String& def) override;
    void WriteString(const String& section, const String& ident, const String& value) override;
    bool ValueExists(const String& section, const String& ident) override;
    void ReadSection(const String& section, TStrings& strings) override;
    void ReadSections(TStrings& strings) override;
    void ReadSectionValues(const String& section, TStrings& strings) override;
    void EraseSection(const String& section) override;
    void DeleteKey(const String& section, const String& ident) override;
    // Changes are already on disk: nothing to do.
    void UpdateFile() override {}
};

// Loads the file once and works on the image in memory; UpdateFile writes it back
// (raising EFCreateError when the file cannot be written; the old file stays intact).
// A file that is there but could not be read is never written over from the partial
// image: UpdateFile raises EFOpenError instead, until Clear or SetStrings replace the
// whole image. Values are returned as stored, quotes included.
class TMemIniFile : public TCustomIniFile {
    TALO_CLASS(TMemIniFile, TCustomIniFile)
public:
    explicit TMemIniFile(const String& fileName);
    ~TMemIniFile() override;

    String ReadString(const String& section, const String& ident, const String& def) override;
    void WriteString(const String& section, const String& ident, const String& value) override;
    bool ValueExists(const String& section, const String& ident) override;
    void ReadSection(const String& section, TStrings& strings) override;
    void ReadSections(TStrings& strings) override;
    void ReadSectionValues(const String& section, TStrings& strings) override;
    void EraseSection(const String& section) override;
    void DeleteKey(const String& section, const String& ident) override;
    void UpdateFile() override;

    // Empties the image (the file is untouched until UpdateFile).
    void Clear();
    // The image as lines of INI text, and replacing the image by such lines.
    void GetStrings(TStrings& list);
    void SetStrings(const TStrings& list);

private:
    std::unique_ptr<plat::IniDocument> doc_;
    int loadError_ = 0;   // errno of a failed load of an existing file, else 0
};

namespace plat {

// A whole-number setting held to Low..High: a value beyond either end reads as that end,
// one that is absent or no number as Default (held likewise); a High below Low (a window
// with less room than its least sizes) stands for Low. A setting that places or
// sizes a window, or counts or sizes anything, is read through it, so a damaged store
// moves nothing out of reach and sizes nothing beyond what can be shown.
Integer ReadIntegerWithin(TCustomIniFile& Store, const String& Section, const String& Ident, Integer Default,
                          Integer Low, Integer High);

}  // namespace plat
