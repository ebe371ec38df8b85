// Component streams in the framework's binary form: signature "TPF0", then each
// component as an optional prefix, its class name, its name, its property list and its
// children. Values carry one-byte tags (TValueType); integers are little-endian and use
// the smallest tag that holds them.
#pragma once

#include "platform/core/Currency.h"
#include "platform/core/Exceptions.h"
#include "platform/rtti/Event.h"
#include "platform/rtti/TypInfo.h"

#include <functional>
#include <utility>
#include <vector>

class TStream;
class TPersistent;
class TComponent;
class TCollection;
class TReader;
class TWriter;
class Variant;

enum TValueType : uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse,
    vaTrue, vaBinary, vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate,
    vaWString, vaInt64, vaUTF8String,
    // UTF-16 text as newer writers tag it; read like vaWString, never written.
    vaUString
};

enum TFilerFlag : uint8_t { ffInherited, ffChildPos, ffInline };
using TFilerFlags = Set<TFilerFlag>;

using TReaderProc = std::function<void(TReader* Reader)>;
using TReadComponentsProc = std::function<void(TComponent* Component)>;
using TWriterProc = std::function<void(TWriter* Writer)>;
using TStreamProc = std::function<void(TStream* Stream)>;

// The common part of readers and writers: the stream, the root component and the
// DefineProperty interface through which DefineProperties adds values.
class TFiler : public TObject {
    TALO_CLASS(TFiler, TObject)
public:
    explicit TFiler(TStream* Stream);
    ~TFiler() override;

    TStream* GetStream() const { return stream_; }
    TComponent* GetRoot() const { return root_; }
    virtual void SetRoot(TComponent* Value) { root_ = Value; }
    TComponent* GetLookupRoot() const { return lookupRoot_; }
    // The object being compared against while writing (nullptr: none; the defaults
    // decide then).
    TPersistent* GetAncestor() const { return ancestor_; }
    void SetAncestor(TPersistent* Value) { ancestor_ = Value; }
    bool GetIgnoreChildren() const { return ignoreChildren_; }
    void SetIgnoreChildren(bool Value) { ignoreChildren_ = Value; }

    // A value streamed by the two procedures under Name; HasData says whether the
    // writer has something to write.
    virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                                bool HasData) = 0;
    // The same for raw bytes (vaBinary: a 32-bit length and the data).
    virtual void DefineBinaryProperty(const String& Name, TStreamProc ReadData,
                                      TStreamProc WriteData, bool HasData) = 0;
    virtual void FlushBuffer() {}

protected:
    TStream* stream_;
    TComponent* root_ = nullptr;
    TComponent* lookupRoot_ = nullptr;
    TPersistent* ancestor_ = nullptr;
    bool ignoreChildren_ = false;
};

class TReader : public TFiler {
    TALO_CLASS(TReader, TFiler)
public:
    // Reads from the current position of Stream.
    explicit TReader(TStream* Stream);
    ~TReader() override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    // Values.
    TValueType ReadValue();
    // The tag of the next value without consuming it.
    TValueType NextValue();
    void CheckValue(TValueType Value);
    bool EndOfList();
    void ReadListBegin();
    void ReadListEnd();
    Integer ReadInteger();
    Int64 ReadInt64();
    bool ReadBoolean();
    Char ReadChar();
    WideChar ReadWideChar();
    String ReadString();          // short, long, wide and UTF-8 strings as CP936 text
    WideString ReadWideString();
    String ReadIdent();           // identifiers and the words False, True, nil, Null
    Extended ReadFloat();
    // A float value in the full precision of the stream's 80-bit extended.
    long double ReadExtended();
    Single ReadSingle();
    Currency ReadCurrency();
    TDateTime ReadDate();
    Variant ReadVariant();
    // A set value as the bit mask of its element names in type (a set or enum type).
    Int64 ReadSet(PTypeInfo typeInfo);
    // The raw short string (length byte and bytes) that follows in the stream.
    String ReadStr();
    void SkipValue();
    void Read(void* Buf, Integer Count);
    Int64 GetPosition() const;

    // Structure.
    void ReadSignature();
    void ReadPrefix(TFilerFlags& Flags, Integer& AChildPos);
    // Reads one component: creates it (Component == nullptr) or reads into Component.
    TComponent* ReadComponent(TComponent* Component);
    // Reads the top component; Root == nullptr creates it (its class must be registered).
    TComponent* ReadRootComponent(TComponent* Root);
    // Reads components stored one after another, each with its signature, up to the end
    // of the list (the form in which the designer copies components): each is owned by
    // AOwner, parented to AParent and, once all are read and loaded, handed to Proc in
    // their order. A name AOwner already uses is replaced by FindUniqueName, and
    // references among the components read follow the new names. Either every
    // component is read or, on an error, none is kept.
    void ReadComponents(TComponent* AOwner, TComponent* AParent, TReadComponentsProc Proc);
    // Name when the owner of the components being read has none of that name, else the
    // name without its closing digits followed by the smallest number from 1 that the
    // owner does not use (Memo1 taken: Memo2, or Memo3 when Memo2 is taken too).
    String FindUniqueName(const String& Name) const;
    void ReadCollection(TCollection* Collection);
    void ReadProperty(TPersistent* AInstance);
    // The properties and children of Instance (after its header).
    void ReadData(TComponent* Instance);

    // Component references read so far are resolved by name once reading ends; those
    // naming another root that does not exist yet wait in the global fix-up list
    // (GlobalFixupReferences).
    void BeginReferences();
    void FixupReferences();
    void EndReferences();

    TComponent* GetOwner() const { return owner_; }
    void SetOwner(TComponent* Value) { owner_ = Value; }
    TComponent* GetParent() const { return parent_; }
    void SetParent(TComponent* Value) { parent_ = Value; }

    // Raised problems can be handled: Handled = true skips the failing value.
    TEvent<void(TReader* Reader, const String& Message, bool& Handled)> OnError;
    // A method name with no published method in the root: set Data to an object that
    // publishes it, or leave Error true to raise.
    TEvent<void(TReader* Reader, const String& MethodName, TObject*& Data, bool& Error)>
        OnFindMethod;
    TEvent<void(TReader* Reader, TComponent* Component, String& Name)> OnSetName;
    TEvent<void(TReader* Reader, String& Name)> OnReferenceName;
    TEvent<void(TReader* Reader, const String& ClassName, TClass& ComponentClass)>
        OnFindComponentClass;

private:
    // A component reference resolved once reading ends. The instance is kept by handle:
    // it may be freed before then (a collection read twice drops its old items).
    struct Fixup {
        Cardinal instance;
        PPropInfo prop;
        String name;
        TComponent* root;
    };
    // The components read since the top-level read began, in order, each once.
    struct LoadedList;
    void Need(Int64 count);
    uint8_t ReadByte();
    Int64 ReadIntegerBody(TValueType type);
    long double ReadExtendedBody();
    void ReadPropValue(TObject* instance, PPropInfo prop);
    void ReadIntegerProp(TObject* instance, PPropInfo prop);
    void ReadObjectProp(TObject* instance, PPropInfo prop);
    void ReadMethodProp(TObject* instance, PPropInfo prop);
    void ReadStringsValue(TObject* strings);
    void ReadDataInner(TComponent* instance);
    // Reads a component's state; fromDefaults: it was written without an ancestor, so what
    // the stream leaves out is the declared defaults (StartReadingHeld of its held objects).
    void ReadComponentState(TComponent* component, bool fromDefaults);
    String ReadComponentName(TComponent* component, const String& name);
    static void CallLoaded(const LoadedList& loaded);
    bool Error(const String& message);
    [[noreturn]] void PropertyError(const String& name);
    [[noreturn]] void PropValueError();
    TClass FindComponentClass(const String& className);
    TComponent* ResolveReference(const String& name, TComponent* root);
    class Nesting;

    TComponent* owner_ = nullptr;
    TComponent* parent_ = nullptr;
    LoadedList* loaded_ = nullptr;
    // The component read was written without an ancestor; the objects its properties hold
    // whose reading has started.
    bool fromDefaults_ = true;
    std::vector<const TObject*> heldStarted_;
    std::vector<Fixup>* fixups_ = nullptr;
    // While ReadComponents runs: names changed to unique ones (stream name, new name).
    std::vector<std::pair<String, String>>* renames_ = nullptr;
    bool truncated_ = false;
    String propName_;
    Integer depth_ = 0;
};

class TWriter : public TFiler {
    TALO_CLASS(TWriter, TFiler)
public:
    // Writes at the current position of Stream.
    explicit TWriter(TStream* Stream);
    ~TWriter() override;

    // The root also names the references written (as the reader's lookup root).
    void SetRoot(TComponent* Value) override;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData,
                        bool HasData) override;
    void DefineBinaryProperty(const String& Name, TStreamProc ReadData, TStreamProc WriteData,
                              bool HasData) override;

    void WriteValue(TValueType Value);
    void WriteListBegin();
    void WriteListEnd();
    // The smallest of vaInt8/16/32 (vaInt64 beyond 32 bits) that holds Value.
    void WriteInteger(Int64 Value);
    void WriteBoolean(bool Value);
    void WriteChar(Char Value);
    void WriteWideChar(WideChar Value);
    // vaString up to 255 bytes, vaLString beyond.
    void WriteString(const String& Value);
    void WriteWideString(const WideString& Value);
    void WriteUTF8Str(const std::string& Value);
    void WriteIdent(const String& Ident);
    void WriteFloat(Extended Value);
    // vaExtended from a value that may carry the full 80-bit precision.
    void WriteExtended(long double Value);
    void WriteSingle(Single Value);
    void WriteCurrency(Currency Value);
    void WriteDate(TDateTime Value);
    void WriteVariant(const Variant& Value);
    void WriteSet(PTypeInfo typeInfo, Int64 Value);
    // A raw short string (length byte and at most 255 bytes).
    void WriteStr(const String& Value);
    void Write(const void* Buf, Integer Count);
    Int64 GetPosition() const;

    void WriteSignature();
    void WritePrefix(TFilerFlags Flags, Integer AChildPos);
    void WriteComponent(TComponent* Component);
    void WriteRootComponent(TComponent* Root);
    // Writes Root with only what differs from Ancestor (nullptr: from the defaults).
    void WriteDescendent(TComponent* Root, TComponent* AAncestor);
    void WriteCollection(TCollection* Value);
    // The published properties (and DefineProperties values) of Instance.
    void WriteProperties(TPersistent* Instance);
    // Only the values Instance defines for itself (DefineProperties), each as its name and
    // value: the form data of an object whose published properties are kept elsewhere.
    void WriteDefinedProperties(TPersistent* Instance);
    void WriteProperty(TPersistent* Instance, PPropInfo prop);
    // The header, properties and children of Instance.
    void WriteData(TComponent* Instance);

    TComponent* GetRootAncestor() const { return rootAncestor_; }
    void SetRootAncestor(TComponent* Value) { rootAncestor_ = Value; }

    TEvent<void(TWriter* Writer, TComponent* Component, TComponent*& Ancestor,
                TComponent*& RootAncestor)>
        OnFindAncestor;

private:
    void WritePropPath(const String& name);
    void WriteChildren(TComponent* Instance, TComponent* ancestor);
    void WriteObjectProp(TPersistent* instance, PPropInfo prop);
    void WriteStringsValue(TObject* strings, TObject* ancestor);
    void WriteExtendedBody(long double value);
    String ComponentReferenceName(TComponent* value);

    TComponent* rootAncestor_ = nullptr;
    String propPath_;
    // The ancestor's children of the component whose children are being written
    // (nullptr: it has no ancestor) and the position of the next child written.
    const std::vector<TComponent*>* ancestorList_ = nullptr;
    Integer childPos_ = 0;
};

// Components outside the root being read ("Form2.Button1" references) are found
// through the registered lookup functions (the window library registers one for the forms),
// the last registered asked first.
using TFindGlobalComponent = TComponent* (*)(const String& Name);
// Also resolves the waiting references the new function can find.
void RegisterFindGlobalComponentProc(TFindGlobalComponent Proc);
void UnregisterFindGlobalComponentProc(TFindGlobalComponent Proc);
TComponent* FindGlobalComponent(const String& Name);
// Sets the references that name another root and were read before it existed, where
// FindGlobalComponent now finds their target; the rest keep waiting (a reference whose
// object is freed is dropped). Called after each stream read, when a finder registers
// and when a form is complete.
void GlobalFixupReferences();

// Reads a component written by WriteComponent (signature first), into Instance or as a
// new object of the class named in the stream.
TComponent* ReadComponent(TStream* Stream, TComponent* Instance);
void WriteComponent(TStream* Stream, TComponent* Instance);
void WriteDescendent(TStream* Stream, TComponent* Instance, TComponent* Ancestor);
// The same wrapped in a resource header (type RCDATA, the given name).
TComponent* ReadComponentRes(TStream* Stream, TComponent* Instance);
void WriteComponentRes(TStream* Stream, const String& ResName, TComponent* Instance);
void WriteDescendentRes(TStream* Stream, const String& ResName, TComponent* Instance, TComponent* Ancestor);
// Reads and checks the resource header in front of a component; EInvalidImage when the
// stream holds none.
void ReadResHeader(TStream* Stream);
