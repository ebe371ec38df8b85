// Report objects to and from the report XML model: one element per object, its stored
// published properties as attributes (left out when they equal the default or the
// ancestor object), objects created by class name on reading and their references
// resolved once everything is read.
#pragma once

#include "platform/core/Object.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TComponent;
class TMemoryStream;
class TPersistent;
class TReader;
class TStream;
class TStringList;
class TCollectionItem;
class TrptComponent;
class TrptXMLDocument;
class TrptXMLItem;
class TrptXMLWriter;
struct TPropInfo;

class TrptXMLSerializer : public TObject {
    TALO_CLASS(TrptXMLSerializer, TObject)
public:
    // Stream may be nil when only texts are converted.
    explicit TrptXMLSerializer(TStream* Stream);
    ~TrptXMLSerializer() override;

    // Writes Root (with its descendants when SaveChildren): as a whole document with
    // indentation into the stream, or into Item.
    void WriteRootComponent(TrptComponent* Root, bool SaveChildren, TrptXMLItem* Item = nullptr,
                            bool Copying = false);
    // Reads into Root: the whole document from the stream, or Item. A document that does
    // not parse raises; messages of the read go to Errors.
    void ReadRootComponent(TrptComponent* Root, TrptXMLItem* Item = nullptr);
    // The whole document of the stream (LegacyFormat from its header); raises when it
    // does not parse.
    std::unique_ptr<TrptXMLDocument> ReadDocument();
    // The attribute text of an object's stored properties (each attribute after a blank).
    String PropertiesToXML(TPersistent* Obj, const String& Prefix = String(),
                           TPersistent* Ancestor = nullptr);
    // Applies an attribute text to an object through its property writers.
    void ReadProperties(std::string_view Text, TPersistent* Obj);
    // The class name immediately followed by the attribute text.
    String ObjectToText(TrptComponent* Component);
    // Writes "<", ObjectToText and "/>" to the stream.
    void WriteComponentText(TrptComponent* Component);
    // A new object from "ClassName attributes", owned by Owner; nullptr for empty text.
    // With KeepReferences its references are left unresolved.
    TrptComponent* CreateObjectFromText(TComponent* Owner, const String& Text, bool KeepReferences);
    // Applies an attribute text to a collection item and resolves its references.
    void ReadCollectionItem(TComponent* Owner, TCollectionItem* Item, const String& Text);
    // Resolves the recorded references, then the component reader's own.
    void FixupReferences();

    // Messages of a read, sorted, each once.
    TStringList* GetErrors() const { return errors_.get(); }
    TComponent* GetOwner() const { return owner_; }
    void SetOwner(TComponent* Value) { owner_ = Value; }

    // String attributes are 8-bit text as they are (true) or UTF-8 (false).
    bool LegacyFormat = true;
    bool WriteDefaults = false;
    // The ancestor object of the given name while a report is saved (inheritance).
    std::function<TrptComponent*(const String& Name)> AncestorLookup;

private:
    struct Fixup {
        Cardinal object;   // by handle: the object may go before the references resolve
        const TPropInfo* prop;
        String value;
    };
    void WriteObject(TrptComponent* Obj, TrptXMLItem* Item, bool SaveChildren, bool Copying,
                     bool IsRoot);
    void WriteObject(TrptComponent* Obj, TrptXMLWriter& Writer, Integer Level, bool SaveChildren,
                     bool Copying, bool IsRoot);
    // "Name=" with the object's name (but for the root), then the stored properties, each
    // after a blank.
    void AppendElementText(String& Out, TrptComponent* Obj, bool IsRoot);
    void ReadObject(TrptXMLItem* Item, TrptComponent* Parent, TrptComponent* Root,
                    std::vector<Cardinal>& Read);
    // What the writer needs of a class, looked up once per class.
    struct WrittenClass;
    // PropertiesToXML appended to Out; Class is Obj's (Prefix is extended for sub-objects
    // and given back as it was).
    void AppendProperties(String& Out, TPersistent* Obj, const WrittenClass& Class, String& Prefix,
                          TPersistent* Ancestor);
    // The attribute at Position of an element (from 0) with that name and value; ObjComponent
    // is Obj as a report object, or nullptr.
    void ReadPropertyValue(TPersistent* Obj, TrptComponent* ObjComponent, std::string_view Name,
                           std::string_view Value, size_t Position);
    void ReadPropData(TPersistent* Obj, const String& Hex);
    struct WriteCache;
    String PropDataOf(WriteCache& Kept, TPersistent* Obj);
    // A string value from attribute text in this serializer's format.
    String DecodeString(std::string_view Raw) const;
    void AddError(const String& Message);
    void FinishRead(const std::vector<Cardinal>& Read);

    TStream* stream_;
    std::unique_ptr<TStringList> errors_;
    std::vector<Fixup> fixups_;
    TComponent* owner_ = nullptr;
    std::unique_ptr<TMemoryStream> propData_;
    std::unique_ptr<TReader> reader_;
    // What the reader and the writer learn of classes, shared by the serializers of the thread.
    struct ReadCache;
    ReadCache& Known();
    WriteCache& Cache();
    struct Learnt;
    static Learnt& ThreadLearnt();
    Learnt* learnt_;
};
