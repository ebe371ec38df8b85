// Parameters of SQL statements: ":name" markers in the text, each with a type and a
// value that the provider binds in place of the marker.
#pragma once

#include "platform/core/Variant.h"
#include "platform/data/DataTypes.h"
#include "platform/rtti/Persistent.h"
#include "platform/rtti/TypInfo.h"

#include <memory>
#include <vector>

TALO_ENUM(TParamType, ptUnknown, ptInput, ptOutput, ptInputOutput, ptResult);

class TParams;

class TParam : public TPersistent {
    TALO_CLASS(TParam, TPersistent)
public:
    explicit TParam(TParams* Owner = nullptr);

    const String& GetName() const { return name_; }
    void SetName(const String& v) { name_ = v; }
    TFieldType GetDataType() const { return dataType_; }
    void SetDataType(TFieldType v);
    TParamType GetParamType() const { return paramType_; }
    void SetParamType(TParamType v) { paramType_ = v; }
    Integer GetSize() const { return size_; }
    void SetSize(Integer v) { size_ = v; }

    // Setting a value of a parameter without a type gives it the value's type.
    const Variant& GetValue() const { return value_; }
    void SetValue(const Variant& v);
    String GetAsString() const;
    void SetAsString(const String& v);
    Integer GetAsInteger() const;
    void SetAsInteger(Integer v);
    Double GetAsFloat() const;
    void SetAsFloat(Double v);
    Currency GetAsCurrency() const;
    void SetAsCurrency(Currency v);
    TDateTime GetAsDateTime() const;
    void SetAsDateTime(TDateTime v);
    bool GetAsBoolean() const;
    void SetAsBoolean(bool v);
    void SetAsMemo(const String& v);
    void SetAsBlob(const String& v);
    bool GetIsNull() const { return VarIsClear(value_) || VarIsNull(value_); }
    bool IsNull() const { return GetIsNull(); }
    void Clear();
    void Assign(TPersistent* Source) override;
    // The value the provider binds: the value converted to DataType.
    plat::DbValue BindValue() const;

private:
    TParams* owner_;
    String name_;
    TFieldType dataType_ = ftUnknown;
    TParamType paramType_ = ptInput;
    Integer size_ = 0;
    Variant value_;
};

class TParams : public TPersistent {
    TALO_CLASS(TParams, TPersistent)
public:
    TParams() = default;
    ~TParams() override;

    Integer GetCount() const { return Integer(items_.size()); }
    Integer Count() const { return GetCount(); }
    TParam* GetItem(Integer Index) const;
    TParam* operator[](Integer Index) const { return GetItem(Index); }
    TParam* CreateParam(TFieldType DataType, const String& Name, TParamType ParamType);
    TParam* AddParameter();
    // Case-insensitive; ParamByName raises "Parameter '%s' not found".
    TParam* FindParam(const String& Name) const;
    TParam* ParamByName(const String& Value) const;
    void Clear();
    void Delete(Integer Index);
    // The statement with '?' for every marker; DoCreate makes the parameters (one per
    // distinct name, keeping those that exist).
    String ParseSQL(const String& SQL, bool DoCreate);
    // Keeps the values of parameters of the same name from Source.
    void AssignValues(TParams* Source);
    void Assign(TPersistent* Source) override;
    Variant GetParamValues(const String& ParamName) const;
    void SetParamValues(const String& ParamName, const Variant& Value);

private:
    std::vector<std::unique_ptr<TParam>> items_;
};

// The ADO names of the same classes.
using TParameters = TParams;
using TParameter = TParam;
