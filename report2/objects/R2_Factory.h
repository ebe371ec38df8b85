// The factories that turn the records of a report file into objects and pages, the
// binding of objects to dataset fields, and the look-ups the report uses for property
// references and band data sources.
#pragma once

#include "platform/core/Types.h"

class TR2CustomPage;
class TR2Dataset;
class TR2Report;
class TR2View;
class TR2CustomComponent;

// The object of a type byte (0 text, 1 picture, 2 sub-report, 4 calculated text, 6
// shape, 50 to 66 bands, 100 the add-in class of that name); nil for any other byte.
// EClassNotFound (the class name and a carriage return) for an add-in class that is not
// registered.
TR2View* CreateObjectByType(Byte TypeByte, const String& ClassName);
// "TR2ReportPage" or "TR2DialogPage" (any letter case), else what the report makes of the
// name (nil when nothing).
TR2CustomPage* CreatePageByClassName(TR2Report* Report, const String& ClassName);

// The owner of a property reference: "Memo1.Left" the object Memo1, "PAGE2.Name" the
// design page of index 2 (EConvertError when PAGE is followed by no number); Name keeps
// the property. A name without a dot is a property of the report's current object.
void FindPropertyOwner(TR2Report* Report, String& Name, TR2CustomComponent*& Obj);
// The dataset of a band's data source: a new one of Name records when IsCount, else the
// dataset component of that name from the report's owner; initialised.
void ResolveBandDataSet(TR2Report* Report, const String& Name, bool IsCount, TR2Dataset*& DataSet);
// The dataset of the report's current band (of the page's first band of the matching
// data kind); nil when it is no framework dataset.
TR2Dataset* BandDataSet(TR2Report* Report);
// The dataset and field a reference names: "Name" on DataSet, "Customers.Name" from the
// report's owner, "Form1.Customers.Name" and "Form1.Module.Customers.Name" through the
// application's global components. FieldName is empty when the dataset lacks the field.
void ResolveDataField(TR2Report* Report, const String& Text, TR2Dataset*& DataSet, String& FieldName);
